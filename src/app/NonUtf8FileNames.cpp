#include "app/NonUtf8FileNames.h"

#include "app/FileListColumns.h"
#include "app/FileNameText.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QByteArrayView>
#include <QCollator>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nebulor {

namespace {

// As Qt's own file icon provider names the type of a file.
QString TypeOf(const QString& name, int folder, const char* bytes) {
    QByteArray start;
    const int file = openat(folder, bytes, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file >= 0) {
        constexpr qsizetype SniffedBytes = 16 * 1024; // as much as Qt's type detection looks at
        start.resize(SniffedBytes);
        const ssize_t read = ::read(file, start.data(), static_cast<std::size_t>(start.size()));
        start.resize(read > 0 ? read : 0);
        close(file);
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(name, start);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

// The model behind the dialog's views: the dialog's file system model with, after the rows of each folder
// it has loaded, one row for each file there whose name it dropped. Those rows have no counterpart in the
// file system model, so whatever the dialog does through that model (rename, delete, enter a folder)
// never reaches them, and never reaches another file in their place.
class NonUtf8FileNamesModel : public QAbstractProxyModel {
public:
    NonUtf8FileNamesModel(QAbstractProxyModel* shown, QObject* parent)
        : QAbstractProxyModel(parent), shown_(shown) {
        shown_->setParent(this);
    }

    void setSourceModel(QAbstractItemModel* source) override;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override {
        if (!proxyIndex.isValid() || EntryAt(proxyIndex) != nullptr) {
            return {};
        }
        return createSourceIndex(proxyIndex.row(), proxyIndex.column(), proxyIndex.internalPointer());
    }

    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override {
        return sourceIndex.isValid()
                   ? createIndex(sourceIndex.row(), sourceIndex.column(), sourceIndex.internalPointer())
                   : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override {
        return this->index(row, column, parent(index));
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override {
        return EntryAt(parent) != nullptr || parent.column() > 0 ? 0 : sourceModel()->columnCount();
    }
    bool hasChildren(const QModelIndex& parent = {}) const override {
        return EntryAt(parent) == nullptr && rowCount(parent) > 0;
    }
    bool canFetchMore(const QModelIndex& parent) const override {
        return EntryAt(parent) == nullptr && sourceModel()->canFetchMore(mapToSource(parent));
    }
    void fetchMore(const QModelIndex& parent) override {
        if (EntryAt(parent) == nullptr) {
            sourceModel()->fetchMore(mapToSource(parent));
        }
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex buddy(const QModelIndex& index) const override {
        return EntryAt(index) != nullptr ? index : QAbstractProxyModel::buddy(index);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        return shown_->headerData(section, orientation, role);
    }

    // Whether index is one of the rows added here.
    bool IsAdded(const QModelIndex& index) const { return EntryAt(index) != nullptr; }
    QString NameAt(const QModelIndex& index) const {
        const Entry* entry = EntryAt(index);
        return entry != nullptr ? entry->Name : QString();
    }

private:
    struct Folder;
    struct Entry {
        Folder* In;
        std::string Bytes;
        QString Name;
        // With U+FFFD for each escape, as Qt decodes it: what patterns, the type database and sorting can
        // take (a regular expression matches no text that holds a lone surrogate).
        QString Readable;
        qint64 Size = 0;
        QDateTime Modified;
        QString Type;
    };
    struct Folder {
        QPersistentModelIndex Source; // column 0 of the folder in the file system model
        QString Path;
        std::vector<std::unique_ptr<Entry>> All; // every such file there
        std::vector<Entry*> Shown;               // those the filters let through: the added rows
    };
    // A persistent index across a change of layout: a row of the file system model, or an added one.
    struct Kept {
        QModelIndex Proxy;
        QPersistentModelIndex Source;
        const Entry* Added = nullptr;
        int Column = 0;
    };

    QFileSystemModel* Files() const { return static_cast<QFileSystemModel*>(sourceModel()); }
    const Entry* EntryAt(const QModelIndex& index) const {
        return index.isValid() && index.model() == this && entries_.contains(index.internalPointer())
                   ? static_cast<const Entry*>(index.internalPointer())
                   : nullptr;
    }
    Folder* FolderOf(const QModelIndex& source) const {
        if (!source.isValid()) {
            return nullptr;
        }
        const auto found = folders_.find(source.internalPointer());
        return found != folders_.end() ? found->second.get() : nullptr;
    }
    int SourceRows(const QModelIndex& proxyParent) const {
        return sourceModel()->rowCount(mapToSource(proxyParent));
    }
    int AddedRowOf(const Entry& entry) const;
    bool MatchesNameFilters(const QString& name) const;
    bool Passes(const Entry& entry) const;
    std::vector<Entry*> Filtered(const Folder& folder) const;

    void Rescan(const QString& path);
    std::vector<std::unique_ptr<Entry>> ReadFolder(Folder& folder) const;
    void Forget(Entry* entry);
    void ForgetRemovedFolders();

    void LayoutAboutToBeChanged(const QList<QPersistentModelIndex>& sourceParents,
                                QAbstractItemModel::LayoutChangeHint hint);
    void LayoutChanged(const QList<QPersistentModelIndex>& sourceParents,
                       QAbstractItemModel::LayoutChangeHint hint);
    QList<QPersistentModelIndex> MapParents(const QList<QPersistentModelIndex>& sourceParents) const;

    QAbstractProxyModel* shown_;
    std::unordered_map<const void*, std::unique_ptr<Folder>> folders_; // by the folder's node
    std::unordered_set<const void*> entries_;
    std::vector<Kept> kept_;
};

void NonUtf8FileNamesModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    if (sourceModel() != nullptr) {
        disconnect(sourceModel(), nullptr, this, nullptr);
    }
    folders_.clear();
    entries_.clear();
    shown_->setSourceModel(source);
    QAbstractProxyModel::setSourceModel(source);
    // The rows Qt lists keep their numbers: the added ones follow them in each folder.
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginInsertRows(mapFromSource(parent), first, last);
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                beginRemoveRows(mapFromSource(parent), first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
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
            &NonUtf8FileNamesModel::LayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::layoutChanged, this, &NonUtf8FileNamesModel::LayoutChanged);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        folders_.clear();
        entries_.clear();
        endResetModel();
    });
    // Qt has just listed a folder, so it lies in the system's caches: reading it again costs little.
    connect(Files(), &QFileSystemModel::directoryLoaded, this, &NonUtf8FileNamesModel::Rescan);
    endResetModel();
}

QModelIndex NonUtf8FileNamesModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount(parent)) {
        return {};
    }
    const QModelIndex sourceParent = mapToSource(parent);
    const int sourceRows = sourceModel()->rowCount(sourceParent);
    if (row < sourceRows) {
        return mapFromSource(sourceModel()->index(row, column, sourceParent));
    }
    const Folder* folder = FolderOf(sourceParent);
    const auto added = static_cast<std::size_t>(row - sourceRows);
    if (folder == nullptr || added >= folder->Shown.size()) {
        return {};
    }
    return createIndex(row, column, folder->Shown[added]);
}

QModelIndex NonUtf8FileNamesModel::parent(const QModelIndex& child) const {
    if (const Entry* entry = EntryAt(child)) {
        return mapFromSource(entry->In->Source);
    }
    return mapFromSource(sourceModel()->parent(mapToSource(child)));
}

int NonUtf8FileNamesModel::rowCount(const QModelIndex& parent) const {
    if (EntryAt(parent) != nullptr || parent.column() > 0) {
        return 0;
    }
    const QModelIndex sourceParent = mapToSource(parent);
    const Folder* folder = FolderOf(sourceParent);
    return sourceModel()->rowCount(sourceParent) +
           (folder != nullptr ? static_cast<int>(folder->Shown.size()) : 0);
}

int NonUtf8FileNamesModel::AddedRowOf(const Entry& entry) const {
    const auto& shown = entry.In->Shown;
    const auto at = std::find(shown.begin(), shown.end(), &entry);
    if (at == shown.end()) {
        return -1;
    }
    return sourceModel()->rowCount(entry.In->Source) + static_cast<int>(at - shown.begin());
}

QVariant NonUtf8FileNamesModel::data(const QModelIndex& index, int role) const {
    const Entry* entry = EntryAt(index);
    if (entry == nullptr) {
        return shown_->data(shown_->mapFromSource(mapToSource(index)), role);
    }
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn:
            return entry->Name;
        case SizeColumn:
            // In the program's language, as the dialogs show every size and date.
            return FileListColumns::SizeText(entry->Size);
        case TypeColumn:
            return entry->Type;
        case ModifiedColumn:
            return FileListColumns::DateText(entry->Modified);
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() == NameColumn && Files()->iconProvider() != nullptr) {
            return Files()->iconProvider()->icon(QAbstractFileIconProvider::File);
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    case QFileSystemModel::FileNameRole:
        return entry->Name;
    case QFileSystemModel::FilePathRole:
        return entry->In->Path + (entry->In->Path.endsWith(u'/') ? QString() : QStringLiteral("/")) +
               entry->Name;
    default:
        return {};
    }
}

