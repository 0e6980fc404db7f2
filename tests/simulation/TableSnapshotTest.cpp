#include "simulation/TableSnapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace nebulor {
namespace {

class TableSnapshotTest : public testing::Test {
protected:
    TableSnapshotTest() { InitialiseBodyTable(table, state); }

    BodyTable table;
    SimulationState state;
    TableSnapshot snapshot;
};

TEST_F(TableSnapshotTest, RestoreBringsBackCountColumnsAndCells) {
    snapshot.Take(table, state.BodyCount);
    // What Add twice, typing and Delete do while the dialog is open.
    state.BodyCount = 3;
    table.SetColCount(4);
    table.SetCell(3, HeaderRow, "3");
    table.SetCell(3, NameRow, "Luna");
    table.SetCell(1, NameRow, "Zvezda");
    table.SetCell(2, MassRow, "");

    snapshot.Restore(table, state.BodyCount);
    EXPECT_EQ(state.BodyCount, 2);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.Cell(1, NameRow), "Sonce");
    EXPECT_EQ(table.Cell(2, MassRow), "1");
    // The header row and the hidden column keep what they hold, so a later Add brings "Luna" back.
    EXPECT_EQ(table.Cell(1, HeaderRow), "  1");
    EXPECT_EQ(table.Cell(3, NameRow), "Luna");
    EXPECT_EQ(snapshot.Count(), 2);
}

TEST_F(TableSnapshotTest, RestoreGivesBackEveryCellExactly) {
    // Each text is written over after the snapshot, then must come back byte for byte.
    const std::string texts[] = {
        "",
        "123456789012345",
        "1.50000000000000e2",                            // a number of more than 15 characters
        "Zvezda-severnica-z-dolgim-imenom-0123456",      // a long name
        std::string(20, '\x8A'),                         // one byte a character in code page 1250
        "  -0,000000000000000000000000000000001E+0003 ", // spaces kept on both sides
        std::string(1'000'000, '9'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 50));
        table.SetCell(2, XRow, text);
        table.SetCell(1, NameRow, text + "!");
        snapshot.Take(table, state.BodyCount);
        table.SetCell(2, XRow, "changed");
        table.SetCell(1, NameRow, "");
        snapshot.Restore(table, state.BodyCount);
        EXPECT_EQ(table.Cell(2, XRow), text);
        EXPECT_EQ(table.Cell(1, NameRow), text + "!");
    }
}

TEST_F(TableSnapshotTest, DeletedBodiesAreNotRestored) {
    // Delete twice, then the snapshot of no bodies: Add, type, Cancel.
    state.BodyCount = 0;
    table.SetColCount(1);
    snapshot.Take(table, state.BodyCount);
    state.BodyCount = 1;
    table.SetColCount(2);
    table.SetCell(1, NameRow, "Nova");
    snapshot.Restore(table, state.BodyCount);
    EXPECT_EQ(state.BodyCount, 0);
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.Cell(1, NameRow), "Nova");
}

TEST_F(TableSnapshotTest, HoldsTwentyFiveBodies) {
    state.BodyCount = MaxBodies;
    table.SetColCount(MaxBodies + 1);
    table.SetCell(MaxBodies, RadiusRow, "25");
    snapshot.Take(table, state.BodyCount);
    table.SetCell(MaxBodies, RadiusRow, "");
    snapshot.Restore(table, state.BodyCount);
    EXPECT_EQ(table.Cell(MaxBodies, RadiusRow), "25");
    EXPECT_EQ(table.ColCount(), MaxBodies + 1);
}

} // namespace
} // namespace nebulor
