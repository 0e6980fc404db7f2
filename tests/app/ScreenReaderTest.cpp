// End to end: the real program under a private X server and D-Bus session, heard over AT-SPI as a screen
// reader hears it (ScreenReaderClient.py): keys start, pause, continue and halt a run, Tab reaches the
// drawing surface, and in the settings dialog the grid is walked and a body added and deleted. Every change
// must bring an event that carries its words, wherever the focus is. And the speed bar, the Start button and
// the surface as a reader reads them from the tree (ScreenReaderTreeClient.py), through a halting run.

#include "../support/AccessibilityBus.h"
#include "../support/SceneBytes.h"
#include "../support/TemporaryDirectory.h"
#include "../support/XSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace nebulor {
namespace {

// Debian's Python, for which python3-pyatspi is made.
const QString Python = QStringLiteral("/usr/bin/python3");

// Without a window manager the keys go to the window under the pointer: the main window lies at the
// screen's top-left corner, 700 wide; the settings dialog opens at (362, 74), 427 wide.
const QJsonArray OverMainWindow{350, 300};
const QJsonArray OverSettings{750, 200};

class ScreenReaderTest : public testing::Test {
protected:
    void SetUp() override {
        try {
            session_.emplace();
            bus_.emplace();
        } catch (const XServerMissing& missing) {
            GTEST_SKIP() << missing.what();
        } catch (const AccessibilityBusMissing& missing) {
            GTEST_SKIP() << missing.what();
        }
    }

    // What the tree client read, or a failure with everything it said.
    QJsonObject Read(const QString& scene) {
        const QString output = Run(scene, {NEBULOR_SCREEN_READER_TREE_CLIENT});
        const qsizetype at = output.indexOf(QStringLiteral("RESULT "));
        if (at < 0) {
            ADD_FAILURE() << "the client read nothing:\n" << output.toStdString();
            return {};
        }
        return QJsonDocument::fromJson(output.mid(at + 7).section('\n', 0, 0).toUtf8()).object();
    }

    // What the client heard, step by step, or a failure with everything it said.
    QJsonArray Hear(const QString& scene, const QJsonArray& steps) {
        const QString output =
            Run(scene, {NEBULOR_SCREEN_READER_CLIENT, QString::fromUtf8(QJsonDocument(steps).toJson())});
        const qsizetype at = output.indexOf(QStringLiteral("RESULT "));
        if (at < 0) {
            ADD_FAILURE() << "the client heard nothing:\n" << output.toStdString();
            return {};
        }
        return QJsonDocument::fromJson(output.mid(at + 7).section('\n', 0, 0).toUtf8()).array();
    }

    TemporaryDirectory directory;

private:
    QString Run(const QString& scene, const QStringList& client) {
        session_->StartProgram(NEBULOR_EXECUTABLE, {scene}, bus_->Variables());
        // The clients share a module of the tests' support.
        QProcessEnvironment variables = bus_->Variables();
        variables.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(NEBULOR_TEST_SUPPORT_DIR));
        return session_->RunClient(Python, client, std::chrono::seconds(150), {}, variables);
    }

    std::optional<XSession> session_;
    std::optional<AccessibilityBus> bus_;
};

QJsonObject Step(const char* label, const QJsonArray& keys, const QJsonArray& expect, int wait = 5) {
    return {{"label", label}, {"keys", keys}, {"expect", expect}, {"wait", wait}};
}

QJsonObject Notification(const QString& words) {
    return {{"type", "notification"}, {"role", "notification"}, {"name", words}};
}

QJsonObject Focus(const char* role, const QString& name) {
    return {{"type", "focus"}, {"role", role}, {"name", name}};
}

// The grid's editor taking the focus with its text, before anything of that text is told.
QJsonObject CellFocus(const QString& place, const QString& text) {
    return {{"type", "focus"}, {"role", "text"}, {"name", place}, {"text", text}, {"first", true}};
}

