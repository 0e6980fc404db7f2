#pragma once

#include "export/ExportRequest.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>

namespace nebulor {

// What a command line that has been understood asks for.
struct CommandLineRequest {
    // To open at start-up, as a full path in the file system's bytes: the argument's own, so that a name
    // that is not UTF-8 stays as it is.
    std::optional<std::string> SceneFile;
    // A run without a window (--trajectory, --quantities, --picture, --video) instead of the window.
    std::optional<ExportRequest> Export;
};

// nebulor [FILE]: a scene file to open at start-up; or nebulor --trajectory/--quantities/--picture/--video
// ... SCENE: a run without a window. The whole line is read on the terminal before the window system is
// needed, so --help, --version and a line that is not understood get the same answer with or without a
// display; those answers end the program, as command-line programs do.
class CommandLine {
public:
    // Make it once the Slovenian catalogue is installed: the options' descriptions are translated here.
    CommandLine();

    // Needs a QCoreApplication, not a display. Answers --help, --version and anything not understood, and
    // ends the program; returns otherwise.
    CommandLineRequest Read(int argc, char* argv[]);

private:
    [[noreturn]] void AnswerHelp() const;
    [[noreturn]] void AnswerVersion() const;
    // Says what is wrong, with the ways to use the program, and ends it with status 1.
    [[noreturn]] void Refuse(const QString& what) const;
    void RefuseMoreThanOneFile() const;
    // The run the options ask for, checked.
    ExportRequest ReadExport() const;
    // What the options that only a run without a window takes must not be given without one.
    void RefuseExportOptionsAlone() const;
    int64_t PositiveCount(const QCommandLineOption& option) const;
    void ReadVideo(ExportRequest& request) const;
    // Refuses each option given that only `owner` takes, when `owner` is not given.
    void RefuseWithout(bool owner, std::initializer_list<const QCommandLineOption*> options,
                       const QString& refusal) const;
    // --view trails,names,com,scale: the teaching view's choices, any of them, in any order.
    ViewState ViewChoices() const;

    QCommandLineParser parser_;
    // Qt's own help option brings --help-all, which would list only a debugger option of Qt's, in English.
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption trajectory_;
    QCommandLineOption quantities_;
    QCommandLineOption picture_;
    QCommandLineOption steps_;
    QCommandLineOption every_;
    QCommandLineOption elements_;
    QCommandLineOption trails_;
    QCommandLineOption size_;
    QCommandLineOption video_;
    QCommandLineOption fps_;
    QCommandLineOption layout_;
    QCommandLineOption view_;
    QCommandLineOption fit_;
};

} // namespace nebulor
