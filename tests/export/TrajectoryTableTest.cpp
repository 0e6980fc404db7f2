#include "export/TrajectoryTable.h"

#include "support/PreparedState.h"
#include "support/TrajectoryCsv.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <string>

namespace nebulor {
namespace {

class StringSink : public ByteSink {
public:
    void Write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

TEST(TrajectoryTableTest, NumbersAreTheShortestTextsThatReadBack) {
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {150.0, '.', "150"},
        {0.5, '.', "0.5"},
        {0.5, ',', "0,5"},
        {-0.0, '.', "-0"},
        {0.1, ',', "0,1"},
        {1.0 / 3.0, '.', "0.3333333333333333"},
        {1e-7, '.', "1e-07"},
        {-2.5e-7, ',', "-2,5e-07"},
        {1e20, '.', "1e+20"},
        {123456789012.0, '.', "123456789012"},
        {5e-324, '.', "5e-324"},
        {std::numeric_limits<double>::max(), ',', "1,7976931348623157e+308"},
        // A separator beyond ASCII, a middle dot in code page 1250, is written in UTF-8.
        {1.25, '\xB7',
         "1\xC2\xB7"
         "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortestNumber(c.value, c.separator), c.text);
    }
}

// Any finite double: the text reads back to the same bits, and is no longer than the shortest scientific
// notation that reads back, found here by trying one significant digit after another.
TEST(TrajectoryTableTest, EveryDoubleReadsBackAndNoShorterScientificTextWould) {
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        char scientific[64];
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
            if (std::strtod(scientific, nullptr) == value) {
                break;
            }
        }
        for (const char separator : {'.', ','}) {
            std::string text = ShortestNumber(value, separator);
            SCOPED_TRACE(text);
            ASSERT_EQ(text.find(separator == '.' ? ',' : '.'), std::string::npos);
            if (const auto at = text.find(separator); at != std::string::npos) {
                text[at] = '.';
            }
            double back = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), back);
            ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value));
            ASSERT_LE(text.size(), std::string(scientific).size()) << scientific;
        }
    }
}

TEST(TrajectoryTableTest, FieldsAreSeparatedAsASpreadsheetOfTheLocaleExpects) {
    EXPECT_EQ(FieldSeparator(','), ';');
    EXPECT_EQ(FieldSeparator('.'), ',');
}

