#pragma once

// The body table and scene files hold text as bytes of code page 1250; the windows show Unicode.

#include <optional>
#include <string>
#include <string_view>

namespace nebulor {

// Bytes 81, 83, 88, 90 and 98, which the code page leaves unassigned, map to the C1 controls of the
// same number, so that every byte value survives a round trip through the grid.
char32_t Cp1250ToUnicode(unsigned char byte);

// Empty for a character that the code page cannot hold.
std::optional<unsigned char> UnicodeToCp1250(char32_t character);

std::string Cp1250ToUtf8(std::string_view bytes);

} // namespace nebulor
