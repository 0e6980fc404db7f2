#include "app/AppState.h"
#include "app/MainWindow.h"
#include "settings/SettingsDialog.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);

    // The program speaks Slovenian, so Qt's own dialogs should too.
    QTranslator qtTranslations;
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslations.load(QStringLiteral("qtbase_sl"), translations) ||
        qtTranslations.load(QStringLiteral("qt_sl"), translations)) {
        QApplication::installTranslator(&qtTranslations);
    }

    nebulor::AppState state;
    nebulor::MainWindow form1(state);
    nebulor::SettingsDialog form2(state.Table, state.Simulation, &form1);
    form1.SetSettingsDialog(&form2);
    form1.show();
    return QApplication::exec();
}