TEST(TrajectoryTableTest, RowsOfTheStartAndOfAStep) {
    BodyTable table;
    SimulationState state;
    state.BodyCount = 2;
    table.SetCell(1, NameRow, "Sonce");
    table.SetCell(2, NameRow, "Komet \"\xE8rni\", 1");
    state.Positions[0][1] = {0.0, 0.0};
    state.Positions[0][2] = {150.0, -0.5};
    state.StartVelocities[2] = {0.0, 15.0};
    state.CurrentBuffer = 2;
    state.Positions[2][1] = {2.5e-7, 0.0};
    state.Positions[2][2] = {149.75, 0.375};
    state.Velocities[1] = {1.0 / 1024.0, -0.0};
    state.Velocities[2] = {-0.125, 0.46875};

    struct Case {
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {'.', "step,body,name,x,y,vx,vy\r\n"
              "0,1,Sonce,0,0,0,0\r\n"
              "0,2,\"Komet \"\"\xC4\x8Drni\"\", 1\",150,-0.5,0,15\r\n"
              "7,1,Sonce,2.5e-07,0,0.03125,-0\r\n"
              "7,2,\"Komet \"\"\xC4\x8Drni\"\", 1\",149.75,0.375,-4,15\r\n"},
        // Numbers in quotes, so that an import splitting at commas too does not cut them.
        {',', "step;body;name;x;y;vx;vy\r\n"
              "0;1;Sonce;\"0\";\"0\";\"0\";\"0\"\r\n"
              "0;2;\"Komet \"\"\xC4\x8Drni\"\", 1\";\"150\";\"-0,5\";\"0\";\"15\"\r\n"
              "7;1;Sonce;\"2,5e-07\";\"0\";\"0,03125\";\"-0\"\r\n"
              "7;2;\"Komet \"\"\xC4\x8Drni\"\", 1\";\"149,75\";\"0,375\";\"-4\";\"15\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        StringSink sink;
        TrajectoryTable trajectory(sink, table, state.BodyCount, c.separator);
        trajectory.WriteHeader();
        trajectory.WriteStartRows(state);
        trajectory.WriteRows(7, state);
        EXPECT_EQ(sink.text, c.text);
    }
}

TEST(TrajectoryTableTest, TheWideLayoutHasARowPerStepAndColumnsNamedAfterTheBodies) {
    BodyTable table;
    SimulationState state;
    state.BodyCount = 3;
    table.SetCell(1, NameRow, "Sonce");
    table.SetCell(2, NameRow, "Komet; \xE8rni");
    table.SetCell(3, NameRow, "");
    state.Positions[0][2] = {150.0, -0.5};
    state.StartVelocities[2] = {0.0, 15.0};
    state.StartVelocities[3] = {1.0, 2.0};
    state.CurrentBuffer = 1;
    state.Positions[1][1] = {2.5e-7, 0.0};
    state.Positions[1][2] = {149.75, 0.375};
    state.Positions[1][3] = {-3.0, 4.0};
    state.Velocities[1] = {1.0 / 1024.0, -0.0};
    state.Velocities[2] = {-0.125, 0.46875};
    state.Velocities[3] = {0.0625, 0.0};

    struct Case {
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {'.', "step,x1 (Sonce),y1 (Sonce),vx1 (Sonce),vy1 (Sonce),"
              "\"x2 (Komet; \xC4\x8Drni)\",\"y2 (Komet; \xC4\x8Drni)\",\"vx2 (Komet; \xC4\x8Drni)\","
              "\"vy2 (Komet; \xC4\x8Drni)\",x3,y3,vx3,vy3\r\n"
              "0,0,0,0,0,150,-0.5,0,15,0,0,1,2\r\n"
              "9,2.5e-07,0,0.03125,-0,149.75,0.375,-4,15,-3,4,2,0\r\n"},
        {',', "step;x1 (Sonce);y1 (Sonce);vx1 (Sonce);vy1 (Sonce);"
              "\"x2 (Komet; \xC4\x8Drni)\";\"y2 (Komet; \xC4\x8Drni)\";\"vx2 (Komet; \xC4\x8Drni)\";"
              "\"vy2 (Komet; \xC4\x8Drni)\";x3;y3;vx3;vy3\r\n"
              "0;\"0\";\"0\";\"0\";\"0\";\"150\";\"-0,5\";\"0\";\"15\";\"0\";\"0\";\"1\";\"2\"\r\n"
              "9;\"2,5e-07\";\"0\";\"0,03125\";\"-0\";\"149,75\";\"0,375\";\"-4\";\"15\";\"-3\";\"4\";\"2\";"
              "\"0\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator);
        StringSink sink;
        TrajectoryTable trajectory(sink, table, state.BodyCount, c.separator, TableLayout::Wide);
        trajectory.WriteHeader();
        trajectory.WriteStartRows(state);
        trajectory.WriteRows(9, state);
        EXPECT_EQ(sink.text, c.text);
    }
    // No bodies: the steps alone.
    StringSink none;
    TrajectoryTable empty(none, table, 0, '.', TableLayout::Wide);
    empty.WriteHeader();
    empty.WriteStartRows(state);
    empty.WriteRows(3, state);
    EXPECT_EQ(none.text, "step\r\n0\r\n3\r\n");
}

TEST(TrajectoryTableTest, ANameIsQuotedOnlyWhereItMustBeAndNeverReadsAsAFormula) {
    struct Case {
        const char* name;
        char separator;
        const char* field;
    };
    const Case cases[] = {
        {"Zvezda 1", '.', "Zvezda 1"},
        // Whatever the locale: a spreadsheet's import splits at commas, semicolons and tabs alike.
        {"A,B", '.', "\"A,B\""},
        {"A,B", ',', "\"A,B\""},
        {"A;B", ',', "\"A;B\""},
        {"A;B", '.', "\"A;B\""},
        {"A\tB", '.', "\"A\tB\""},
        {"\"", '.', "\"\"\"\""},
        {"", '.', ""},
        {" Luna ", '.', " Luna "},
        // What a spreadsheet would run as a formula stays a text.
        {"=1+1", '.', "'=1+1"},
        {"+1", '.', "'+1"},
        {"-Alfa", '.', "'-Alfa"},
        {"@SUM(A1)", '.', "'@SUM(A1)"},
        {"\tTab", '.', "\"'\tTab\""},
        {"=A;B", ',', "\"'=A;B\""},
        {"Luna=1", '.', "Luna=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyTable table;
        table.SetCell(1, NameRow, c.name);
        SimulationState state;
        state.BodyCount = 1;
        StringSink sink;
        TrajectoryTable(sink, table, 1, c.separator).WriteStartRows(state);
        const char s = FieldSeparator(c.separator);
        const std::string zero = c.separator == ',' ? "\"0\"" : "0";
        EXPECT_EQ(sink.text, std::string("0") + s + "1" + s + c.field + s + zero + s + zero + s + zero + s +
                                 zero + "\r\n");
    }
}

// The lines of a table's text, each without its CR LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Named T1 to T3: the Sun at rest; a comet 150 to the right moving up at 15 per 32 steps; another 300 to the
// left moving down at 40 (escape there is sqrt(2 G 2000 / 300) = 29.8).
struct SunAndTwoComets {
    SunAndTwoComets() {
        for (const int body : {1, 2, 3}) {
            table.SetCell(body, NameRow, "T" + std::to_string(body));
        }
    }

    BodyTable table;
    const SimulationState state =
        PreparedState({{0, 0, 0, 0, 2000}, {150, 0, 0, 15, 1}, {-300, 0, 0, -40, 0}});
    const Measurements measurements{state};
};

// With elements: the heaviest body has neither distance nor orbit; a body on an ellipse has both; one faster
// than escape has a distance and no orbit; no period is measured before a step.
TEST(TrajectoryTableTest, ElementsFollowEachRow) {
    const SunAndTwoComets scene;
    StringSink sink;
    TrajectoryTable trajectory(sink, scene.table, 3, ',', TableLayout::Long, &scene.measurements);
    trajectory.WriteHeader();
    trajectory.WriteStartRows(scene.state);
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : Lines(sink.text)) {
        lines.push_back(Fields(line, ';'));
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              (std::vector<std::string>{"step", "body", "name", "x", "y", "vx", "vy", "speed", "distance",
                                        "semi_major_axis", "eccentricity", "period", "measured_period"}));
    EXPECT_EQ(lines[1],
              (std::vector<std::string>{"0", "1", "T1", "0", "0", "0", "0", "0", "", "", "", "", ""}));
    EXPECT_EQ(lines[3], (std::vector<std::string>{"0", "3", "T3", "-300", "0", "0", "-40", "40", "300", "",
                                                  "", "", ""}));
    ASSERT_EQ(lines[2].size(), 13u);
    EXPECT_EQ(std::vector<std::string>(lines[2].begin(), lines[2].begin() + 9),
              (std::vector<std::string>{"0", "2", "T2", "150", "0", "0", "15", "15", "150"}));
    // The farthest point of the ellipse: r = a (1 + e), v²/2 - μ/r = -μ/(2a), μ = 66.72 · 2001.
    const long double mu = 66.72L * 2001;
    const long double a = 1 / (2 / 150.0L - 225 / mu);
    const long double period = 2 * std::numbers::pi_v<long double> * std::sqrt(a * a * a / mu) * 32;
    EXPECT_NEAR(Number(lines[2][9], ','), static_cast<double>(a), 1e-12);
    EXPECT_NEAR(Number(lines[2][10], ','), static_cast<double>(150 / a - 1), 1e-14);
    EXPECT_NEAR(Number(lines[2][11], ','), static_cast<double>(period), 1e-11);
    EXPECT_EQ(lines[2][12], "");
}

// The wide layout with elements: each body's ten columns together, named after it, holding what its row in
// the long layout holds; numbers quoted as there, empty fields left empty.
TEST(TrajectoryTableTest, ElementsInTheWideLayoutFollowEachBodysPosition) {
    const SunAndTwoComets scene;
    const auto write = [&](TableLayout layout) {
        StringSink sink;
        TrajectoryTable trajectory(sink, scene.table, 3, ',', layout, &scene.measurements);
        trajectory.WriteHeader();
        trajectory.WriteStartRows(scene.state);
        trajectory.WriteRows(5, scene.state);
        return sink.text;
    };
    const auto longLines = Lines(write(TableLayout::Long));
    const auto wideLines = Lines(write(TableLayout::Wide));
    ASSERT_EQ(longLines.size(), 1u + 2 * 3);
    ASSERT_EQ(wideLines.size(), 1u + 2);

    std::vector<std::string> header = {"step"};
    for (const char* body : {"1 (T1)", "2 (T2)", "3 (T3)"}) {
        for (const char* quantity : {"x", "y", "vx", "vy", "speed", "distance", "semi_major_axis",
                                     "eccentricity", "period", "measured_period"}) {
            header.push_back(std::string(quantity) + body);
        }
    }
    EXPECT_EQ(Fields(wideLines[0], ';'), header);
    for (std::size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // The long layout's fields after step, body and name, in the bytes it writes them with.
        std::string expected = row == 0 ? "0" : "5";
        for (std::size_t body = 0; body < 3; ++body) {
            const std::string& line = longLines[1 + 3 * row + body];
            std::size_t at = 0;
            for (int field = 0; field < 3; ++field) {
                at = line.find(';', at) + 1;
            }
            expected += ";" + line.substr(at);
        }
        EXPECT_EQ(wideLines[1 + row], expected);
    }
    // Body 1, the heaviest, at rest: "0" quoted; distance and orbit empty, not quoted.
    EXPECT_TRUE(wideLines[1].starts_with("0;\"0\";\"0\";\"0\";\"0\";\"0\";;;;;;\"150\";")) << wideLines[1];
}

} // namespace
} // namespace nebulor
