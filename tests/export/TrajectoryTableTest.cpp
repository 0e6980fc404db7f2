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
        {',', "step;body;name;x;y;vx;vy\r\n"
              "0;1;Sonce;0;0;0;0\r\n"
              "0;2;\"Komet \"\"\xC4\x8Drni\"\", 1\";150;-0,5;0;15\r\n"
              "7;1;Sonce;2,5e-07;0;0,03125;-0\r\n"
              "7;2;\"Komet \"\"\xC4\x8Drni\"\", 1\";149,75;0,375;-4;15\r\n"},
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

TEST(TrajectoryTableTest, ANameIsQuotedOnlyWhereItMustBeAndNeverReadsAsAFormula) {
    struct Case {
        const char* name;
        char separator;
        const char* field;
    };
    const Case cases[] = {
        {"Zvezda 1", '.', "Zvezda 1"},
        {"A,B", '.', "\"A,B\""},
        {"A,B", ',', "A,B"},
        {"A;B", ',', "\"A;B\""},
        {"A;B", '.', "A;B"},
        {"\"", '.', "\"\"\"\""},
        {"", '.', ""},
        {" Luna ", '.', " Luna "},
        // What a spreadsheet would run as a formula stays a text.
        {"=1+1", '.', "'=1+1"},
        {"+1", '.', "'+1"},
        {"-Alfa", '.', "'-Alfa"},
        {"@SUM(A1)", '.', "'@SUM(A1)"},
        {"\tTab", '.', "'\tTab"},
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
        EXPECT_EQ(sink.text,
                  std::string("0") + s + "1" + s + c.field + s + "0" + s + "0" + s + "0" + s + "0\r\n");
    }
}

// With elements: the heaviest body has neither distance nor orbit; a body on an ellipse has both; one faster
// than escape has a distance and no orbit; no period is measured before a step.
TEST(TrajectoryTableTest, ElementsFollowEachRow) {
    BodyTable table;
    for (const int body : {1, 2, 3}) {
        table.SetCell(body, NameRow, "T" + std::to_string(body));
    }
    // The Sun at rest; a comet 150 to the right moving up at 15 per 32 steps; another 300 to the left moving
    // down at 40 (escape there is sqrt(2 G 2000 / 300) = 29.8).
    const SimulationState state =
        PreparedState({{0, 0, 0, 0, 2000}, {150, 0, 0, 15, 1}, {-300, 0, 0, -40, 0}});
    const Measurements measurements(state);
    StringSink sink;
    TrajectoryTable trajectory(sink, table, 3, ',', &measurements);
    trajectory.WriteHeader();
    trajectory.WriteStartRows(state);
    const auto lines = [&] {
        std::vector<std::vector<std::string>> split;
        for (std::size_t at = 0; at < sink.text.size();) {
            const std::size_t end = sink.text.find("\r\n", at);
            split.push_back(Fields(sink.text.substr(at, end - at), ';'));
            at = end + 2;
        }
        return split;
    }();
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

} // namespace
} // namespace nebulor
