#pragma once

#include <QIdentityProxyModel>

namespace nebulor {

// The file dialogs' Size column in the program's language (QLocale's default). Qt writes sizes with the
// units of the user's region ("59 bytes"), and no catalogue reaches them.
class FileSizeColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Bytes in words with the number's own plural ("59 bajtov"); from a kibibyte on, with the units of the
    // program's language ("1,5 KiB").
    static QString SizeText(qint64 bytes);

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace nebulor
