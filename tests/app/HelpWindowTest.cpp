// The help as a screen reader reads it: text without the marks Qt keeps in a document, powers and tables
// written so that they read as they show, one shown line at a time, links heard as Tab reaches them, and a
// window that fits the screen.

#include "app/HelpWindow.h"

#include "support/TemporaryDirectory.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace nebulor {
namespace {

QAccessibleTextInterface& TextOf(HelpWindow& help) {
    return *QAccessible::queryAccessibleInterface(&help)->textInterface();
}

QString ReaderText(HelpWindow& help) {
    QAccessibleTextInterface& text = TextOf(help);
    return text.text(0, text.characterCount());
}

// Characters a screen reader spells out, or says nothing for, where the window shows something else.
std::string Unreadable(const QString& text) {
    std::string found;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool privateUse = u >= 0xE000 && u <= 0xF8FF;
        const bool nonCharacter = (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE;
        const bool control = u < 0x20 && u != '\n';
        if (privateUse || nonCharacter || control || u == 0xFFFC || c.category() == QChar::Other_Format) {
            found += QStringLiteral("U+%1 ").arg(u, 4, 16, QLatin1Char('0')).toUpper().toStdString();
        }
    }
    return found;
}

class HelpWindowTest : public testing::Test {
protected:
    void Show(const QString& file) {
        help.ShowContents(file);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    }

    HelpWindow help;
    TemporaryDirectory directory;
};

TEST_F(HelpWindowTest, TheHelpReadsAsItShowsWithoutTablesPowersOrMarks) {
    Show(QStringLiteral(NEBULOR_HELP_SOURCE));
    EXPECT_EQ(Unreadable(ReaderText(help)), "");
    // A table reaches a reader as one run of text, and a raised figure as a figure more on the line
    // ("104932" for ten to the 4932nd): the help has neither.
    for (QTextFrame* frame : help.document()->rootFrame()->childFrames()) {
        ADD_FAILURE() << "a table or frame at " << frame->firstPosition();
    }
    for (QTextBlock block = help.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const auto alignment = fragment.fragment().charFormat().verticalAlignment();
            EXPECT_TRUE(alignment != QTextCharFormat::AlignSuperScript &&
                        alignment != QTextCharFormat::AlignSubScript)
                << fragment.fragment().text().toStdString();
        }
    }
    EXPECT_TRUE(ReaderText(help).contains(QStringLiteral("1,19·10⁴⁹³²")));
}

TEST_F(HelpWindowTest, FrameMarksOfATableReachAReaderAsLineBreaks) {
    const std::string file = directory / "tabela.html";
    WriteBytes(file, "<p>Pred</p><table><tr><td>a</td><td>b</td></tr></table><p>Po</p>");
    Show(QString::fromStdString(file));
    const QString text = ReaderText(help);
    EXPECT_EQ(Unreadable(text), "");
    EXPECT_EQ(text.size(), help.document()->characterCount() - 1); // one character for one: offsets hold
    EXPECT_TRUE(text.contains(QStringLiteral("a\nb"))) << text.toStdString();
}

TEST_F(HelpWindowTest, ALineIsALineAsTheWindowShowsIt) {
    Show(QStringLiteral(NEBULOR_HELP_SOURCE));
    QAccessibleTextInterface& text = TextOf(help);
    // The longest paragraph, which the window's width breaks into several lines.
    QTextBlock longest;
    for (QTextBlock block = help.document()->begin(); block.isValid(); block = block.next()) {
        if (block.length() > longest.length()) {
            longest = block;
        }
    }
    help.document()->documentLayout()->blockBoundingRect(longest);
    ASSERT_GT(longest.layout()->lineCount(), 2);
    int start = -1;
    int end = -1;
    // Its last line ends with its line break; the document's last has none.
    const int paragraphEnd = std::min(longest.position() + longest.length(), text.characterCount());
    int offset = longest.position();
    int lines = 0;
    // Line by line, as the Down arrow reads it, each line is shown as one and they join into the paragraph.
    while (offset < paragraphEnd - 1) {
        SCOPED_TRACE(lines);
        const QString line = text.textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(start, offset);
        const QTextLine shown = longest.layout()->lineAt(lines);
        EXPECT_EQ(line.trimmed(), longest.text().mid(shown.textStart(), shown.textLength()).trimmed());
        if (lines > 0) {
            int beforeStart = -1;
            int beforeEnd = -1;
            text.textBeforeOffset(offset, QAccessible::LineBoundary, &beforeStart, &beforeEnd);
            EXPECT_EQ(beforeEnd, offset);
        }
        offset = end;
        ++lines;
    }
    EXPECT_EQ(lines, longest.layout()->lineCount());
    EXPECT_EQ(end, paragraphEnd);
}

TEST_F(HelpWindowTest, TabReachesEachLinkAsAFocusedLinkThatEnterFollows) {
    Show(QStringLiteral(NEBULOR_HELP_SOURCE));
    help.setFocus();
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(&help);
    EXPECT_EQ(help.FocusedLink(), nullptr);
    EXPECT_EQ(document->childCount(), 0);
    const char* const links[] = {"Glavno okno", "Začetek, ustavitev in hitrost prikaza", "Bližnje srečanje"};
    for (const char* name : links) {
        SCOPED_TRACE(name);
        QTest::keyClick(&help, Qt::Key_Tab);
        QAccessibleInterface* link = help.FocusedLink();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8(name));
        // A reader finds it among the document's children, or takes it for gone.
        EXPECT_EQ(link->parent(), document);
        EXPECT_EQ(document->indexOfChild(link), 0);
        EXPECT_EQ(document->child(0), link);
    }
    QTest::keyClick(&help, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(help.FocusedLink(), nullptr);
    // Its action follows it: the caret goes to the target's heading, where reading goes on.
    help.FocusedLink()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(help.textCursor().block().text().trimmed().toStdString(),
              "Začetek, ustavitev in hitrost prikaza");
    EXPECT_EQ(help.FocusedLink(), nullptr);
    EXPECT_EQ(document->childCount(), 0);
}

TEST(HelpWindowPlacementTest, TheWindowFitsTheScreenInItsBottomRightCorner) {
    const QMargins frame(4, 24, 4, 4);
    struct Case {
        QRect available;
        QRect placed;
    };
    const Case cases[] = {
        // Room enough: the whole 640 x 560, its frame touching the corner.
        {{0, 0, 1280, 1024}, {1280 - 4 - 640, 1024 - 4 - 560, 640, 560}},
        // 1024 x 768 less a panel of 30 at the top: the frame's 588 rows fit the 738 left.
        {{0, 30, 1024, 738}, {1024 - 4 - 640, 768 - 4 - 560, 640, 560}},
        // Smaller than the window: it shrinks to what the screen leaves.
        {{0, 0, 600, 480}, {4, 24, 592, 452}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.height());
        const QRect placed = HelpWindow::PlaceOnScreen(c.available, frame);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame)));
    }
}

} // namespace
} // namespace nebulor
