#include "app/FileSizeColumn.h"

#include <QFileSystemModel>
#include <QLocale>

namespace nebulor {

QVariant FileSizeColumn::data(const QModelIndex& index, int role) const {
    constexpr int SizeColumn = 1;
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Folders show no size.
    if (role != Qt::DisplayRole || index.column() != SizeColumn || files == nullptr ||
        shown.toString().isEmpty()) {
        return shown;
    }
    return QLocale().formattedDataSize(files->size(mapToSource(index)));
}

} // namespace nebulor
