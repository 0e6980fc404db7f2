#pragma once

// Qt's own file dialog, which also lists, enters and chooses files and folders whose names are not UTF-8.

#include <QFileDialog>
#include <QPersistentModelIndex>

#include <map>
#include <string>
#include <vector>

class QAbstractItemView;
class QAbstractProxyModel;
class QFileSystemModel;

namespace nebulor {

class NonUtf8FileNames;

// Paths in and out are as FileNameText gives them, each byte outside UTF-8 escaped (FileNameBytes gives
// the file). Qt reads every path as UTF-8, so a folder whose path is not is shown through one that leads
// there and that Qt can read: /proc/self/fd/N, a descriptor of the folder that the dialog holds while it
// lives. Such paths never leave the dialog: not through its own functions, nor into the settings that Qt
// keeps for every program's dialogs.
class FileDialog : public QFileDialog {
public:
    // shown: an identity proxy of the dialog's file system model, whose rows show as shown has them.
    FileDialog(QWidget* parent, QAbstractProxyModel* shown);
    ~FileDialog() override;

    // Shows a folder.
    void ShowFolder(const QString& path);
    // Shows the folder of a file with its name in the file name field, where it is chosen by Enter.
    void ProposeFile(const QString& path);
    // The folder shown, and the file chosen once the dialog has been accepted.
    QString Folder() const;
    QString ChosenFile() const;

protected:
    // A folder chosen is entered, as Qt enters any.
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFileSystemModel* Files() const;
    // A path Qt can read for a folder or a file, and the path it stands for.
    QString ReadablePath(const QString& path, bool isFolder);
    QString RealPath(const QString& readable) const;
    bool Choose(QAbstractItemView& view, const QModelIndex& index);
    void ShowChosenName();
    void LeaveLinkFolder(const QString& newRoot);

    NonUtf8FileNames* names_;
    std::vector<std::pair<QAbstractItemView*, QWidget*>> views_; // and their viewports
    std::map<int, std::string> links_;                           // descriptor to the folder's bytes
    QString root_;                                               // the folder Qt shows
    bool namingChoice_ = false;
};

} // namespace nebulor
