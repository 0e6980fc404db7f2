// The grid's editor as a screen reader meets it: named by the body and the field, its whole text one line and
// one run of attributes. (The order of what is announced as it moves is heard over AT-SPI, in
// ScreenReaderTest: the offscreen platform has no bridge.)

#include "settings/BodyTableModel.h"
#include "settings/BodyTableView.h"
#include "settings/CellEditor.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace nebulor {
namespace {

class GridAccessibilityTest : public testing::Test {
protected:
    GridAccessibilityTest() {
        InitialiseBodyTable(table, state);
        model.Reload();
        grid.resize(400, 220);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    BodyTable table;
    SimulationState state;
    BodyTableModel model{table};
    BodyTableView grid{&model};
};

TEST_F(GridAccessibilityTest, TheEditorIsNamedByTheBodysNumberAndNameAndTheField) {
    const std::string longName(50, 'A');
    struct Case {
        std::string name;
        int row;
        const char* place;
    };
    const Case cases[] = {
        {"Komet", XRow, "Telo 2 (Komet), x"},
        {"Komet", NameRow, "Telo 2 (Komet), ime"},
        {"Zemlja", VyRow, "Telo 2 (Zemlja), vy"},
        {"Zemlja", RadiusRow, "Telo 2 (Zemlja), r"},
        // A body without a name is told by its number; a long name by its beginning.
        {"  ", MassRow, "Telo 2, m"},
        {longName, YRow, "Telo 2 (AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA…), y"},
        {"\x8A"
         "e",
         VxRow, "Telo 2 (Še), vx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        table.SetCell(2, NameRow, c.name);
        grid.setCurrentIndex(model.index(c.row - 1, 1));
        ASSERT_NE(grid.CurrentEditor(), nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(grid.CurrentEditor())->text(QAccessible::Name),
                  QString::fromUtf8(c.place));
    }
}

TEST_F(GridAccessibilityTest, TheEditorsTextIsOneLineAndOneRunOfAttributes) {
    table.SetCell(1, NameRow, "Sonce");
    grid.setCurrentIndex(model.index(NameRow - 1, 0));
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(grid.CurrentEditor());
    EXPECT_EQ(editor->role(), QAccessible::EditableText);
    EXPECT_TRUE(editor->state().editable);
    QAccessibleTextInterface* text = editor->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->characterCount(), 5);
    for (int offset = 0; offset <= 5; ++offset) {
        SCOPED_TRACE(offset);
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 5);
        EXPECT_EQ(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end),
                  QStringLiteral("Sonce"));
    }
    // Arriving selects the whole text, which typing replaces.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 5));

    // What a screen reader types goes into the cell, as typing would.
    editor->editableTextInterface()->replaceText(0, 5, QStringLiteral("Luna"));
    EXPECT_EQ(table.Cell(1, NameRow), "Luna");
}

} // namespace
} // namespace nebulor
