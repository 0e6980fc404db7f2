/*
 * Lays extra rows over a QFileSystemModel. Each time the file system model reports a folder
 * loaded, Rescan reads that folder with POSIX calls, keeps the regular files and folders whose
 * names are not valid UTF-8, and appends those the filters pass after the model's own rows. A
 * proxy index of a source row carries the source's row, column and internal pointer unchanged,
 * while an added row's index carries its Entry's address; entries_ tells the two apart, so EntryAt
 * decides every method's path. Source signals are forwarded with their parents mapped and their
 * row numbers kept, which holds because added rows always follow all source rows. Source rows take
 * their data from shown_, added rows from their Entry.
 */
#include "app/NonUtf8FileNames.h"

#include "app/FileListColumns.h"
#include "app/FileNameText.h"

#include <QByteArrayView>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nebulor {

namespace {

// As Qt's own file icon provider names the type of a file.
QString TypeOf(const QString& name, int folder, const char* bytes) {
    QByteArray start;
    // Opens the file relative to the folder's descriptor, without blocking and without taking a
    // terminal, so the MIME database can sniff its first bytes as well as match its name.
    const int file = openat(folder, bytes, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file >= 0) {
        constexpr qsizetype SniffedBytes = 16 * 1024; // as much as Qt's type detection looks at
        start.resize(SniffedBytes);
        const ssize_t read = ::read(file, start.data(), static_cast<std::size_t>(start.size()));
        // A failed read (-1) or an empty file leaves no bytes, and the type then comes from the
        // name alone.
        start.resize(read > 0 ? read : 0);
        close(file);
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(name, start);
    // The human-readable description is preferred; a type without one shows its MIME name.
    return type.comment().isEmpty() ? type.name() : type.comment();
}

// The file system model's column order; data() answers for added rows by these numbers.
enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn };

} // namespace

NonUtf8FileNames::NonUtf8FileNames(QAbstractProxyModel* shown, QObject* parent)
    : QAbstractProxyModel(parent), shown_(shown) {
    // Reparenting makes this model the owner of shown_, so it is deleted along with this model.
    shown_->setParent(this);
}

QFileSystemModel* NonUtf8FileNames::Files() const {
    // Every source set through setSourceModel is treated as a QFileSystemModel by this cast.
    return static_cast<QFileSystemModel*>(sourceModel());
}

const NonUtf8FileNames::Entry* NonUtf8FileNames::EntryAt(const QModelIndex& index) const {
    // The internal pointer is looked up in entries_ rather than trusted, so an index of another
    // model, a source row or an entry already forgotten yields nullptr.
    return index.isValid() && index.model() == this && entries_.contains(index.internalPointer())
               ? static_cast<const Entry*>(index.internalPointer())
               : nullptr;
}

bool NonUtf8FileNames::IsAddedFolder(const QModelIndex& index) const {
    const Entry* entry = EntryAt(index);
    return entry != nullptr && entry->IsFolder;
}

NonUtf8FileNames::Folder* NonUtf8FileNames::FolderOf(const QModelIndex& source) const {
    // The invisible root has no folder record, so there are no added rows at the top level.
    if (!source.isValid()) {
        return nullptr;
    }
    // Folder records are keyed by the internal pointer the file system model gives the folder's
    // index, the same key Rescan stores them under.
    const auto found = folders_.find(source.internalPointer());
    return found != folders_.end() ? found->second.get() : nullptr;
}

int NonUtf8FileNames::SourceRows(const QModelIndex& proxyParent) const {
    // The number of source rows in the folder: the first added row's number.
    return sourceModel()->rowCount(mapToSource(proxyParent));
}

QModelIndex NonUtf8FileNames::mapToSource(const QModelIndex& proxyIndex) const {
    // An added row, like the root, has no counterpart in the source and maps to an invalid index,
    // so nothing done through the file system model can reach it.
    if (!proxyIndex.isValid() || EntryAt(proxyIndex) != nullptr) {
        return {};
    }
    // Proxy and source indexes share row, column and internal pointer, so mapping is a plain copy
    // in both directions.
    return createSourceIndex(proxyIndex.row(), proxyIndex.column(), proxyIndex.internalPointer());
}

QModelIndex NonUtf8FileNames::mapFromSource(const QModelIndex& sourceIndex) const {
    return sourceIndex.isValid()
               ? createIndex(sourceIndex.row(), sourceIndex.column(), sourceIndex.internalPointer())
               : QModelIndex();
}

QModelIndex NonUtf8FileNames::sibling(int row, int column, const QModelIndex& index) const {
    // Goes through index() so that a sibling among the added rows resolves to its Entry.
    return this->index(row, column, parent(index));
}

