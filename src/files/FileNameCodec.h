#pragma once

// File names that are not UTF-8 (a "č" of Latin-2 or code page 1250, from an old disk or archive) as text.
// Every byte that is not part of UTF-8 stands as the lone surrogate U+DC00 + byte: no UTF-8 name decodes to
// one, so the text leads back to exactly the name's bytes. The file dialogs show such names this way and the
// command line reads its arguments this way, so that a name is never guessed from a lossy decoding.

#include <string>
#include <string_view>

namespace nebulor {

// A name or path in the file system's bytes as UTF-16 text, each byte outside UTF-8 escaped as above. UTF-8
// is taken in its shortest form only, without surrogates and nothing beyond U+10FFFF, as Qt takes it.
std::u16string DecodeFileName(std::string_view bytes);

// The bytes a text stands for: UTF-8, and the byte of each escape. A lone surrogate that is no escape (no
// name decodes to one) gives "?", as Qt's UTF-8 encoder gives it.
std::string EncodeFileName(std::u16string_view text);

} // namespace nebulor
