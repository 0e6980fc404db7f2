#include "app/AppState.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/SlovenianTranslations.h"
#include "settings/SettingsDialog.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[]) {
    // Past a file size limit a write then fails with EFBIG, reported like a full disk, instead of the
    // signal ending the program with the file half written.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationVersion(QStringLiteral(NEBULOR_VERSION));
    {
        // Also on a terminal without a display.
        QCoreApplication terminal(argc, argv);
        nebulor::SlovenianTranslations translations;
        nebulor::CommandLine().AnswerWithoutWindows(QCoreApplication::arguments());
    }
    QApplication application(argc, argv);
    nebulor::SlovenianTranslations translations;
    const auto sceneFile = nebulor::CommandLine().SceneFile(argc, argv);

    nebulor::AppState state;
    nebulor::MainWindow form1(state);
    nebulor::SettingsDialog form2(state.Table, state.Simulation, &form1);
    form1.SetSettingsDialog(&form2);
    form1.show();
    if (sceneFile) {
        form1.QueueOpen(*sceneFile);
    }
    return QApplication::exec();
}
