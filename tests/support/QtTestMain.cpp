// Widget tests need one QApplication for the whole program.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Qt's file dialogs save their places in the user's settings, which every Qt program reads: the tests
    // keep theirs apart.
    const QTemporaryDir settings;
    if (!settings.isValid() || !qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit())) {
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
