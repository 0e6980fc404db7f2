// End to end: the program as a user meets it on a desktop, on a private X server without a window manager,
// driven by xdotool: a scene file named on the command line, the keyboard focus at start, and no click or
// key lost after the file dialogs.

#include "../support/ProgramScreen.h"
#include "../support/SceneBytes.h"
#include "../support/TemporaryDirectory.h"
#include "../support/XSession.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb White = 0xFFFFFFFF;

// Client-area rectangles of the tool panel's controls (the panel lies at the client area's top-left).
const QRect SpeedLabel(193, 2, 135, 29);
const QRect StopButton(94, 4, 89, 25);
const QPoint StartButton(46, 16);
const QPoint SpeedBarGroove(590, 14); // a large step up

class DesktopSessionTest : public testing::Test {
protected:
    void SetUp() override {
        try {
            session_.emplace();
        } catch (const XServerMissing& missing) {
            GTEST_SKIP() << missing.what();
        }
    }

    XSession& Session() { return *session_; }

    // Waits for the main window's first picture and returns where its client area begins.
    int WaitForClientTop() {
        const QImage screen = Session().WaitForScreen("the main window", [](const QImage& image) {
            const auto top = FindClientTop(image);
            return top && image.pixel(350, *top + 200) == Blue;
        });
        return *FindClientTop(screen);
    }

    QImage ClientPart(const QImage& screen, const QRect& rect) const {
        return screen.copy(rect.translated(0, top_));
    }

    void Xdotool(const QStringList& arguments) { Session().RunClient("xdotool", arguments); }

    void Click(QPoint client) {
        Xdotool({"mousemove", QString::number(client.x()), QString::number(client.y() + top_), "click", "1"});
    }

    // Input changes the speed, and so the caption beside the speed bar, only when it reaches the bar.
    void ExpectSpeedChangeFrom(const QStringList& input) {
        const QImage before = ClientPart(Session().Screenshot(), SpeedLabel);
        Xdotool(input);
        Session().WaitForScreen(
            "the new speed", [&](const QImage& screen) { return ClientPart(screen, SpeedLabel) != before; });
    }

    // A click on Start reaches it when the Stop button turns from grey to black.
    void ExpectClickReachesStart() {
        Click(StartButton);
        Session().WaitForScreen("an enabled Stop button", [&](const QImage& screen) {
            const QImage button = ClientPart(screen, StopButton);
            for (int y = 0; y < button.height(); ++y) {
                for (int x = 0; x < button.width(); ++x) {
                    if (qGray(button.pixel(x, y)) < 60) {
                        return true;
                    }
                }
            }
            return false;
        });
    }

    TemporaryDirectory directory;
    int top_ = 0;

private:
    std::optional<XSession> session_;
};

TEST_F(DesktopSessionTest, ASceneFileNamedOnTheCommandLineOpensAtStartUp) {
    // One body 100 right of and 50 above the centre.
    const std::string path = directory / "one.nbl";
    WriteBytes(path, SceneBytes("1", {"Zvezda", "100", "50", "0", "0", "900", "5"}));
    Session().StartProgram(NEBULOR_EXECUTABLE, {QString::fromStdString(path)});
    const QString caption = QString::fromStdString("Nebulor -- " + path);
    Session().WaitForWindows(caption, [&](const QStringList& names) { return names.contains(caption); });
    Session().WaitForScreen("the opened scene", [](const QImage& screen) {
        const auto top = FindClientTop(screen);
        return top && screen.pixel(450, *top + 150) == Blue && screen.pixel(350, *top + 200) == White;
    });
}

TEST_F(DesktopSessionTest, AFileThatCannotBeOpenedIsReportedInTheErrorBox) {
    Session().StartProgram(NEBULOR_EXECUTABLE, {QString::fromStdString(directory / "missing.nbl")});
    // The box bears the application's title; the caption stays.
    const QStringList names = Session().WaitForWindows(
        "the error box", [](const QStringList& names) { return names.contains(QStringLiteral("nebulor")); });
    EXPECT_TRUE(names.contains(QStringLiteral("Nebulor")));
}