Qt::ItemFlags NonUtf8FileNamesModel::flags(const QModelIndex& index) const {
    const Entry* entry = EntryAt(index);
    if (entry == nullptr) {
        return QAbstractProxyModel::flags(index);
    }
    // Neither dragged nor renamed: only chosen.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (MatchesNameFilters(entry->Readable)) {
        flags |= Qt::ItemIsEnabled;
    }
    return flags;
}

// As the file system model matches its name filters.
bool NonUtf8FileNamesModel::MatchesNameFilters(const QString& name) const {
    const QStringList patterns = Files()->nameFilters();
    if (patterns.isEmpty()) {
        return true;
    }
    const auto sensitivity =
        Files()->filter().testFlag(QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
        return QRegularExpression::fromWildcard(pattern, sensitivity).match(name).hasMatch();
    });
}

// As the file system model decides whether a file shows: files wanted, hidden ones only when asked for,
// and the name filters either hiding or disabling the rest.
bool NonUtf8FileNamesModel::Passes(const Entry& entry) const {
    const QDir::Filters filter = Files()->filter();
    if (!filter.testFlag(QDir::Files)) {
        return false;
    }
    if (!filter.testFlag(QDir::Hidden) && entry.Name.startsWith(u'.')) {
        return false;
    }
    return Files()->nameFilterDisables() || MatchesNameFilters(entry.Readable);
}

