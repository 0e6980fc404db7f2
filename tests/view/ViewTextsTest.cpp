// What the teaching view says: the halt, the scale and the time, in Slovenian.

#include "view/ViewTexts.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

// Builds a ClosePairs from body numbers alone, with both positions left at their defaults, because
// the texts tested here read only the numbers.
ClosePairs Pairs(std::initializer_list<std::pair<int, int>> bodies) {
    ClosePairs pairs;
    for (const auto& [first, second] : bodies) {
        pairs.Add({first, second, {}, {}});
    }
    return pairs;
}

TEST(ViewTextsTest, TheHaltLineNamesThePairsAndTheStepAsTheRunWithoutAWindowDoes) {
    // The third name is only spaces, so body 3 appears as a bare "3" with no name in brackets.
    // Names are indexed from body 1, so body 4 takes "Luna".
    const QStringList names{QStringLiteral("Sonce"), QStringLiteral("Zemlja"), QStringLiteral("  "),
                            QStringLiteral("Luna")};
    EXPECT_EQ(
        HaltLine(names, Pairs({{2, 4}}), 606),
        QStringLiteral("Tek se je v koraku 606 ustavil ob bližnjem srečanju teles 2 (Zemlja) in 4 (Luna)."));
    EXPECT_EQ(
        HaltLine(names, Pairs({{1, 3}, {2, 4}}), 1),
        QStringLiteral("Tek se je v koraku 1 ustavil ob bližnjem srečanju teles 1 (Sonce) in 3 ter teles "
                       "2 (Zemlja) in 4 (Luna)."));
    // Twelve pairs, no names and a step beyond the 32-bit range. The line lists ten pairs joined
    // by " ter ", the last being 1 and 11, and gives the remaining two as "še 2 para".
    std::initializer_list<std::pair<int, int>> twelve = {{1, 2}, {1, 3}, {1, 4},  {1, 5},  {1, 6},  {1, 7},
                                                         {1, 8}, {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}};
    const QString many = HaltLine({}, Pairs(twelve), 12345678901);
    EXPECT_TRUE(
        many.startsWith(QStringLiteral("Tek se je v koraku 12345678901 ustavil ob bližnjem srečanju teles "
                                       "1 in 2 ter teles 1 in 3 ter ")));
    EXPECT_TRUE(many.endsWith(QStringLiteral(" ter teles 1 in 11 ter še 2 para."))) << many.toStdString();
}

TEST(ViewTextsTest, TheScaleIsOneTwoOrFiveTimesAPowerOfTenAndNoLongerThanAsked) {
    struct Case {
        double zoom;
        double longest;
        double length;
    };
    // The pixel width of the result, length × zoom, must not exceed the longest allowed. At zoom 1
    // with 99 pixels allowed, 100 would be 100 pixels, so it falls to 50. At zoom 256, 0.5 is 128
    // pixels, while 1 would be 256.
    const Case cases[] = {
        {1.0, 150.0, 100.0},    {1.0, 100.0, 100.0}, {1.0, 99.0, 50.0},   {3.0, 150.0, 50.0},
        {0.01, 150.0, 10000.0}, {256.0, 150.0, 0.5}, {0.3, 240.0, 500.0}, {1.0 / 65536, 60.0, 2000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", at most " << c.longest);
        EXPECT_DOUBLE_EQ(ScaleLength(c.zoom, c.longest), c.length);
    }
}

TEST(ViewTextsTest, LengthsTakeTheFormTheirNumberAsks) {
    struct Case {
        double length;
        const char* words;
    };
    // The word form follows the number: 1 and 101 take "enota"; 2 and 102 take "enoti"; 103 and
    // 104 take "enote"; 5, 10, 20 and 2000000 take "enot". The fractions 0.5 and 0.2 take "enote"
    // and use the decimal sign passed in.
    const Case cases[] = {
        {1, "1 enota"},     {2, "2 enoti"},
        {5, "5 enot"},      {10, "10 enot"},
        {20, "20 enot"},    {101, "101 enota"},
        {102, "102 enoti"}, {103, "103 enote"},
        {104, "104 enote"}, {2000000, "2000000 enot"},
        {0.5, "0,5 enote"}, {0.2, "0,2 enote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(LengthInWords(c.length, u','), QString::fromUtf8(c.words));
    }
    EXPECT_EQ(LengthInWords(0.5, u'.'), QStringLiteral("0.5 enote"));
}

TEST(ViewTextsTest, TheStepAndTheTimeInTheTablesUnitOfThirtyTwoSteps) {
    EXPECT_EQ(StepLine(0), QStringLiteral("Korak 0"));
    EXPECT_EQ(StepLine(812), QStringLiteral("Korak 812"));
    // Time is steps divided by 32, shown to two places. For example, 48 / 32 = 1.50, and 1000000 /
    // 32 = 31250.00.
    EXPECT_EQ(TimeLine(48, u','), QStringLiteral("Čas 1,50 × 32 korakov"));
    EXPECT_EQ(TimeLine(1000000, u'.'), QStringLiteral("Čas 31250.00 × 32 korakov"));
    // 1/32 is 0.03125: shown to two places.
    EXPECT_EQ(TimeLine(1, u','), QStringLiteral("Čas 0,03 × 32 korakov"));
}

TEST(ViewTextsTest, ABodyInWordsIsItsNumberWithItsNameWhenItHasOne) {
    // A name is trimmed, so " Sonce " shows as "Sonce". An empty name, or a body past the end of
    // the list (3 here), gives only the number.
    const QStringList names{QStringLiteral(" Sonce "), QString()};
    EXPECT_EQ(BodyInWords(names, 1), QStringLiteral("1 (Sonce)"));
    EXPECT_EQ(BodyInWords(names, 2), QStringLiteral("2"));
    EXPECT_EQ(BodyInWords(names, 3), QStringLiteral("3"));
}

} // namespace
} // namespace nebulor
