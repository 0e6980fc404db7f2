/*
 * Checks SceneReader, which takes bytes from a ByteSource and gives them out as a leading count
 * token (ReadCount) followed by lines (ReadLine, with AtEnd asked before each). It also checks
 * ReadSceneIntoTable, which fills a BodyTable and a SimulationState from such a reader. Most
 * reader cases run twice, over a MemorySource and over TrickleSource, so the same result must come
 * whether a token or line end arrives in one read or across many refills. FailingSource,
 * EndlessBlanks and a cancelling FileProgress drive the error and cancel paths. The ReadSceneTest
 * fixture starts every test from InitialiseBodyTable's defaults, so that failed reads can be shown
 * to leave them in place.
 */
#include "scene/SceneReader.h"

#include "files/MemorySource.h"
#include "support/FileFailure.h"
#include "support/SceneBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace nebulor {
namespace {

using namespace std::string_literals;

// Hands out one byte per read, so that every line end and token falls across a refill.
class TrickleSource : public ByteSource {
public:
    explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        // A zero capacity gives 0, as the end of the bytes does, so nothing is written into a
        // buffer with no room.
        if (at_ == bytes_.size() || capacity == 0) {
            return 0;
        }
        // Only buffer[0] is filled, however large capacity is, and at_ moves on by one byte per
        // call.
        buffer[0] = bytes_[at_++];
        return 1;
    }

private:
    std::string bytes_;
    // Index of the next byte to give; it equals bytes_.size() once all of them are given.
    std::size_t at_ = 0;
};

// Gives its bytes, then fails as a disk would.
class FailingSource : public ByteSource {
public:
    explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        // Every call after the first throws, so the reader sees the bytes of one read and then an
        // error carrying code 5, which ReadErrorPartWayChangesNothing checks as FileFailure's
        // first element.
        if (given_) {
            throw FileError(5, "I/O error 5");
        }
        given_ = true;
        // The first call is answered by a temporary MemorySource over all of bytes_; no later call
        // resumes it.
        return MemorySource(bytes_).Read(buffer, capacity);
    }

private:
    std::string bytes_;
    bool given_ = false;
};

// One ReadCount case: the input bytes, the count expected (or none for a failure), and the line
// ReadLine must give next. An empty nextLine means AtEnd must be true instead.
struct CountCase {
    const char* name;
    std::string bytes;
    std::optional<int32_t> count; // empty: "Invalid numeric input"
    std::string nextLine;         // the line read after the count, when there is a count
};

