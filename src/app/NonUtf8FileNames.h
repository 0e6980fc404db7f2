#pragma once

// Files and folders whose names are not UTF-8 in the file dialogs' lists. Qt drops every name it cannot
// decode as UTF-8 from its listing, so such a file or folder could not be seen there. Here each is listed
// under its name as FileNameText gives it, which leads back to exactly the name's bytes.

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QPersistentModelIndex>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QFileSystemModel;

namespace nebulor {

// The model behind a file dialog's views: the dialog's file system model with, after the rows of each
// folder it has loaded, one row for each file or folder there whose name it dropped, filtered as the file
// system model filters its own. Those rows have no counterpart in the file system model, so whatever the
// dialog does through that model (rename, delete, enter a folder) never reaches them, and never reaches
// another file in their place. The rows Qt lists show as shown (an identity proxy of the file system
// model, which this takes over) has them.
class NonUtf8FileNames : public QAbstractProxyModel {
public:
    NonUtf8FileNames(QAbstractProxyModel* shown, QObject* parent);

    void setSourceModel(QAbstractItemModel* source) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex buddy(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Whether index is one of the rows added here, and one of a folder.
    bool IsAdded(const QModelIndex& index) const { return EntryAt(index) != nullptr; }
    bool IsAddedFolder(const QModelIndex& index) const;

private:
    struct Folder;
    struct Entry {
        Folder* In;
        std::string Bytes;
        QString Name;
        // With U+FFFD for each escape, as Qt decodes it: what patterns, the type database and sorting can
        // take (a regular expression matches no text that holds a lone surrogate).
        QString Readable;
        bool IsFolder = false;
        qint64 Size = 0;
        QDateTime Modified;
        QString Type;
    };
    struct Folder {
        QPersistentModelIndex Source; // column 0 of the folder in the file system model
        QString Path;
        std::vector<std::unique_ptr<Entry>> All; // every such file and folder there
        std::vector<Entry*> Shown;               // those the filters let through: the added rows
    };
    // A persistent index across a change of layout: a row of the file system model, or an added one.
    struct Kept {
        QModelIndex Proxy;
        QPersistentModelIndex Source;
        const Entry* Added = nullptr;
        int Column = 0;
    };

    QFileSystemModel* Files() const;
    const Entry* EntryAt(const QModelIndex& index) const;
    Folder* FolderOf(const QModelIndex& source) const;
    int SourceRows(const QModelIndex& proxyParent) const;
    int AddedRowOf(const Entry& entry) const;
    bool PassesNameFilters(const Entry& entry) const;
    bool Passes(const Entry& entry) const;
    std::vector<Entry*> Filtered(const Folder& folder) const;

    void Rescan(const QString& path);
    std::vector<std::unique_ptr<Entry>> ReadFolder(Folder& folder) const;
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

} // namespace nebulor
