// Any bytes as a scene file: the reader must not fail other than with FileError, must keep BodyCount
// within 0..MaxBodies, and what it read must be written and read back unchanged.

#include "files/FileError.h"
#include "files/MemorySource.h"
#include "scene/SceneReader.h"
#include "scene/SceneWriter.h"
#include "support/FuzzCheck.h"

#include <cstdlib>
#include <string_view>

using namespace nebulor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    SceneReader reader(source);
    try {
        ReadSceneIntoTable(reader, table, state);
    } catch (const FileError& error) {
        Check(error.Code() == InvalidNumericInput, "only a bad count may fail");
        Check(state.BodyCount == 2 && table.ColCount() == 3, "a bad count changes nothing");
        return 0;
    }
    Check(state.BodyCount >= 0 && state.BodyCount <= MaxBodies, "BodyCount within 0..MaxBodies");
    Check(table.ColCount() == state.BodyCount + 1, "one column per body");

    // A line "CR Ctrl+Z ..." gives a cell that starts with Ctrl+Z, which the file format cannot hold:
    // written out, it would end the file there.
    for (int body = 1; body <= state.BodyCount; ++body) {
        for (int row = NameRow; row <= RadiusRow; ++row) {
            if (table.Cell(body, row).starts_with('\x1A')) {
                return 0;
            }
        }
    }
    const std::string written = SceneText(table, state.BodyCount);
    BodyTable reread;
    SimulationState rereadState;
    MemorySource again(written);
    SceneReader rereader(again);
    ReadSceneIntoTable(rereader, reread, rereadState);
    Check(rereadState.BodyCount == state.BodyCount, "the count reads back");
    for (int body = 1; body <= state.BodyCount; ++body) {
        for (int row = HeaderRow; row <= RadiusRow; ++row) {
            Check(reread.Cell(body, row) == table.Cell(body, row), "every cell reads back");
        }
    }
    return 0;
}