TEST_F(ScreenReaderTest, EveryChangeOfTheRunAndOfTheGridIsHeardWhereverTheFocusIs) {
    // The shipped collision: Zemlja and Potepuh meet in step 606, which at speed 1 is 12 seconds away.
    QJsonObject paused = Notification({});
    paused.remove("name");
    paused["nameStarts"] = QStringLiteral("Prikaz je začasno ustavljen v koraku ");
    QJsonObject surface = Focus("image", QStringLiteral("Risalna površina: 3 telesa, bližnje srečanje"));
    surface["description"] = QStringLiteral("Prikaz se je ustavil v koraku 606 ob bližnjem srečanju teles "
                                            "2 (Zemlja) in 3 (Potepuh)");
    QJsonArray steps{
        Step("speed 1", {"Home"}, {}, 1),
        Step("Start", {"Tab", "Return"},
             {Focus("push button", "Začni"), Notification(QStringLiteral("Prikaz se je začel."))}),
        Step("Tab to Stop", {"Tab"}, {Focus("push button", "Ustavi")}),
        // The Stop button, focused, is heard again with its new caption.
        Step("pause", {"space"}, {paused, Focus("push button", "Nadaljuj")}),
        Step("continue", {"space"},
             {Notification(QStringLiteral("Prikaz se nadaljuje.")), Focus("push button", "Ustavi")}),
        // The disabled Stop button hands the focus to Start once the halt has been told.
        Step("halt", {},
             {Notification(QStringLiteral("Prikaz se je ustavil v koraku 606 ob bližnjem srečanju teles "
                                          "2 (Zemlja) in 3 (Potepuh).")),
              Focus("push button", "Začni")},
             40),
        Step("Tab to the surface", {"Tab"}, {surface}),
        Step("Settings", {"alt+n"}, {Focus("push button", "Dodaj")}),
        Step("into the grid", {"Tab", "Tab"},
             {CellFocus(QStringLiteral("Telo 1 (Sonce), ime"), QStringLiteral("Sonce"))}),
        Step("down", {"Down"}, {CellFocus(QStringLiteral("Telo 1 (Sonce), x"), QStringLiteral("0"))}),
        // The first Right ends the selection of the whole text; the second leaves the cell.
        Step("right", {"Right", "Right"},
             {CellFocus(QStringLiteral("Telo 2 (Zemlja), x"), QStringLiteral("120"))}),
        Step("Add", {"shift+Tab", "shift+Tab", "Return"},
             {Focus("push button", "Dodaj"),
              Notification(QStringLiteral("Dodano telo 4. Število nebesnih teles: 4."))}),
        Step("Delete", {"Tab", "Return"},
             {Focus("push button", "Briši"),
              Notification(QStringLiteral("Izbrisano telo 4. Število nebesnih teles: 3."))}),
    };
    for (int i = 0; i < steps.size(); ++i) {
        QJsonObject step = steps[i].toObject();
        step["pointer"] = i < 8 ? OverMainWindow : OverSettings;
        steps[i] = step;
    }
    const QJsonArray heard = Hear(QStringLiteral(NEBULOR_SCENES_DIR "/trk.nbl"), steps);
    ASSERT_EQ(heard.size(), steps.size());
    for (const QJsonValue& value : heard) {
        const QJsonObject step = value.toObject();
        EXPECT_TRUE(step["missed"].toArray().isEmpty())
            << step["label"].toString().toStdString() << ": missed "
            << QJsonDocument(step["missed"].toArray()).toJson(QJsonDocument::Compact).toStdString()
            << "\nheard " << QJsonDocument(step["heard"].toArray()).toJson().toStdString();
    }
}

TEST_F(ScreenReaderTest, TheSpeedBarAndTheSurfaceAsAScreenReaderReadsThemThroughAHaltingRun) {
    // Luna and Zemlja lie 3 apart: the first step halts on them.
    const std::string scene = directory / "srecanje.nbl";
    WriteBytes(scene,
               SceneBytes("3", {"Sonce", "-200", "0", "0",      "0",   "0", "3", "Luna", "100", "0", "0",
                                "0",     "0",    "3", "Zemlja", "103", "0", "0", "0",    "0",   "3"}));
    const QJsonObject read = Read(QString::fromStdString(scene));
    if (read.isEmpty()) {
        return;
    }

    const QJsonObject speed = read["speed"].toObject();
    EXPECT_EQ(speed["role"].toString(), QStringLiteral("slider"));
    EXPECT_EQ(speed["name"].toString(), QStringLiteral("Hitrost prikaza"));
    EXPECT_EQ(speed["description"].toString(), QStringLiteral("Spreminjanje hitrosti prikaza"));
    EXPECT_EQ(speed["value"].toDouble(), 5.0);
    EXPECT_EQ(speed["minimum"].toDouble(), 1.0);
    EXPECT_EQ(speed["maximum"].toDouble(), 100.0);
    // The label names the bar without its number, which the bar says as its value: the speed is heard once.
    EXPECT_EQ(speed["labelledBy"].toArray(), QJsonArray{QStringLiteral("Hitrost prikaza")});
    // AT-SPI passes an action's name on as an identifier, as GTK's are; what is said of it is Slovenian.
    EXPECT_EQ(speed["actions"].toArray(),
              (QJsonArray{QJsonArray{"SetFocus", QStringLiteral("Premakne fokus sem")},
                          QJsonArray{"Increase", QStringLiteral("Poveča vrednost")},
                          QJsonArray{"Decrease", QStringLiteral("Zmanjša vrednost")}}));
    EXPECT_EQ(read["speedAfterIncrease"].toDouble(), 6.0);

    const QJsonObject start = read["start"].toObject();
    EXPECT_EQ(start["description"].toString(), QStringLiteral("Začni s prikazom"));
    EXPECT_EQ(start["actions"].toArray().first(), (QJsonArray{"Press", QStringLiteral("Sproži dejanje")}));

    const QString bodies = QStringLiteral("Na površini so 3 telesa: 1 (Sonce), 2 (Luna), 3 (Zemlja). ");
    const QJsonObject surface = read["surface"].toObject();
    EXPECT_EQ(surface["role"].toString(), QStringLiteral("image"));
    EXPECT_EQ(surface["name"].toString(), QStringLiteral("Risalna površina: 3 telesa, mirovanje"));
    EXPECT_EQ(surface["description"].toString(), bodies + QStringLiteral("Prikaz miruje."));
    const QJsonObject halted = read["surfaceAfterHalt"].toObject();
    EXPECT_EQ(halted["name"].toString(), QStringLiteral("Risalna površina: 3 telesa, bližnje srečanje"));
    EXPECT_EQ(halted["description"].toString(),
              bodies +
                  QStringLiteral("Prikaz se je ustavil v koraku 1 ob bližnjem srečanju teles 2 (Luna) in 3 "
                                 "(Zemlja), ki sta si bližje kot 5 enot in sta zdaj rdeči."));
    // Once when the run started, once when it halted; nothing that did not change.
    const QJsonObject announced = read["announced"].toObject();
    EXPECT_EQ(announced["name"].toInt(), 2);
    EXPECT_EQ(announced["description"].toInt(), 2);
}

} // namespace
} // namespace nebulor
