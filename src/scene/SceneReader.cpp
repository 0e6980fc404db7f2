/*
 * Parses a scene file from a ByteSource through a buffer that Peek refills a chunk at a time. The
 * reader tracks where the buffer lies in the source, and every scan advances position_ over it.
 * ReadCount takes the first token, then ReadScene collects one line per cell until the count's
 * cells are filled or the file ends. PutSceneIntoTable then copies the result into the table. A
 * line that runs past the buffer is measured and then read again by offset when the source allows
 * it. The progress object is consulted before each read.
 */
#include "scene/SceneReader.h"

#include "files/FileError.h"
#include "simulation/NumberConversion.h"

#include <algorithm>
#include <cstring>

namespace nebulor {

namespace {

constexpr int LineFeed = '\n';
constexpr int CarriageReturn = '\r';
constexpr int EndOfFileMark = 0x1A; // Ctrl+Z
// Every byte at or below this, including space, tab, CR, LF and Ctrl+Z, counts as a blank around
// the count.
constexpr int LastBlank = 0x20;     // the count's token is delimited by bytes 00..20
constexpr std::size_t CountTokenLimit = 32;
constexpr std::size_t ReadChunk = 64 * 1024;

} // namespace

// Returns the next byte as 0..255 without consuming it, and refills only when the buffer is used
// up. Once a read gives 0, it keeps returning EndOfBytes without reading again.
int SceneReader::Peek() {
    if (position_ == filled_) {
        if (exhausted_) {
            return EndOfBytes;
        }
        if (progress_ != nullptr) {
            progress_->StoppingPoint();
        }
        // Emptied before the read, so that a failed read leaves no stale bytes behind.
        bufferStart_ += filled_;
        position_ = 0;
        filled_ = 0;
        // The size is already the chunk size after the first refill, so this allocates only once.
        buffer_.resize(ReadChunk);
        filled_ = source_.Read(buffer_.data(), buffer_.size());
        if (progress_ != nullptr) {
            progress_->Add(filled_);
        }
        if (filled_ == 0) {
            exhausted_ = true;
            return EndOfBytes;
        }
    }
    return static_cast<unsigned char>(buffer_[position_]);
}

// A Ctrl+Z ends the file only here, where a line would begin; inside a line, ReadLine keeps it as
// text.
bool SceneReader::AtEnd() {
    const int next = Peek();
    return next == EndOfBytes || next == EndOfFileMark;
}

// Consumes through the next LF, or up to the end of the bytes when no LF follows.
void SceneReader::SkipLine() {
    for (int next = Peek(); next != EndOfBytes; next = Peek()) {
        ++position_;
        if (next == LineFeed) {
            return;
        }
    }
}

// ReadLine has already appended the buffered part, so start is the offset just past it. The first
// loop only moves position_ through refills to find the LF and count the rest. The second loop
// reads those bytes again by offset straight into line. For example, a 204800-byte line at offset
// 0 gets 65536 bytes from ReadLine, then 139264 more read back in 65536-byte pieces from offset
// 65536.
void SceneReader::ReadLongLine(std::string& line) {
    const std::uint64_t start = bufferStart_ + position_;
    std::uint64_t length = 0;
    while (Peek() != EndOfBytes) {
        const char* begin = buffer_.data() + position_;
        const void* lineFeed = std::memchr(begin, LineFeed, filled_ - position_);
        const std::size_t part = lineFeed ? static_cast<const char*>(lineFeed) - begin : filled_ - position_;
        length += part;
        position_ += part;
        if (lineFeed) {
            ++position_;
            break;
        }
    }
    const std::size_t kept = line.size();
    line.resize(kept + length);
    std::size_t got = 0;
    while (got < length) {
        if (progress_ != nullptr) {
            progress_->StoppingPoint();
        }
        const std::size_t count = source_.ReadAt(
            line.data() + kept + got, std::min<std::uint64_t>(length - got, ReadChunk), start + got);
        if (count == 0) {
            break; // the file got shorter meanwhile
        }
        got += count;
    }
    // Shrinks the line to what was actually read back; the erase also covers the part ReadLine
    // appended, which already had no CR.
    line.resize(kept + got);
    std::erase(line, static_cast<char>(CarriageReturn));
}

std::string SceneReader::ReadLine() {
    std::string line;
    while (Peek() != EndOfBytes) {
        const char* begin = buffer_.data() + position_;
        const std::size_t available = filled_ - position_;
        const void* lineFeed = std::memchr(begin, LineFeed, available);
        const std::size_t length = lineFeed ? static_cast<const char*>(lineFeed) - begin : available;
        // A part without CR is appended whole; otherwise it is copied byte by byte with the CRs
        // skipped.
        if (std::memchr(begin, CarriageReturn, length) == nullptr) {
            line.append(begin, length);
        } else {
            std::copy_if(begin, begin + length, std::back_inserter(line),
                         [](char c) { return c != CarriageReturn; });
        }
        position_ += length;
        if (lineFeed) {
            ++position_;
            break;
        }
        // With no LF in the buffer, a source that can read again hands the rest to ReadLongLine;
        // any other source refills and keeps appending in this loop.
        if (source_.CanReadAgain()) {
            ReadLongLine(line);
            break;
        }
    }
    return line;
}

// atLineStart makes Ctrl+Z mean the end only at the start of the file or right after an LF. So
// "\n" followed by Ctrl+Z and "7" gives 0, while " " followed by Ctrl+Z and "7" skips the Ctrl+Z
// as a blank and gives 7.
int32_t SceneReader::ReadCount() {
    bool atLineStart = true;
    for (;;) {
        const int next = Peek();
        if (next == EndOfBytes || (atLineStart && next == EndOfFileMark)) {
            return 0;
        }
        if (next > LastBlank) {
            break;
        }
        atLineStart = next == LineFeed;
        ++position_;
    }
    std::string token;
    // Bytes past the limit are consumed but dropped, so a 40-digit token is parsed from its first
    // 32 digits.
    for (int next = Peek(); next != EndOfBytes && next > LastBlank; next = Peek()) {
        if (token.size() < CountTokenLimit) {
            token += static_cast<char>(next);
        }
        ++position_;
    }
    // Anything after the token on its line is ignored, so the first cell comes from the next line.
    SkipLine();
    // The token holds no spaces, so the cell grammar for integers is exactly the count's.
    const auto count = ParseInteger(token);
    if (!count) {
        throw FileError(InvalidNumericInput);
    }
    return *count;
}

// Reads one line per cell until BodyCount times seven cells are held or the file ends; a count of
// 2 asks for 14 lines, and a shorter file gives fewer cells.
SceneContents ReadScene(SceneReader& reader) {
    SceneContents scene;
    scene.BodyCount = reader.ReadCount();
    if (scene.BodyCount < 0 || scene.BodyCount > MaxBodies) {
        throw FileError(InvalidNumericInput, "Scene file holds " + std::to_string(scene.BodyCount) +
                                                 " bodies; at most " + std::to_string(MaxBodies) +
                                                 " are allowed");
    }
    constexpr int CellsPerBody = RadiusRow - NameRow + 1;
    const std::size_t cellCount = static_cast<std::size_t>(scene.BodyCount) * CellsPerBody;
    while (scene.Cells.size() < cellCount && !reader.AtEnd()) {
        scene.Cells.push_back(reader.ReadLine());
    }
    return scene;
}

// Every body from 1 to BodyCount gets its header number, even after the cells run out. Cells are
// moved into place in file order, and rows without a cell keep their old text.
void PutSceneIntoTable(SceneContents scene, BodyTable& table, SimulationState& state) {
    state.BodyCount = scene.BodyCount;
    // One column more than there are bodies, since body columns start at 1.
    table.SetColCount(scene.BodyCount + 1);
    std::size_t cell = 0;
    for (int body = 1; body <= scene.BodyCount; ++body) {
        table.SetCell(body, HeaderRow, std::to_string(body));
        for (int row = NameRow; row <= RadiusRow && cell < scene.Cells.size(); ++row) {
            table.SetCell(body, row, std::move(scene.Cells[cell++]));
        }
    }
}

void ReadSceneIntoTable(SceneReader& reader, BodyTable& table, SimulationState& state) {
    PutSceneIntoTable(ReadScene(reader), table, state);
}

} // namespace nebulor
