#include "scene/SceneFile.h"

#include "files/InputFile.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"
#include "support/SceneBytes.h"
#include "support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

class SceneRoundTripTest : public testing::Test {
protected:
    // Save, open into a fresh table, save again: both files must hold the same bytes, and the
    // opened table the same texts.
    void ExpectRoundTrip(const BodyTable& table, int32_t bodyCount) {
        const std::string first = directory / "first.nbl";
        const std::string second = directory / "second.nbl";
        WriteSceneFile(first, table, bodyCount);
        BodyTable opened;
        SimulationState state;
        {
            InputFile file(first);
            SceneReader reader(file);
            ReadSceneIntoTable(reader, opened, state);
        }
        ASSERT_EQ(state.BodyCount, bodyCount);
        for (int body = 1; body <= bodyCount; ++body) {
            for (int row = NameRow; row <= RadiusRow; ++row) {
                ASSERT_EQ(opened.Cell(body, row), table.Cell(body, row)) << "body " << body << " row " << row;
            }
        }
        WriteSceneFile(second, opened, state.BodyCount);
        EXPECT_EQ(ReadBytes(second), ReadBytes(first));
        EXPECT_EQ(ReadBytes(first), SceneText(table, bodyCount));
    }

    TemporaryDirectory directory;
};

TEST_F(SceneRoundTripTest, EveryByteValue) {
    // Each byte at the start, inside and at the end of a cell. CR and LF would split the cell, and
    // Ctrl+Z at a line start would end the file, so those three are left out.
    std::vector<std::string> cells;
    for (int value = 0x01; value <= 0xFF; ++value) {
        if (value == '\r' || value == '\n' || value == 0x1A) {
            continue;
        }
        const char byte = static_cast<char>(value);
        cells.push_back(std::string{byte, 'm', byte});
    }
    constexpr int CellsPerFile = MaxBodies * 7;
    for (std::size_t first = 0; first < cells.size(); first += CellsPerFile) {
        SCOPED_TRACE(first);
        BodyTable table;
        const std::size_t count = std::min<std::size_t>(CellsPerFile, cells.size() - first);
        for (std::size_t i = 0; i < count; ++i) {
            table.SetCell(1 + static_cast<int>(i / 7), NameRow + static_cast<int>(i % 7), cells[first + i]);
        }
        ExpectRoundTrip(table, static_cast<int32_t>((count + 6) / 7));
    }
}

TEST_F(SceneRoundTripTest, LongEmptyAndSpacedCells) {
    BodyTable table;
    table.SetCell(1, NameRow, std::string(300, 'L'));
    table.SetCell(1, XRow, "  12,5  ");
    table.SetCell(1, VxRow, "a\032b");             // Ctrl+Z inside a line is text
    table.SetCell(2, MassRow, "\x8A\x9A\xC8\xE8"); // S, s, C, c with caron
    ExpectRoundTrip(table, 2);
    EXPECT_EQ(ReadBytes(directory / "first.nbl").find(std::string(300, 'L') + "\r\n"), 3u);
}

TEST_F(SceneRoundTripTest, OpeningReadsTheCountAndEveryCellTheFileHas) {
    const std::string path = directory / "scene.nbl";
    WriteBytes(path, SceneBytes("2", {"A", "1", "-2", "3", "4", "5", "6", "B", "7", "bad"}));
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    ReadSceneFile(path, table, state);
    EXPECT_EQ(state.BodyCount, 2);
    EXPECT_EQ(table.ColCount(), 3);
    const std::vector<std::string> read = {"A", "1", "-2", "3", "4", "5", "6", "B", "7", "bad"};
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(table.Cell(1 + static_cast<int>(i / 7), NameRow + static_cast<int>(i % 7)), read[i]) << i;
    }
    // Body 2's cells beyond the file's end keep the default comet's.
    EXPECT_EQ(table.Cell(2, VxRow), "0");
    EXPECT_EQ(table.Cell(2, RadiusRow), "2");
}

} // namespace
} // namespace nebulor
