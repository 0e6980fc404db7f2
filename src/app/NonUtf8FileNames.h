#pragma once

// Files whose names are not UTF-8 (a "č" of Latin-2 or code page 1250, from an old disk or archive) in
// the file dialogs. Qt drops every name it cannot decode as UTF-8 from its listing and reads paths as
// UTF-8, so such a file could be neither seen nor chosen there. Here a name is text in which every byte
// that is not part of UTF-8 stands as the lone surrogate U+DC00 + byte: no UTF-8 name decodes to one, so
// the text leads back to exactly the file's bytes, and Qt draws it as it draws any undecodable character.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

class QAbstractProxyModel;
class QFileDialog;

namespace nebulor {

// A name or path in the file system's bytes as text, each byte outside UTF-8 escaped as above.
QString FileNameText(std::string_view bytes);
// The bytes a name or path stands for: UTF-8, and the byte of each escape.
std::string FileNameBytes(QStringView text);

// Lets dialog list such files beside the others, in each folder after them, and choose one of them as it
// chooses any file, by a click and Open or Save, a double click or Enter; the chosen path then holds the
// escapes (FileNameBytes gives the file). The rows that Qt lists show as shown (an identity proxy of the
// dialog's model, which this takes over) has them. Call once the dialog's options are set.
void ListNonUtf8FileNames(QFileDialog& dialog, QAbstractProxyModel* shown);

} // namespace nebulor
