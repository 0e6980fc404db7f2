#include "app/FileListColumns.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLocale>

namespace nebulor {

namespace {

constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

} // namespace

QString FileListColumns::SizeText(qint64 bytes) {
    // Below this QLocale writes a plain count, with one form of the word for every number.
    constexpr qint64 Kibibyte = 1024;
    if (bytes < Kibibyte) {
        return QCoreApplication::translate("FileListColumns", "%n byte(s)", nullptr, static_cast<int>(bytes));
    }
    return QLocale().formattedDataSize(bytes);
}

QString FileListColumns::DateText(const QDateTime& modified) {
    return QLocale().toString(modified, QLocale::ShortFormat);
}

QVariant FileListColumns::data(const QModelIndex& index, int role) const {
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Folders show no size, and what Qt has not read yet shows nothing.
    if (role != Qt::DisplayRole || files == nullptr || shown.toString().isEmpty()) {
        return shown;
    }
    if (index.column() == SizeColumn) {
        return SizeText(files->size(mapToSource(index)));
    }
    if (index.column() == DateColumn) {
        return DateText(files->lastModified(mapToSource(index)));
    }
    return shown;
}

} // namespace nebulor
