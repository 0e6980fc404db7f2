#include "widgets/ErrorReporting.h"

#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace nebulor {
namespace {

TEST(ErrorReportingTest, FullStopFollowsMessagesEndingAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
        {"Ends with a dot.", "Ends with a dot."},
        {"I/O error 112", "I/O error 112."}, // '2' sorts after '.'
        {"Ends with a comma,", "Ends with a comma,"},
        {"Ends with a space ", "Ends with a space "},
        {"Ends with a slash/", "Ends with a slash/."},
        {"Mejni znak č", "Mejni znak č."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown));
    }
}

TEST(ErrorReportingTest, TitleComesFromTheExecutableName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/nebulor/nebulor", "nebulor"},
        {"/opt/x/NEBULOR.EXE", "Nebulor"},
        {"/tmp/my.program.bin", "my"},
        {"relative/NeBuLor", "Nebulor"},
        {"/a.b/c", "c"},
    };
    for (const auto& [path, title] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(path)), QString::fromUtf8(title));
    }
}

TEST(ErrorReportingTest, FailingHandlerShowsOneErrorBoxAndTheLoopGoesOn) {
    QWidget parent;
    QString shownText;
    QString shownTitle;
    int boxes = 0;
    WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        ++boxes;
        shownText = box.text();
        shownTitle = box.windowTitle();
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->click();
    });
    bool after = false;
    Guarded(&parent, [&] {
        throw std::runtime_error("File not found");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shownText, QStringLiteral("File not found."));
    EXPECT_EQ(shownTitle, ApplicationTitle(QCoreApplication::applicationFilePath()));

    // A handler that succeeds shows nothing, and the event loop still runs.
    bool ran = false;
    Guarded(&parent, [&] { ran = true; });
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(boxes, 1);
}

} // namespace
} // namespace nebulor
