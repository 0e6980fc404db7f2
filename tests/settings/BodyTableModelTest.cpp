/*
 * Checks BodyTableModel as a view over a BodyTable. Model column c is table column c + 1 and model
 * row r is table row r + 1, so the header column and row 0 stay out of the grid. Edits go straight
 * into the table, and SetColCount(n) shows n - 1 body columns while hidden columns keep their
 * cells.
 */
#include "settings/BodyTableModel.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(BodyTableModelTest, ViewSeesTheStoreAndHiddenColumnsKeepTheirCells) {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    BodyTableModel model(table);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_TRUE(model.setData(model.index(NameRow - 1, 1), QStringLiteral("Luna"), Qt::EditRole));
    EXPECT_EQ(table.Cell(2, NameRow), "Luna");
    // A line break is refused and the cell keeps "Luna".
    EXPECT_FALSE(model.setData(model.index(NameRow - 1, 1), QStringLiteral("a\nb"), Qt::EditRole));
    EXPECT_EQ(table.Cell(2, NameRow), "Luna");

    model.SetColCount(2);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(table.ColCount(), 2);
    // A count below 1 is held at one table column, the header column.
    model.SetColCount(0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_EQ(table.ColCount(), 1);
    model.SetColCount(3);
    EXPECT_EQ(model.data(model.index(NameRow - 1, 1), Qt::DisplayRole).toString(), QStringLiteral("Luna"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("  2"));
}

} // namespace
} // namespace nebulor
