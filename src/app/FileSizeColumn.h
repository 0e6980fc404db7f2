#pragma once

#include <QIdentityProxyModel>

namespace nebulor {

// The file dialogs' Size column in the program's language (QLocale's default). Qt writes sizes with the
// units of the user's region ("59 bytes"), and no catalogue reaches them.
class FileSizeColumn : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace nebulor
