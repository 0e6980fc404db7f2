/*
 * Checks BodyTable's cell store: cells never written read as empty text, texts outlive changes to
 * the column count, the count is clamped to at least one, and a cell holds any byte string
 * unchanged.
 */
#include "simulation/BodyTable.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(BodyTableTest, NeverWrittenCellsReadEmpty) {
    BodyTable table;
    EXPECT_EQ(table.Cell(0, 0), "");
    EXPECT_EQ(table.Cell(1, BodyTable::RowCount - 1), "");
    // Column 1000 lies far past any column count, yet it reads empty like any other unwritten
    // cell.
    EXPECT_EQ(table.Cell(1000, 3), "");
}

TEST(BodyTableTest, HiddenColumnsKeepTheirTexts) {
    BodyTable table;
    table.SetColCount(4);
    table.SetCell(3, NameRow, "Luna");
    table.SetCell(3, RadiusRow, "4");
    // Shrinking to 3 hides column 3 without clearing it, so raising the count again shows the same
    // texts.
    table.SetColCount(3);
    EXPECT_EQ(table.ColCount(), 3);
    // Beyond the count a cell is read and written like any other.
    EXPECT_EQ(table.Cell(3, NameRow), "Luna");
    table.SetCell(5, XRow, "12.5");
    table.SetColCount(4);
    EXPECT_EQ(table.Cell(3, NameRow), "Luna");
    EXPECT_EQ(table.Cell(3, RadiusRow), "4");
    table.SetColCount(6);
    EXPECT_EQ(table.Cell(5, XRow), "12.5");
    EXPECT_EQ(table.Cell(4, XRow), "");
}

TEST(BodyTableTest, ColumnCountNeverBelowOne) {
    const struct {
        int requested;
        int shown;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {26, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        BodyTable table;
        // Starting from 5 means each expected count differs from the one just set.
        table.SetColCount(5);
        table.SetColCount(c.requested);
        EXPECT_EQ(table.ColCount(), c.shown);
    }
}

TEST(BodyTableTest, CellsHoldEveryByte) {
    std::string bytes;
    // All 256 values, NUL and bytes above 0x7F included, so no byte may end or change the text.
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    BodyTable table;
    table.SetCell(1, NameRow, bytes);
    EXPECT_EQ(table.Cell(1, NameRow), bytes);
}

} // namespace
} // namespace nebulor