// Under a file size limit a write fails part way, as on a full disk: the program lives on to report it,
// and the file it saved to keeps its old bytes, written in place (a second link) or replaced by rename.
TEST_F(DesktopSessionTest, SavingPastAFileSizeLimitChangesNothingAndIsReported) {
    constexpr int Limit = 200'000;
    // One body at the centre, named by 300,000 characters.
    const std::string scene = directory / "large.nbl";
    WriteBytes(scene, SceneBytes("1", {std::string(300'000, 'x'), "0", "0", "0", "0", "1", "7"}));
    const std::string folder = directory / "targets";
    fs::create_directory(folder);
    const std::string linked = folder + "/linked.nbl";
    const std::string single = folder + "/single.nbl";
    WriteBytes(linked, DefaultSceneBytes());
    WriteBytes(single, DefaultSceneBytes());
    fs::create_hard_link(linked, folder + "/second.nbl");
    const auto entries = [&] { return Entries(folder); };
    const std::set<std::string> before = entries();

    Session().StartProgram(
        "prlimit", {"--fsize=" + QString::number(Limit), NEBULOR_EXECUTABLE, QString::fromStdString(scene)});
    const QString caption = QString::fromStdString("Nebulor -- " + scene);
    Session().WaitForWindows(caption, [&](const QStringList& names) { return names.contains(caption); });
    top_ = WaitForClientTop();
    for (const std::string& target : {linked, single}) {
        SCOPED_TRACE(target);
        Click(QPoint(20, -top_ / 2));
        Xdotool({"key", "Down", "Down", "Down", "Return"});
        const QString title = QStringLiteral("Shrani kot");
        Session().WaitForWindows(title, [&](const QStringList& names) { return names.contains(title); });
        Xdotool({"type", "--delay", "20", QString::fromStdString(target)});
        Xdotool({"key", "Return"});
        // The error box bears the application's title.
        Session().WaitForWindows("the error box", [&](const QStringList& names) {
            return !names.contains(title) && names.contains(QStringLiteral("nebulor"));
        });
        Xdotool({"key", "Return"});
        const QStringList names = Session().WaitForWindows("the box answered", [](const QStringList& names) {
            return !names.contains(QStringLiteral("nebulor"));
        });
        EXPECT_TRUE(Session().ProgramRunning()) << Session().ProgramStatus().toStdString();
        EXPECT_TRUE(names.contains(caption));
        EXPECT_EQ(ReadBytes(target), DefaultSceneBytes());
        EXPECT_EQ(entries(), before);
    }
    EXPECT_EQ(ReadBytes(folder + "/second.nbl"), DefaultSceneBytes());
}

TEST_F(DesktopSessionTest, NoClickOrKeyIsLostAfterAFileDialogClosesFromItsCompletionList) {
    WriteBytes(directory / "scene.nbl", "0\r\n");
    Session().StartProgram(NEBULOR_EXECUTABLE);
    top_ = WaitForClientTop();
    // Without a window manager, keys go to the window under the pointer.
    Xdotool({"mousemove", "350", QString::number(top_ + 300)});
    // The speed bar has the focus from the start.
    ExpectSpeedChangeFrom({"key", "Right"});

    struct Command {
        const char* title;
        int downs; // the command's place in the Datoteka menu
    };
    const Command commands[] = {{"Odpri", 1}, {"Shrani kot", 3}};
    for (const Command& command : commands) {
        SCOPED_TRACE(command.title);
        const QString title = QString::fromUtf8(command.title);
        Click(QPoint(20, -top_ / 2));
        for (int down = 0; down < command.downs; ++down) {
            Xdotool({"key", "Down"});
        }
        Xdotool({"key", "Return"});
        Session().WaitForWindows(title, [&](const QStringList& names) { return names.contains(title); });

        // Typed far enough for the completion list (a window of the program's name) to show the file.
        // Keys typed while the dialog is still taking the focus, or before its model has read the
        // folder, may bring no list; the name is then typed again over what it holds.
        const auto completing = [](const QStringList& names) {
            return names.contains(QStringLiteral("nebulor"));
        };
        constexpr int Attempts = 5;
        for (int attempt = 1;; ++attempt) {
            Xdotool({"key", "ctrl+a"});
            Xdotool({"type", "--delay", "20", QString::fromStdString(directory / "sc")});
            try {
                Session().WaitForWindows("the completion list", completing, std::chrono::seconds(4));
                break;
            } catch (const XSessionFailure&) {
                if (attempt == Attempts) {
                    throw;
                }
            }
        }
        Xdotool({"type", "--delay", "20", "ene.nbl"});
        Xdotool({"key", "Return"});
        Session().WaitForWindows("the main window alone", [&](const QStringList& names) {
            return !names.contains(title) && !completing(names);
        });

        ExpectSpeedChangeFrom({"key", "Right"});
        ExpectClickReachesStart();
        // The click took the focus to Start; one on the speed bar brings it back.
        ExpectSpeedChangeFrom({"mousemove", QString::number(SpeedBarGroove.x()),
                               QString::number(SpeedBarGroove.y() + top_), "click", "1"});
    }
}

} // namespace
} // namespace nebulor
