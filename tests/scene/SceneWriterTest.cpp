/*
 * Checks SceneText, which writes a body count and then, for each body column from 1 up to that
 * count, its name and six numeric rows, each ended by CR LF; row 0 headers are not written.
 */
#include "scene/SceneWriter.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(SceneWriterTest, TableAfterStartUp) {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    const std::string expected = "2\r\n"
                                 "Sonce\r\n0\r\n0\r\n0\r\n0\r\n2000\r\n7\r\n"
                                 "Komet\r\n150\r\n0\r\n0\r\n15\r\n1\r\n2\r\n";
    // 59 bytes: 3 for the count line, then 28 for each body.
    EXPECT_EQ(expected.size(), 59u);
    EXPECT_EQ(SceneText(table, state.BodyCount), expected);
}

TEST(SceneWriterTest, CountsWithoutBodies) {
    BodyTable table;
    table.SetCell(1, NameRow, "hidden");
    EXPECT_EQ(SceneText(table, 0), "0\r\n");
    EXPECT_EQ(SceneText(table, -3), "-3\r\n");
}

TEST(SceneWriterTest, CellsBeyondTheColumnCountAreWritten) {
    BodyTable table;
    table.SetColCount(1);
    table.SetCell(1, NameRow, "a");
    table.SetCell(1, RadiusRow, " 7 ");
    // The count passed, not ColCount, decides which columns are written, and empty cells still
    // give their CR LF.
    EXPECT_EQ(SceneText(table, 1), "1\r\na\r\n\r\n\r\n\r\n\r\n\r\n 7 \r\n");
}

} // namespace
} // namespace nebulor
