#pragma once

// The program's one codec for file names that are not UTF-8 (files/FileNameCodec.h), with Qt's text: what
// the file dialogs list and the command line reads, leading back to exactly the file's bytes. Qt draws an
// escape as it draws any character it cannot decode.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace nebulor {

// A name or path in the file system's bytes as text, each byte outside UTF-8 escaped.
QString FileNameText(std::string_view bytes);
// The bytes a name or path stands for: UTF-8, and the byte of each escape.
std::string FileNameBytes(QStringView text);

} // namespace nebulor
