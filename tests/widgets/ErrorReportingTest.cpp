/*
 * Checks how errors reach the user: CreateErrorBox makes a critical message box whose text wraps
 * long words within the screen, ApplicationTitle derives the box title from an executable path,
 * and Guarded runs a handler, turns a thrown exception into exactly one box and lets the event
 * loop continue. The Guarded test registers its box handler with WhenModalOpens before Guarded
 * runs, so the box is answered while it is modal.
 */
#include "widgets/ErrorReporting.h"

#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace nebulor {
namespace {

TEST(ErrorReportingTest, LongQuoteWrapsInsideTheBox) {
    // Each quote is one unbroken 100-character word: wide letters, digits, an accented letter, and
    // an emoji outside the Basic Multilingual Plane, which takes two UTF-16 units per character.
    const QString quotes[] = {
        QString(100, QLatin1Char('W')),
        QString(100, QLatin1Char('7')),
        QString(100, QChar(u'č')),
        QString::fromUtf8("\U0001F30C").repeated(100),
    };
    for (const QString& quote : quotes) {
        SCOPED_TRACE(quote.left(4).toStdString());
        const QString message = "'" + quote + QChar(u'\u2026') + "' is not a valid floating point value";
        const auto box = CreateErrorBox(std::runtime_error(message.toStdString()), nullptr);
        box->show();
        // Waiting until the box is exposed gives the label its laid-out size, which the width and
        // height checks need.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // What the text needs when wrapped at the label's width fits the label, up to the last full stop.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100'000),
                                                               Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->width());
        EXPECT_LE(needed.height(), label->height());
        // The whole box, frame included, must also fit the screen's available width, not just the
        // label.
        EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
        // Only invisible break opportunities are added; the pair halves of a character stay together.
        QString shown = label->text();
        // With the zero-width spaces removed, the text must equal the message plus a full stop
        // that the box appends.
        EXPECT_EQ(shown.remove(QChar(0x200B)), message + ".");
        // A break inserted between the two halves of an emoji's surrogate pair would fail this
        // check.
        EXPECT_TRUE(label->text().isValidUtf16());
    }
    // Short words are left as they are.
    EXPECT_EQ(WithBreaksInLongWords(QStringLiteral("'abc' is not a valid floating point value.")),
              QStringLiteral("'abc' is not a valid floating point value."));
}

TEST(ErrorReportingTest, TitleComesFromTheExecutableName) {
    // The title is the file name up to its first dot, and a dot in a directory name is ignored, as
    // in "/a.b/c".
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
        // Clicking Ok closes the modal box, so Guarded can return.
        box.button(QMessageBox::Ok)->click();
    });
    bool after = false;
    Guarded(&parent, [&] {
        throw std::runtime_error("File not found");
        // This line is never reached, so after stays false.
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
    // A zero-delay timer firing during processEvents shows the event loop still dispatches.
    QTimer::singleShot(0, [&] { ticked = true; });
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(boxes, 1);
}

} // namespace
} // namespace nebulor
