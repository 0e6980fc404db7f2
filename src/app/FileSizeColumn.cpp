#include "app/FileSizeColumn.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLocale>

namespace nebulor {

QString FileSizeColumn::SizeText(qint64 bytes) {
    // Below this QLocale writes a plain count, with one form of the word for every number.
    constexpr qint64 Kibibyte = 1024;
    if (bytes < Kibibyte) {
        return QCoreApplication::translate("FileSizeColumn", "%n byte(s)", nullptr, static_cast<int>(bytes));
    }
    return QLocale().formattedDataSize(bytes);
}

QVariant FileSizeColumn::data(const QModelIndex& index, int role) const {
    constexpr int SizeColumn = 1;
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Folders show no size.
    if (role != Qt::DisplayRole || index.column() != SizeColumn || files == nullptr ||
        shown.toString().isEmpty()) {
        return shown;
    }
    return SizeText(files->size(mapToSource(index)));
}

} // namespace nebulor
