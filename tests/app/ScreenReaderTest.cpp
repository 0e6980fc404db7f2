// End to end: the real program under a private X server and D-Bus session, read over AT-SPI as a screen
// reader reads it (ScreenReaderClient.py): the speed bar's and the drawing surface's names, what is announced
// while a run starts and halts on a close approach, and the speed bar operated through its action.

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

    // What the client read, or a failure with everything that was said.
    QJsonObject Read(const std::string& scene) {
        session_->StartProgram(NEBULOR_EXECUTABLE, {QString::fromStdString(scene)}, bus_->Variables());
        const QString output = session_->RunClient(Python, {NEBULOR_SCREEN_READER_CLIENT},
                                                   std::chrono::seconds(90), {}, bus_->Variables());
        const qsizetype at = output.indexOf(QStringLiteral("RESULT "));
        if (at < 0) {
            ADD_FAILURE() << "the client read nothing:\n" << output.toStdString();
            return {};
        }
        const QString json = output.mid(at + 7).section('\n', 0, 0);
        return QJsonDocument::fromJson(json.toUtf8()).object();
    }

    TemporaryDirectory directory;

private:
    std::optional<XSession> session_;
    std::optional<AccessibilityBus> bus_;
};

TEST_F(ScreenReaderTest, TheSpeedBarAndTheSurfaceAsAScreenReaderReadsThemThroughAHaltingRun) {
    // Luna and Zemlja lie 3 apart: the first step halts on them.
    const std::string scene = directory / "srecanje.nbl";
    WriteBytes(scene,
               SceneBytes("3", {"Sonce", "-200", "0", "0",      "0",   "0", "3", "Luna", "100", "0", "0",
                                "0",     "0",    "3", "Zemlja", "103", "0", "0", "0",    "0",   "3"}));
    const QJsonObject read = Read(scene);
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
    EXPECT_EQ(speed["labelledBy"].toArray(), QJsonArray{QStringLiteral("Hitrost prikaza: 5")});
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
                  QStringLiteral("Prikaz se je ustavil ob bližnjem srečanju teles 2 (Luna) in 3 (Zemlja), ki "
                                 "sta si bližje kot 5 enot in sta zdaj rdeči."));
    // Once when the run started, once when it halted; nothing that did not change.
    const QJsonObject announced = read["announced"].toObject();
    EXPECT_EQ(announced["name"].toInt(), 2);
    EXPECT_EQ(announced["description"].toInt(), 2);
}

} // namespace
} // namespace nebulor
