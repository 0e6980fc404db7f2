#pragma once

#include <QDateTime>
#include <QIdentityProxyModel>

namespace nebulor {

// The file dialogs' Size and Date Modified columns in the program's language (QLocale's default). Qt writes
// them in the user's region's ("59 bytes", "15 Dec 2026"), which no catalogue reaches.
class FileListColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Bytes in words with the number's own plural ("59 bajtov"); from a kibibyte on, with the units of the
    // program's language ("1,5 KiB").
    static QString SizeText(qint64 bytes);
    static QString DateText(const QDateTime& modified);

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace nebulor