int NonUtf8FileNames::columnCount(const QModelIndex& parent) const {
    // Added rows and columns other than the first hold no children, hence no columns.
    return EntryAt(parent) != nullptr || parent.column() > 0 ? 0 : sourceModel()->columnCount();
}

// An added folder has no rows here: the dialog shows what it holds as a folder of its own (FileDialog).
bool NonUtf8FileNames::hasChildren(const QModelIndex& parent) const {
    // Because rowCount counts added rows, a folder holding only non-UTF-8 names still reports
    // children.
    return EntryAt(parent) == nullptr && rowCount(parent) > 0;
}

bool NonUtf8FileNames::canFetchMore(const QModelIndex& parent) const {
    // Loading belongs to the source alone; once it finishes, directoryLoaded triggers Rescan,
    // which adds the rows here.
    return EntryAt(parent) == nullptr && sourceModel()->canFetchMore(mapToSource(parent));
}

void NonUtf8FileNames::fetchMore(const QModelIndex& parent) {
    if (EntryAt(parent) == nullptr) {
        sourceModel()->fetchMore(mapToSource(parent));
    }
}

QModelIndex NonUtf8FileNames::buddy(const QModelIndex& index) const {
    // An added row is its own buddy; the base class maps through the source, where such a row does
    // not exist.
    return EntryAt(index) != nullptr ? index : QAbstractProxyModel::buddy(index);
}

QVariant NonUtf8FileNames::headerData(int section, Qt::Orientation orientation, int role) const {
    // Headers come from shown_, so both kinds of rows sit under the same column titles.
    return shown_->headerData(section, orientation, role);
}

void NonUtf8FileNames::setSourceModel(QAbstractItemModel* source) {
    // Every record is dropped and rebuilt from scratch, since records are keyed by the old
    // source's node pointers.
    beginResetModel();
    if (sourceModel() != nullptr) {
        disconnect(sourceModel(), nullptr, this, nullptr);
    }
    folders_.clear();
    entries_.clear();
    // shown_ is pointed at the same source, so the source indexes mapped here are the ones it
    // answers data() for.
    shown_->setSourceModel(source);
    QAbstractProxyModel::setSourceModel(source);
    // The rows Qt lists keep their numbers: the added ones follow them in each folder.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // Source rows map one to one, so their changes reach views unaltered; added rows
                // report their own changes in Rescan.
                emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Added rows follow all source rows, so the source's row numbers hold in the
                // proxy: with 3 source rows and 2 added (rows 3 and 4), inserting at row 1 makes
                // the added ones rows 4 and 5, as the new count implies.
                beginInsertRows(mapFromSource(parent), first, last);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginRemoveRows(mapFromSource(parent), first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        // Runs after the removal ends, when the persistent source indexes of removed folders have
        // already turned invalid.
        ForgetRemovedFolders();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex& from, int first, int last, const QModelIndex& to, int row) {
                beginMoveRows(mapFromSource(from), first, last, mapFromSource(to), row);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginInsertColumns(mapFromSource(parent), first, last);
            });
    connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
    connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginRemoveColumns(mapFromSource(parent), first, last);
            });
    connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &NonUtf8FileNames::LayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::layoutChanged, this, &NonUtf8FileNames::LayoutChanged);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        // A source reset invalidates every node pointer the records are keyed by, so all records
        // go; they are rebuilt as directoryLoaded reports folders again.
        folders_.clear();
        entries_.clear();
        endResetModel();
    });
    // Qt has just listed a folder, so it lies in the system's caches: reading it again costs little.
    connect(Files(), &QFileSystemModel::directoryLoaded, this, &NonUtf8FileNames::Rescan);
    endResetModel();
}

QModelIndex NonUtf8FileNames::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount(parent)) {
        return {};
    }
    const QModelIndex sourceParent = mapToSource(parent);
    const int sourceRows = sourceModel()->rowCount(sourceParent);
    // Rows below the source's count are the source's; from it onward they index folder->Shown, so
    // with 5 source rows, row 6 is Shown[1].
    if (row < sourceRows) {
        return mapFromSource(sourceModel()->index(row, column, sourceParent));
    }
    const Folder* folder = FolderOf(sourceParent);
    const auto added = static_cast<std::size_t>(row - sourceRows);
    // A folder never rescanned has no record, and so no added rows.
    if (folder == nullptr || added >= folder->Shown.size()) {
        return {};
    }
    // The Entry's address becomes the internal pointer, which EntryAt later recognises through
    // entries_.
    return createIndex(row, column, folder->Shown[added]);
}