// Control bytes before a digit or letter are written in octal (\032 is Ctrl+Z), as a hexadecimal
// escape would swallow the character after it.
TEST(SceneReaderTest, CountTokens) {
    // After the count the rest of its line is skipped, as "3  bodies" shows. With 31 zeros and a
    // 7, the 32-byte token reads as 7. With 32 zeros and a 7, the token stops at the zeros and
    // gives 0, and the 7 goes with the skipped rest.
    const std::string thirtyTwoZeros(32, '0');
    // Hexadecimal tokens are read as 32-bit two's complement: $FFFFFFFF gives -1, and $100000000
    // fails. Decimal 2147483648 is one past the largest int32_t and fails, while -2147483648 is
    // taken. A Ctrl+Z as the first byte of a line ends the file and gives 0, but after a blank it
    // counts as a blank.
    const CountCase cases[] = {
        {"words after the count", "  3  bodies\r\nSonce\r\n", 3, "Sonce"},
        {"plus sign", "+3\r\nA\r\n", 3, "A"},
        {"0x prefix", "0x3\r\nA\r\n", 3, "A"},
        {"dollar prefix", "$3\r\nA\r\n", 3, "A"},
        {"x prefix, mixed case digits", "x1f\r\nA\r\n", 31, "A"},
        {"negative", "-3\r\nA\r\n", -3, "A"},
        {"hexadecimal two's complement", "$FFFFFFFF\r\n", -1, ""},
        {"smallest 32-bit number", "-2147483648\r\n", -2147483647 - 1, ""},
        {"blank lines and control bytes before the count", "\r\n\t\x01 \n \0375 x\r\nA\r\n", 5, "A"},
        {"tab ends the token", "2\tbodies\nA\n", 2, "A"},
        {"32 bytes are the whole token", thirtyTwoZeros.substr(1) + "7\r\nA\r\n", 7, "A"},
        {"a 33rd digit is not taken", thirtyTwoZeros + "7\r\nA\r\n", 0, "A"},
        {"empty file", "", 0, ""},
        {"spaces only", "   \r\n \t \r\n  ", 0, ""},
        {"Ctrl+Z before the count", "\r\n\0323\r\nA\r\n", 0, ""},
        {"Ctrl+Z after a blank before the count is a blank", " \0323\r\nA\r\n", 3, "A"},
        {"decimal point", "3.0\r\nA\r\n", std::nullopt, ""},
        {"word", "three\r\nA\r\n", std::nullopt, ""},
        {"33 nonzero digits", std::string(33, '1') + "\r\n", std::nullopt, ""},
        {"beyond 32 bits", "2147483648\r\n", std::nullopt, ""},
        {"hexadecimal beyond 32 bits", "$100000000\r\n", std::nullopt, ""},
        {"sign before a hexadecimal number", "-$3\r\n", std::nullopt, ""},
        {"two signs", "+-3\r\n", std::nullopt, ""},
        {"prefix without digits", "0x\r\n", std::nullopt, ""},
        {"byte above 7F in the token", "3\xB2\r\n", std::nullopt, ""},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool trickle : {false, true}) {
            MemorySource memory(c.bytes);
            TrickleSource slow(c.bytes);
            // The reader holds one of the two sources. The cast gives both arms of the conditional
            // the base type ByteSource&, which they would otherwise not share.
            SceneReader reader(trickle ? static_cast<ByteSource&>(slow) : memory);
            // A failing case expects code 106 with the message, and its following line is not
            // checked.
            if (!c.count) {
                EXPECT_EQ(FileFailure([&] { reader.ReadCount(); }),
                          std::make_pair(106, std::string("Invalid numeric input")));
                continue;
            }
            EXPECT_EQ(reader.ReadCount(), *c.count);
            // An empty nextLine stands for the end of the input right after the count, as in the
            // empty file or when only the count line is there.
            if (c.nextLine.empty()) {
                EXPECT_TRUE(reader.AtEnd());
            } else {
                ASSERT_FALSE(reader.AtEnd());
                EXPECT_EQ(reader.ReadLine(), c.nextLine);
            }
        }
    }
}

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines; // every line up to the end of the file
};

TEST(SceneReaderTest, LineEndsAndEndOfFile) {
    const std::string longLine(300, 'w');
    // A line ends at CR LF or a bare LF. A CR not followed by LF is dropped while the line goes
    // on, so "a\rb\r\r\nc\r" gives "ab" and "c". Ctrl+Z ends the file only as a line's first byte;
    // after a stray CR or inside a line it stays as text.
    const LinesCase cases[] = {
        {"CR LF", "a\r\nb c \r\n\r\nd\r\n", {"a", "b c ", "", "d"}},
        {"bare LF", "a\nb c \n\nd\n", {"a", "b c ", "", "d"}},
        {"last line without line end", "a\r\nb", {"a", "b"}},
        {"stray CR dropped, line goes on", "a\rb\r\r\nc\r", {"ab", "c"}},
        {"Ctrl+Z at a line start ends the file", "a\r\n\032b\r\nc\r\n", {"a"}},
        {"Ctrl+Z after a stray CR is text", "a\r\n\r\032b\r\n", {"a", "\032b"}},
        {"Ctrl+Z inside a line is text", "a\032b\r\n", {"a\032b"}},
        {"Ctrl+Z after the last line end", "a\r\nb\r\n\x1A", {"a", "b"}},
        {"bytes 01..1F and 7F..FF are text", "\x01\t\x1F\x7F\x8A\xFF\r\n", {"\x01\t\x1F\x7F\x8A\xFF"}},
        {"NUL is text", "a\0b\r\n"s, {"a\0b"s}},
        {"long line", longLine + "\r\nx\r\n", {longLine, "x"}},
        {"nothing", "", {}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool trickle : {false, true}) {
            MemorySource memory(c.bytes);
            TrickleSource slow(c.bytes);
            SceneReader reader(trickle ? static_cast<ByteSource&>(slow) : memory);
            std::vector<std::string> lines;
            // AtEnd is asked before each ReadLine, so a final line end or a trailing Ctrl+Z adds
            // no empty line.
            while (!reader.AtEnd()) {
                lines.push_back(reader.ReadLine());
            }
            EXPECT_EQ(lines, c.lines);
        }
    }
}

