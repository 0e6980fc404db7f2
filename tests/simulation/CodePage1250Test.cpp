#include "simulation/CodePage1250.h"

#include <gtest/gtest.h>

namespace nebulor {
namespace {

TEST(CodePage1250Test, KnownCharacters) {
    const struct {
        unsigned char byte;
        char32_t unicode;
    } cases[] = {
        {0x00, 0x0000},
        {0x41, 0x0041},
        {0x7F, 0x007F},
        {0x80, 0x20AC}, // euro sign
        {0x8A, 0x0160}, // S caron
        {0x9A, 0x0161},
        {0x8E, 0x017D},
        {0x9E, 0x017E},
        {0xC8, 0x010C},
        {0xE8, 0x010D},
        {0xA0, 0x00A0},
        {0xA3, 0x0141},
        {0xB9, 0x0105},
        {0xD0, 0x0110},
        {0xE6, 0x0107},
        {0xF0, 0x0111},
        {0xFF, 0x02D9}, // dot above
        // Unassigned in the code page: the C1 control of the same number.
        {0x81, 0x0081},
        {0x83, 0x0083},
        {0x88, 0x0088},
        {0x90, 0x0090},
        {0x98, 0x0098},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1250ToUnicode(c.byte), c.unicode);
        EXPECT_EQ(UnicodeToCp1250(c.unicode), c.byte);
    }
}

TEST(CodePage1250Test, EveryByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(UnicodeToCp1250(Cp1250ToUnicode(static_cast<unsigned char>(byte))), byte);
    }
}

TEST(CodePage1250Test, CharactersOutsideTheCodePage) {
    // a grave, the Cyrillic A, a C1 control the code page assigns elsewhere, an emoji
    for (const char32_t c : {char32_t{0xE0}, char32_t{0x0410}, char32_t{0x0080}, char32_t{0x1F600}}) {
        SCOPED_TRACE(static_cast<uint32_t>(c));
        EXPECT_FALSE(UnicodeToCp1250(c).has_value());
    }
}

TEST(CodePage1250Test, Utf8OfOneTwoAndThreeByteCharacters) {
    EXPECT_EQ(Cp1250ToUtf8("A\x8A\x80 \x9E"), "A\xC5\xA0\xE2\x82\xAC \xC5\xBE");
    EXPECT_EQ(Cp1250ToUtf8(std::string_view("\0\xA0", 2)), std::string("\0\xC2\xA0", 3));
    EXPECT_EQ(Cp1250ToUtf8(""), "");
}

} // namespace
} // namespace nebulor