QModelIndex NonUtf8FileNames::parent(const QModelIndex& child) const {
    if (const Entry* entry = EntryAt(child)) {
        // An added row's parent is its folder, reached through the folder's persistent source
        // index.
        return mapFromSource(entry->In->Source);
    }
    return mapFromSource(sourceModel()->parent(mapToSource(child)));
}

int NonUtf8FileNames::rowCount(const QModelIndex& parent) const {
    // Added rows and columns other than the first hold no children.
    if (EntryAt(parent) != nullptr || parent.column() > 0) {
        return 0;
    }
    const QModelIndex sourceParent = mapToSource(parent);
    const Folder* folder = FolderOf(sourceParent);
    return sourceModel()->rowCount(sourceParent) +
           (folder != nullptr ? static_cast<int>(folder->Shown.size()) : 0);
}

// Gives -1 for an entry the filters now hide; otherwise its place in Shown offset by the folder's
// source rows, so the third shown entry after 10 source rows is row 12.
int NonUtf8FileNames::AddedRowOf(const Entry& entry) const {
    const auto& shown = entry.In->Shown;
    const auto at = std::find(shown.begin(), shown.end(), &entry);
    if (at == shown.end()) {
        return -1;
    }
    return sourceModel()->rowCount(entry.In->Source) + static_cast<int>(at - shown.begin());
}

QVariant NonUtf8FileNames::data(const QModelIndex& index, int role) const {
    const Entry* entry = EntryAt(index);
    if (entry == nullptr) {
        // Source rows are answered by shown_, so they look exactly as the identity proxy would
        // show them.
        return shown_->data(shown_->mapFromSource(mapToSource(index)), role);
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn:
            return entry->Name;
        case SizeColumn:
            // In the program's language, as the dialogs show every size and date; none for a folder.
            return entry->IsFolder ? QString() : FileListColumns::SizeText(entry->Size);
        case TypeColumn:
            return entry->Type;
        case ModifiedColumn:
            return FileListColumns::DateText(entry->Modified);
        default:
            return {};
        }
    case Qt::DecorationRole:
        // A generic folder or file icon from the model's provider, chosen by kind alone.
        if (index.column() == NameColumn && Files()->iconProvider() != nullptr) {
            return Files()->iconProvider()->icon(entry->IsFolder ? QAbstractFileIconProvider::Folder
                                                                 : QAbstractFileIconProvider::File);
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    case QFileSystemModel::FileNameRole:
        return entry->Name;
    case QFileSystemModel::FilePathRole:
        // Joins the folder's path and the shown name with exactly one slash, so a folder of "/"
        // gives "/" followed by the name; the name is FileNameText's text, not the raw bytes.
        return entry->In->Path + (entry->In->Path.endsWith(u'/') ? QString() : QStringLiteral("/")) +
               entry->Name;
    default:
        return {};
    }
}

Qt::ItemFlags NonUtf8FileNames::flags(const QModelIndex& index) const {
    const Entry* entry = EntryAt(index);
    if (entry == nullptr) {
        return QAbstractProxyModel::flags(index);
    }
    // Neither dragged nor renamed: only chosen.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A name the name filters reject gets this far only when the model disables rather than hides
    // such names; its row then shows but cannot be chosen.
    if (PassesNameFilters(*entry)) {
        flags |= Qt::ItemIsEnabled;
    }
    return flags;
}

// The file system model's own rule, read from its settings: its name filters, as QDir matches them, pass a
// folder wherever it lists all folders.
bool NonUtf8FileNames::PassesNameFilters(const Entry& entry) const {
    const QDir::Filters filter = Files()->filter();
    const QStringList patterns = Files()->nameFilters();
    // An empty pattern list passes every entry.
    if ((entry.IsFolder && filter.testFlag(QDir::AllDirs)) || patterns.isEmpty()) {
        return true;
    }
    if (!filter.testFlag(QDir::CaseSensitive)) {
        // Without CaseSensitive, QDir::match compares ignoring case; otherwise each pattern
        // becomes a case-sensitive wildcard expression. Both match against Readable, which
        // patterns can take.
        return QDir::match(patterns, entry.Readable);
    }
    return std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
        return QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(entry.Readable).hasMatch();
    });
}