TEST(SceneReaderTest, LinesLongerThanOneRead) {
    // Read again from where they begin (memory) or gathered as they come (one byte a read).
    const std::string huge(200'000, 'q');
    // Every bare CR in this line is dropped, so it reads as "a", the 100,000 r's and "b".
    const std::string withReturns = "a\r" + std::string(100'000, 'r') + "\rb\r";
    // A count of 2, then four lines: two of 200,000 bytes around the CR line, and "end" with no
    // line end.
    const std::string bytes = "2\r\n" + huge + "\r\n" + withReturns + "\n" + huge + "\nend";
    for (const bool trickle : {false, true}) {
        SCOPED_TRACE(trickle);
        MemorySource memory(bytes);
        TrickleSource slow(bytes);
        SceneReader reader(trickle ? static_cast<ByteSource&>(slow) : memory);
        EXPECT_EQ(reader.ReadCount(), 2);
        EXPECT_EQ(reader.ReadLine(), huge);
        EXPECT_EQ(reader.ReadLine(), "a" + std::string(100'000, 'r') + "b");
        EXPECT_EQ(reader.ReadLine(), huge);
        EXPECT_EQ(reader.ReadLine(), "end");
        EXPECT_TRUE(reader.AtEnd());
    }
}

// Blanks without end, as a file of the system that reads as zeros gives them.
class EndlessBlanks : public ByteSource {
public:
    // Fills every byte it is offered with NUL and reports a full read, so the input never ends.
    std::size_t Read(char* buffer, std::size_t capacity) override {
        std::fill(buffer, buffer + capacity, '\0');
        return capacity;
    }
};

// The 100th StoppingPoint call cancels and the reader then throws Cancelled, so no 101st point is
// reached, as progress.points shows.
TEST(SceneReaderTest, CancelStopsAnEndlessFile) {
    struct CancelAfter : FileProgress {
        void StoppingPoint() override {
            if (++points == 100) {
                Cancel();
            }
            // The base call comes after Cancel, so the cancel is seen at this same point and the
            // count stays at exactly 100.
            FileProgress::StoppingPoint();
        }
        int points = 0;
    } progress;
    EndlessBlanks source;
    SceneReader reader(source, &progress);
    EXPECT_THROW(reader.ReadCount(), Cancelled);
    EXPECT_EQ(progress.points, 100);
    // Some progress was recorded before the cancel.
    EXPECT_GT(progress.Done(), 0u);
}

// Defaults from SetUp: two bodies, table columns 0..2, and Sonce and Komet as defaultBody1 and
// defaultBody2 list them.
class ReadSceneTest : public testing::Test {
protected:
    void SetUp() override { InitialiseBodyTable(table, state); }

    // The table's rows 0..7 of one column.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        // Row 0 holds the header text, row 1 the name, and rows 2..7 the six numbers.
        for (int row = 0; row < BodyTable::RowCount; ++row) {
            cells.push_back(table.Cell(column, row));
        }
        return cells;
    }

    void Read(const std::string& bytes) {
        MemorySource source(bytes);
        SceneReader reader(source);
        ReadSceneIntoTable(reader, table, state);
    }

    BodyTable table;
    SimulationState state;
    // A default header is the number right-aligned in three places, while read columns get a bare
    // number, as Column(1) in FillsHeadersAndCellsInOrder shows.
    const std::vector<std::string> defaultBody1{"  1", "Sonce", "0", "0", "0", "0", "2000", "7"};
    const std::vector<std::string> defaultBody2{"  2", "Komet", "150", "0", "0", "15", "1", "2"};
};

TEST_F(ReadSceneTest, FillsHeadersAndCellsInOrder) {
    // Each body takes seven lines in order, name first, stored as read without parsing, so " 5 "
    // and "$6" keep their spaces and sign.
    Read("3\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nB\r\n-1\r\n-2\r\n-3\r\n-4\r\n 5 \r\n$6\r\n"
         "C\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(state.BodyCount, 3);
    // ColCount is BodyCount plus one, for header column 0.
    EXPECT_EQ(table.ColCount(), 4);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "A", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"2", "B", "-1", "-2", "-3", "-4", " 5 ", "$6"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"3", "C", "", "", "", "", "", ""}));
    // Column 0's corner text is left as InitialiseBodyTable set it.
    EXPECT_EQ(table.Cell(0, 0), " \x8At.");
}

TEST_F(ReadSceneTest, ShortFileKeepsEarlierCells) {
    // Count 2 and ten lines: body 1 whole, then the name, x and y of body 2.
    Read("2\nN1\n10\n11\n12\n13\n14\n15\nN2\n20\n21\n");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "N1", "10", "11", "12", "13", "14", "15"}));
    // The rows the file did not reach keep Komet's default cells, but the header becomes the bare
    // "2".
    EXPECT_EQ(Column(2), (std::vector<std::string>{"2", "N2", "20", "21", "0", "15", "1", "2"}));
}

