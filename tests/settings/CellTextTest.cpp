/*
 * Checks the mapping between cell bytes and shown text. CellText reads bytes by code page 1250, as
 * the caron letters show, and CellBytes maps them back, giving no value for CR or LF.
 * ShownCellText limits what the grid shows.
 */
#include "settings/CellText.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(CellTextTest, EveryByteButALineBreakSurvivesTheEditor) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const std::string byte(1, static_cast<char>(value));
        const auto back = CellBytes(CellText(byte));
        if (value == '\n' || value == '\r') {
            EXPECT_FALSE(back.has_value());
        } else {
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, byte);
        }
    }
    // Letters the program's language needs, against the code page's own numbers.
    EXPECT_EQ(CellText("\x8A\x9A\xC8\xE8\x8E\x9E"), QStringLiteral("ŠšČčŽž"));
}

TEST(CellTextTest, GridShowsAtMostAThousandCharactersOfACell) {
    const std::string thousand = std::string(999, 'a') + "\x8A";
    const QString shown = QString(999, QChar(u'a')) + QStringLiteral("Š");
    EXPECT_EQ(ShownCellText(thousand), shown);
    // 1000 characters show whole; with a 1001st the text is cut at 1000 and an ellipsis follows,
    // however much comes after.
    EXPECT_EQ(ShownCellText(thousand + "b"), shown + QStringLiteral("…"));
    EXPECT_EQ(ShownCellText(thousand + std::string(50'000'000, 'b')), shown + QStringLiteral("…"));
}

} // namespace
} // namespace nebulor