// Whether the entry shows at all: its kind asked for, a hidden one only when hidden ones are, and the name
// filters either hiding or disabling the rest (nameFilterDisables).
bool NonUtf8FileNames::Passes(const Entry& entry) const {
    const QDir::Filters filter = Files()->filter();
    // A folder is wanted under either Dirs or AllDirs, a file only under Files.
    const bool wanted =
        entry.IsFolder ? filter.testAnyFlags(QDir::Dirs | QDir::AllDirs) : filter.testFlag(QDir::Files);
    // A leading dot in the name counts as hidden.
    if (!wanted || (!filter.testFlag(QDir::Hidden) && entry.Name.startsWith(u'.'))) {
        return false;
    }
    // When the model disables rather than hides, a name the patterns reject still shows, and
    // flags() leaves it disabled.
    return Files()->nameFilterDisables() || PassesNameFilters(entry);
}

std::vector<NonUtf8FileNames::Entry*> NonUtf8FileNames::Filtered(const Folder& folder) const {
    std::vector<Entry*> shown;
    for (const auto& entry : folder.All) {
        // Keeps All's order, in which entries read in the same scan are folders first, then by
        // name.
        if (Passes(*entry)) {
            shown.push_back(entry.get());
        }
    }
    return shown;
}

// Regular files and folders (links followed) whose names are not UTF-8, folders first and each ordered by
// name, as Qt orders its own: Qt lists no special files without being asked to.
std::vector<std::unique_ptr<NonUtf8FileNames::Entry>> NonUtf8FileNames::ReadFolder(Folder& folder) const {
    std::vector<std::unique_ptr<Entry>> found;
    // The folder is opened by its encoded path; one that cannot be opened yields no entries, and
    // the unique_ptr closes the listing on every return.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(QFile::encodeName(folder.Path).constData()),
                                                      closedir);
    if (!listing) {
        return found;
    }
    // The listing's descriptor serves to stat each entry, to open files in TypeOf, and to give the
    // folder a path.
    const int descriptor = dirfd(listing.get());
    // What Qt calls any folder, from a path it can read to one.
    const QString folderType = Files()->iconProvider() != nullptr
                                   ? Files()->iconProvider()->type(QFileInfo(
                                         QStringLiteral("/proc/self/fd/") + QString::number(descriptor)))
                                   : QString();
    while (const dirent* item = readdir(listing.get())) {
        const std::string_view name(item->d_name);
        struct stat status {};
        // UTF-8 names, "." and ".." among them, are skipped because the file system model lists
        // them itself. fstatat with flags 0 follows links, so a link counts by its target; a
        // broken link or a special file is skipped.
        if (QByteArrayView(name).isValidUtf8() || fstatat(descriptor, item->d_name, &status, 0) != 0 ||
            !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->In = &folder;
        entry->Bytes = name;
        // Name is the text that leads back to the exact bytes; Readable decodes them as Qt would,
        // for matching, typing and sorting.
        entry->Name = FileNameText(name);
        entry->Readable = QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        entry->IsFolder = S_ISDIR(status.st_mode);
        entry->Size = status.st_size;
        // Modification time in milliseconds: 10 s and 999 999 999 ns give 10 999 ms, the
        // nanoseconds truncated.
        entry->Modified = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 +
                                                         status.st_mtim.tv_nsec / 1'000'000);
        // All folders share the one type text looked up above; each file is sniffed on its own.
        entry->Type = entry->IsFolder ? folderType : TypeOf(entry->Readable, descriptor, item->d_name);
        found.push_back(std::move(entry));
    }
    QCollator order;
    order.setNumericMode(true);
    // Folders before files, then a numeric-aware collation of the readable names, so "a2" precedes
    // "a10"; names the collator ties, as two that decode to the same replacement characters may,
    // fall back to their raw bytes, keeping the order total.
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        if (a->IsFolder != b->IsFolder) {
            return a->IsFolder;
        }
        const int compared = order.compare(a->Readable, b->Readable);
        return compared != 0 ? compared < 0 : a->Bytes < b->Bytes;
    });
    return found;
}