std::vector<NonUtf8FileNamesModel::Entry*> NonUtf8FileNamesModel::Filtered(const Folder& folder) const {
    std::vector<Entry*> shown;
    for (const auto& entry : folder.All) {
        if (Passes(*entry)) {
            shown.push_back(entry.get());
        }
    }
    return shown;
}

// Regular files (links followed) whose names are not UTF-8, ordered by name: Qt lists neither folders nor
// special files without being asked to, and a folder with such a name could not be entered anyway.
std::vector<std::unique_ptr<NonUtf8FileNamesModel::Entry>>
NonUtf8FileNamesModel::ReadFolder(Folder& folder) const {
    std::vector<std::unique_ptr<Entry>> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(QFile::encodeName(folder.Path).constData()),
                                                      closedir);
    if (!listing) {
        return found;
    }
    const int descriptor = dirfd(listing.get());
    while (const dirent* item = readdir(listing.get())) {
        const std::string_view name(item->d_name);
        struct stat status {};
        if (QByteArrayView(name).isValidUtf8() || fstatat(descriptor, item->d_name, &status, 0) != 0 ||
            !S_ISREG(status.st_mode)) {
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->In = &folder;
        entry->Bytes = name;
        entry->Name = FileNameText(name);
        entry->Readable = QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        entry->Size = status.st_size;
        entry->Modified = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 +
                                                         status.st_mtim.tv_nsec / 1'000'000);
        entry->Type = TypeOf(entry->Readable, descriptor, item->d_name);
        found.push_back(std::move(entry));
    }
    QCollator order;
    order.setNumericMode(true);
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        const int compared = order.compare(a->Readable, b->Readable);
        return compared != 0 ? compared < 0 : a->Bytes < b->Bytes;
    });
    return found;
}

void NonUtf8FileNamesModel::Rescan(const QString& path) {
    const QModelIndex source = Files()->index(path);
    if (!source.isValid()) {
        return;
    }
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
            kept.Size = fresh->Size;
            kept.Modified = fresh->Modified;
            kept.Type = fresh->Type;
            if (const int row = AddedRowOf(kept); row >= 0) {
                emit dataChanged(index(row, 0, parent), index(row, columnCount(parent) - 1, parent));
            }
            continue;
        }
        fresh->In = &folder;
        Entry* entry = fresh.get();
        entries_.insert(entry);
        folder.All.push_back(std::move(fresh));
        if (Passes(*entry)) {
            const int row = SourceRows(parent) + static_cast<int>(folder.Shown.size());
            beginInsertRows(parent, row, row);
            folder.Shown.push_back(entry);
            endInsertRows();
        }
    }
}