TEST_F(ReadSceneTest, LinesAfterTheLastCellAreIgnored) {
    // Count 1 takes the seven lines after it, so "extra" and "7" never reach the table.
    Read("1\r\nN\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nextra\r\n7\r\n");
    EXPECT_EQ(state.BodyCount, 1);
    // ColCount drops to 2, which hides column 2 without clearing it.
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "N", "1", "2", "3", "4", "5", "6"}));
    // The hidden column keeps its texts.
    EXPECT_EQ(Column(2), defaultBody2);
}

TEST_F(ReadSceneTest, EmptyFileGivesNoBodies) {
    Read("");
    EXPECT_EQ(state.BodyCount, 0);
    // An empty file reads as count 0, which gives a single column and leaves column 1's cells as
    // they were.
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(Column(1), defaultBody1);
}

TEST_F(ReadSceneTest, BadCountsChangeNothing) {
    struct Case {
        const char* bytes;
        const char* message;
    };
    // Counts outside 0..25 fail before any cell is written. $FFFFFFFF reads as -1 and so gives the
    // same message as -1.
    const Case cases[] = {
        {"3.0\r\nA\r\n", "Invalid numeric input"},
        {"26\r\nA\r\n", "Scene file holds 26 bodies; at most 25 are allowed"},
        {"-1\r\n", "Scene file holds -1 bodies; at most 25 are allowed"},
        {"$FFFFFFFF\r\n", "Scene file holds -1 bodies; at most 25 are allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileFailure([&] { Read(c.bytes); }).second, c.message);
        // There is no reset between cases, so each starts from what the one before left, and the
        // defaults must survive all four.
        EXPECT_EQ(state.BodyCount, 2);
        EXPECT_EQ(table.ColCount(), 3);
        EXPECT_EQ(Column(1), defaultBody1);
        EXPECT_EQ(Column(2), defaultBody2);
    }
}

TEST_F(ReadSceneTest, TwentyFiveBodiesAreAllowed) {
    // 25, the largest count accepted, fills columns up to 25 of 26.
    Read(NumberedSceneBytes(25));
    EXPECT_EQ(state.BodyCount, 25);
    EXPECT_EQ(table.ColCount(), 26);
    EXPECT_EQ(table.Cell(25, 0), "25");
    EXPECT_EQ(table.Cell(25, 7), std::to_string(25 * 7 - 1));
}

TEST_F(ReadSceneTest, ReadErrorPartWayChangesNothing) {
    // The failure comes with the second read, after body 1 and the name of body 2.
    FailingSource source("3\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nB");
    SceneReader reader(source);
    // Code 5 from FailingSource reaches the caller through ReadSceneIntoTable.
    EXPECT_EQ(FileFailure([&] { ReadSceneIntoTable(reader, table, state); }).first, 5);
    EXPECT_EQ(state.BodyCount, 2);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(Column(1), defaultBody1);
    EXPECT_EQ(Column(2), defaultBody2);
    // Neither body 1 nor the header of column 3 was written before the failure, so the table is
    // not changed part way.
    EXPECT_EQ(table.Cell(3, 0), "");
}

} // namespace
} // namespace nebulor