void NonUtf8FileNames::Rescan(const QString& path) {
    const QModelIndex source = Files()->index(path);
    // A path the file system model has no index for is ignored.
    if (!source.isValid()) {
        return;
    }
    // The record is created on a folder's first load and reused on later ones, so its entries and
    // their rows persist between scans.
    auto& slot = folders_[source.internalPointer()];
    if (!slot) {
        slot = std::make_unique<Folder>();
        slot->Source = source;
        slot->Path = path;
    }
    Folder& folder = *slot;
    auto found = ReadFolder(folder);
    const QModelIndex parent = mapFromSource(source);

    // What has gone goes row by row, so that the rows still there keep their selection.
    for (auto it = folder.All.begin(); it != folder.All.end();) {
        Entry* entry = it->get();
        const bool stays =
            std::any_of(found.begin(), found.end(), [&](const auto& e) { return e->Bytes == entry->Bytes; });
        if (stays) {
            ++it;
            continue;
        }
        // An entry the filters hid has no row to remove; it only leaves entries_ and All.
        if (const int row = AddedRowOf(*entry); row >= 0) {
            beginRemoveRows(parent, row, row);
            std::erase(folder.Shown, entry);
            endRemoveRows();
        }
        entries_.erase(entry);
        it = folder.All.erase(it);
    }
    for (auto& fresh : found) {
        const auto same = std::find_if(folder.All.begin(), folder.All.end(),
                                       [&](const auto& e) { return e->Bytes == fresh->Bytes; });
        if (same != folder.All.end()) {
            Entry& kept = **same;
            // A surviving entry is updated in place, so its row and any selection on it stay; the
            // row's whole width is reported changed.
            kept.IsFolder = fresh->IsFolder;
            kept.Size = fresh->Size;
            kept.Modified = fresh->Modified;
            kept.Type = fresh->Type;
            if (const int row = AddedRowOf(kept); row >= 0) {
                emit dataChanged(index(row, 0, parent), index(row, columnCount(parent) - 1, parent));
            }
            continue;
        }
        // A new entry goes to the end of All and, if it passes the filters, to the end of Shown,
        // so its row follows every existing added row.
        fresh->In = &folder;
        Entry* entry = fresh.get();
        entries_.insert(entry);
        folder.All.push_back(std::move(fresh));
        if (Passes(*entry)) {
            // With 4 source rows and 2 shown entries, the new row is 6.
            const int row = SourceRows(parent) + static_cast<int>(folder.Shown.size());
            beginInsertRows(parent, row, row);
            folder.Shown.push_back(entry);
            endInsertRows();
        }
    }
}

void NonUtf8FileNames::ForgetRemovedFolders() {
    // A folder's persistent source index turns invalid once the file system model removes its row;
    // such records go, and their entries leave entries_ so stale indexes stop resolving.
    std::erase_if(folders_, [this](const auto& item) {
        if (item.second->Source.isValid()) {
            return false;
        }
        for (const auto& entry : item.second->All) {
            entries_.erase(entry.get());
        }
        return true;
    });
}

QList<QPersistentModelIndex>
NonUtf8FileNames::MapParents(const QList<QPersistentModelIndex>& sourceParents) const {
    QList<QPersistentModelIndex> parents;
    for (const QPersistentModelIndex& parent : sourceParents) {
        // Each source parent becomes a persistent index in this model, for the layout signals.
        parents << QPersistentModelIndex(mapFromSource(parent));
    }
    return parents;
}

// The file system model sorts and filters its folders in a change of layout; the added rows are filtered
// again with it, and every persistent index follows its row.
void NonUtf8FileNames::LayoutAboutToBeChanged(const QList<QPersistentModelIndex>& sourceParents,
                                              QAbstractItemModel::LayoutChangeHint hint) {
    // Views are told first; then each persistent index is recorded as its Entry and column, or as
    // a persistent source index that the source itself keeps current through its change.
    emit layoutAboutToBeChanged(MapParents(sourceParents), hint);
    kept_.clear();
    for (const QModelIndex& proxy : persistentIndexList()) {
        if (const Entry* entry = EntryAt(proxy)) {
            kept_.push_back({proxy, {}, entry, proxy.column()});
        } else {
            kept_.push_back({proxy, QPersistentModelIndex(mapToSource(proxy)), nullptr, 0});
        }
    }
}

void NonUtf8FileNames::LayoutChanged(const QList<QPersistentModelIndex>& sourceParents,
                                     QAbstractItemModel::LayoutChangeHint hint) {
    for (auto& [node, folder] : folders_) {
        // The filters may have changed with the layout, so each folder's shown rows are recomputed
        // from All; an entry now hidden gets row -1 below and its persistent indexes turn invalid.
        folder->Shown = Filtered(*folder);
    }
    QModelIndexList from;
    QModelIndexList to;
    for (const Kept& kept : kept_) {
        from << kept.Proxy;
        if (kept.Added != nullptr) {
            const int row = AddedRowOf(*kept.Added);
            // createIndex takes a non-const pointer; the Entry is only stored as the index's
            // internal pointer.
            to << (row >= 0 ? createIndex(row, kept.Column, const_cast<Entry*>(kept.Added)) : QModelIndex());
        } else {
            to << mapFromSource(kept.Source);
        }
    }
    // Every persistent index recorded earlier moves to its new place before views hear the layout
    // has finished.
    changePersistentIndexList(from, to);
    kept_.clear();
    emit layoutChanged(MapParents(sourceParents), hint);
}

} // namespace nebulor
