#include "files/FileNameCodec.h"

namespace nebulor {

namespace {

constexpr char16_t EscapeBase = 0xDC00;
// Bytes below 0x80 are always UTF-8 on their own, so only these are ever escaped.
constexpr char16_t FirstEscape = EscapeBase + 0x80;
constexpr char16_t LastEscape = EscapeBase + 0xFF;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length of the UTF-8 sequence at the start of bytes, 0 when none starts there: shortest form only,
// no surrogates, nothing beyond U+10FFFF, which is what Qt accepts in a name. codePoint gets its value.
std::size_t Utf8Sequence(std::string_view bytes, char32_t& codePoint) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const auto continues = [&](std::size_t at, unsigned char low, unsigned char high) {
        return at < bytes.size() && byte(at) >= low && byte(at) <= high;
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = continues(1, 0x80, 0xBF) ? 2 : 0;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        length = continues(1, low, high) && continues(2, 0x80, 0xBF) ? 3 : 0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
        length = continues(1, low, high) && continues(2, 0x80, 0xBF) && continues(3, 0x80, 0xBF) ? 4 : 0;
    }
    if (length > 0) {
        constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        codePoint = lead & LeadBits[length];
        for (std::size_t at = 1; at < length; ++at) {
            codePoint = (codePoint << 6) | (byte(at) & 0x3F);
        }
    }
    return length;
}

void AppendUtf8(std::string& bytes, char32_t codePoint) {
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::u16string DecodeFileName(std::string_view bytes) {
    // Decoded here rather than by a UTF-8 decoder, which would drop a byte order mark at the start.
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8Sequence(bytes, codePoint);
        if (length == 0) {
            text += static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
            continue;
        }
        if (codePoint < 0x10000) {
            text += static_cast<char16_t>(codePoint);
        } else {
            text += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string EncodeFileName(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char32_t unit = text[at];
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            // A pair: one character beyond the first plane, also where its second half could be an escape.
            AppendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00));
            ++at;
        } else if (unit >= FirstEscape && unit <= LastEscape) {
            bytes += static_cast<char>(unit - EscapeBase);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            bytes += '?';
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

} // namespace nebulor
