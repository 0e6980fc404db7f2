#include "files/FileNameCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace nebulor {
namespace {

// Prints a text's UTF-16 units, so that a failure shows which escape went wrong.
std::string Units(const std::u16string& text) {
    std::string shown;
    for (const char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(unit));
        shown += hex;
    }
    return shown;
}

TEST(FileNameCodecTest, UnitsOfUtf8AreTheCharactersAndEveryOtherByteAnEscape) {
    struct Case {
        const char* bytes;
        std::u16string text;
    };
    // Worked by hand from the UTF-8 and UTF-16 tables: U+1F30D is D83C DF0D, E8 B9 BE is U+8E7E.
    const Case cases[] = {
        {"plain.nbl", u"plain.nbl"},
        {"\xC4\x8D", u"\u010D"},                           // UTF-8 č
        {"zvezde-\xE8.nbl", u"zvezde-\xDCE8.nbl"},         // Latin-2 č
        {"\xE8\xB9\xBE", u"\x8E7E"},                       // Latin-2 čšž that pass for UTF-8
        {"\xF0\x9F\x8C\x8D", u"\xD83C\xDF0D"},             // four bytes: a pair
        {"\xEF\xBB\xBF\x62om", u"\uFEFFbom"},              // a byte order mark stays
        {"\xEF\xBF\xBF", u"\xFFFF"},                       // a non-character is UTF-8
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                     // overlong "/"
        {"\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},           // overlong in three bytes
        {"\xED\xB3\xA8", u"\xDCED\xDCB3\xDCA8"},           // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"}, // above U+10FFFF
        {"a\xC4", u"a\xDCC4"},                             // cut short
        {"\xC4\x8D\x80", u"\u010D\xDC80"},                 // a stray continuation after č
        {"\x80\xFF", u"\xDC80\xDCFF"},
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::u16string text = DecodeFileName(c.bytes);
        EXPECT_EQ(Units(text), Units(c.text));
        EXPECT_EQ(EncodeFileName(text), c.bytes);
    }
}

TEST(FileNameCodecTest, TextThatNoNameDecodesToEncodesAsQtEncodesIt) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\xD800"
         u"a",
         "?a"},                                // a high surrogate alone
        {u"\xDC41", "?"},                      // a low one below the escapes
        {u"a\xDBFF", "a?"},                    // a high one at the end
        {u"\xD800\xDC80", "\xF0\x90\x82\x80"}, // a pair, though its second half could be an escape
        {u"\xDCFF\xD83C\xDF0D", "\xFF\xF0\x9F\x8C\x8D"},
        {u"\u00E8\u20AC", "\xC3\xA8\xE2\x82\xAC"}, // è €
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(Units(text));
        EXPECT_EQ(EncodeFileName(text), bytes);
    }
}

} // namespace
} // namespace nebulor
