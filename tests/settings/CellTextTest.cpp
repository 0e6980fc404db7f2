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

} // namespace
} // namespace nebulor
