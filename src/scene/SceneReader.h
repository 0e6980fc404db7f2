#pragma once

// Reading a scene file: the count, then one body table cell per line.

#include "files/ByteSource.h"
#include "files/FileProgress.h"
#include "scene/SceneContents.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nebulor {

// Lines end at LF; every CR is dropped from a line, so CR LF and bare LF read alike. The file ends at
// its physical end or at a Ctrl+Z byte where a line would begin.
//
// A line longer than what one read gives is first measured, then read again straight into a text of its
// length where the source allows it, so that reading takes the line's own size and a bounded amount
// more, never twice the line.
class SceneReader {
public:
    explicit SceneReader(ByteSource& source, FileProgress* progress = nullptr)
        : source_(source), progress_(progress) {}

    // Skips bytes 00..20 across lines, takes at most the first 32 bytes of the token that follows, and
    // skips the rest of its line. A file that ends before any token holds 0 bodies. A token that is
    // not a decimal or hexadecimal 32-bit number throws FileError 106.
    int32_t ReadCount();

    // Whether the file has ended where the next line would begin.
    bool AtEnd();

    // The next line's text, of any length, without its line end and without any CR.
    std::string ReadLine();

private:
    static constexpr int EndOfBytes = -1;
    int Peek();
    void SkipLine();
    // The rest of a line that goes on past the buffer, read again whole from where it began.
    void ReadLongLine(std::string& line);

    ByteSource& source_;
    FileProgress* progress_;
    std::string buffer_;
    std::uint64_t bufferStart_ = 0; // where buffer_ lies in the source
    std::size_t filled_ = 0;        // bytes of buffer_ that hold data
    std::size_t position_ = 0;
    bool exhausted_ = false;
};

// Reads the count and the cells' lines. A count that is not a number, or outside 0..MaxBodies, and a
// failed read throw FileError; nothing outside the reader has changed then.
SceneContents ReadScene(SceneReader& reader);

// The table part of Open, in its order: the count into BodyCount, the column count, then for each body
// its header and its seven cells; a cell the file has no line for keeps its text.
void PutSceneIntoTable(SceneContents scene, BodyTable& table, SimulationState& state);

// Both of the above: the table and BodyCount change only once the whole scene has been read.
void ReadSceneIntoTable(SceneReader& reader, BodyTable& table, SimulationState& state);

} // namespace nebulor