void NonUtf8FileNamesModel::ForgetRemovedFolders() {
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
NonUtf8FileNamesModel::MapParents(const QList<QPersistentModelIndex>& sourceParents) const {
    QList<QPersistentModelIndex> parents;
    for (const QPersistentModelIndex& parent : sourceParents) {
        parents << QPersistentModelIndex(mapFromSource(parent));
    }
    return parents;
}

// The file system model sorts and filters its folders in a change of layout; the added rows are filtered
// again with it, and every persistent index follows its row.
void NonUtf8FileNamesModel::LayoutAboutToBeChanged(const QList<QPersistentModelIndex>& sourceParents,
                                                   QAbstractItemModel::LayoutChangeHint hint) {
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

void NonUtf8FileNamesModel::LayoutChanged(const QList<QPersistentModelIndex>& sourceParents,
                                          QAbstractItemModel::LayoutChangeHint hint) {
    for (auto& [node, folder] : folders_) {
        folder->Shown = Filtered(*folder);
    }
    QModelIndexList from;
    QModelIndexList to;
    for (const Kept& kept : kept_) {
        from << kept.Proxy;
        if (kept.Added != nullptr) {
            const int row = AddedRowOf(*kept.Added);
            to << (row >= 0 ? createIndex(row, kept.Column, const_cast<Entry*>(kept.Added)) : QModelIndex());
        } else {
            to << mapFromSource(kept.Source);
        }
    }
    changePersistentIndexList(from, to);
    kept_.clear();
    emit layoutChanged(MapParents(sourceParents), hint);
}

// Choosing an added row as any other: the dialog itself would take a double click or Enter on it for a
// folder it cannot find, and fills the file name field only from the rows it knows.
class AddedRowChoice : public QObject {
public:
    AddedRowChoice(QFileDialog& dialog, NonUtf8FileNamesModel& model)
        : QObject(&dialog), dialog_(dialog), model_(model) {
        fileName_ = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
            if (view->model() != &model) {
                continue;
            }
            views_.emplace_back(view, view->viewport());
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
        if (!views_.empty()) {
            // The dialog's views share one selection.
            connect(views_.front().first->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    &AddedRowChoice::ShowChosenName);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the events that choose; others come also while the views are being taken apart.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease) {
            return false;
        }
        for (const auto& [view, viewport] : views_) {
            if (watched == view && type == QEvent::KeyPress) {
                const auto* key = static_cast<QKeyEvent*>(event);
                return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       Choose(*view, view->currentIndex());
            }
            if (watched != viewport || type == QEvent::KeyPress) {
                continue;
            }
            const bool activatedByClick =
                view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, view) != 0;
            if (type == QEvent::MouseButtonDblClick || activatedByClick) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                return mouse->button() == Qt::LeftButton &&
                       Choose(*view, view->indexAt(mouse->position().toPoint()));
            }
        }
        return false;
    }

private:
    bool Choose(QAbstractItemView& view, const QModelIndex& index) {
        if (!model_.IsAdded(index) || !(model_.flags(index) & Qt::ItemIsEnabled)) {
            return false;
        }
        view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        // Accepted as its Open or Save button accepts it (QFileDialog::accept is protected).
        static_cast<QDialog&>(dialog_).accept();
        return true;
    }

    // As the dialog does for the rows it knows, unless the user is typing there.
    void ShowChosenName() {
        const QModelIndexList rows = views_.front().first->selectionModel()->selectedRows();
        if (rows.size() == 1 && model_.IsAdded(rows.front()) && fileName_ != nullptr &&
            !fileName_->hasFocus()) {
            fileName_->setText(model_.NameAt(rows.front()));
        }
    }

    QFileDialog& dialog_;
    NonUtf8FileNamesModel& model_;
    QLineEdit* fileName_ = nullptr;
    std::vector<std::pair<QAbstractItemView*, QWidget*>> views_; // and their viewports
};

} // namespace

void ListNonUtf8FileNames(QFileDialog& dialog, QAbstractProxyModel* shown) {
    auto* model = new NonUtf8FileNamesModel(shown, &dialog);
    dialog.setProxyModel(model);
    new AddedRowChoice(dialog, *model);
}

} // namespace nebulor
