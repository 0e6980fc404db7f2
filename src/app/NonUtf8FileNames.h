#pragma once

// Files whose names are not UTF-8 in the file dialogs. Qt drops every name it cannot decode as UTF-8 from
// its listing and reads paths as UTF-8, so such a file could be neither seen nor chosen there. Here each is
// listed under its name as FileNameText gives it, which leads back to exactly the file's bytes.

class QAbstractProxyModel;
class QFileDialog;

namespace nebulor {

// Lets dialog list such files beside the others, in each folder after them, and choose one of them as it
// chooses any file, by a click and Open or Save, a double click or Enter; the chosen path then holds the
// escapes (FileNameBytes gives the file). The rows that Qt lists show as shown (an identity proxy of the
// dialog's model, which this takes over) has them. Call once the dialog's options are set.
void ListNonUtf8FileNames(QFileDialog& dialog, QAbstractProxyModel* shown);

} // namespace nebulor
