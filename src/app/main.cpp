#include "app/AppState.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/NoDisplayAnswer.h"
#include "app/SlovenianTranslations.h"
#include "export/ExportRun.h"
#include "settings/SettingsDialog.h"
#include "widgets/FocusMark.h"
#include "widgets/Keyboard.h"

#include <QApplication>

#include <csignal>
#include <filesystem>
#include <optional>

int main(int argc, char* argv[]) {
    // Past a file size limit a write then fails with EFBIG and is reported like any failed write, instead
    // of the signal ending the program with the file half written.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationVersion(QStringLiteral(NEBULOR_VERSION));
    nebulor::CommandLineRequest request;
    {
        // The whole command line is answered before the window system is needed, so also on a terminal
        // without a display.
        QCoreApplication terminal(argc, argv);
        nebulor::SlovenianTranslations translations;
        request = nebulor::CommandLine().Read(argc, argv);
        if (request.Export && !request.Export->InView()) {
            // A run without a window needs no window system at all.
            return nebulor::RunExport(*request.Export, std::filesystem::path(argv[0]).filename().string());
        }
    }
    if (request.Export) {
        // Its picture in the teaching view needs fonts, and no display either.
        const std::string programName = std::filesystem::path(argv[0]).filename().string();
        const nebulor::OffscreenFonts fonts(programName);
        const nebulor::SlovenianTranslations translations;
        return nebulor::RunExport(*request.Export, programName);
    }
    std::optional<QApplication> application;
    {
        nebulor::NoDisplayAnswer noDisplay(argv[0]);
        application.emplace(argc, argv);
    }
    // A Wayland compositor matches the window to its desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(NEBULOR_ID));
    nebulor::SlovenianTranslations translations;
    nebulor::MarkKeyboardFocusInEveryWindow();
    nebulor::UseFocusMarkStyle();

    nebulor::AppState state;
    nebulor::MainWindow window(state);
    nebulor::SettingsDialog settings(state.Table, state.Simulation, &window);
    window.SetSettingsDialog(&settings);
    window.show();
    if (request.SceneFile) {
        window.QueueOpen(*request.SceneFile);
    }
    return QApplication::exec();
}
