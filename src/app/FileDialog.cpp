#include "app/FileDialog.h"

#include "app/FileNameText.h"
#include "app/NonUtf8FileNames.h"

#include <QAbstractItemView>
#include <QByteArrayView>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace nebulor {

namespace {

// Where the links to this process's descriptors lie: "/proc/self/fd/N" leads to whatever N is open on.
const QString LinkFolder = QStringLiteral("/proc/self/fd");

// The folder of a path, as bytes or as text: all before its last "/", or "/" itself.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash == 0 ? 1 : slash);
}

} // namespace

FileDialog::FileDialog(QWidget* parent, QAbstractProxyModel* shown) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    names_ = new NonUtf8FileNames(shown, this);
    setProxyModel(names_);
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        if (view->model() != names_) {
            continue;
        }
        views_.emplace_back(view, view->viewport());
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    if (!views_.empty()) {
        // The dialog's views share one selection.
        connect(views_.front().first->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &FileDialog::ShowChosenName);
    }
    root_ = Files()->rootPath();
    connect(Files(), &QFileSystemModel::rootPathChanged, this, &FileDialog::LeaveLinkFolder);
}

FileDialog::~FileDialog() {
    // Qt keeps the last folder and the history for every program's dialogs as this one ends: the nearest
    // folder whose path it can read, and nothing that leads through a descriptor of this dialog's.
    if (RealPath(root_) != root_) {
        std::string folder = FileNameBytes(RealPath(root_));
        while (!QByteArrayView(folder).isValidUtf8()) {
            folder = FolderOf(folder);
        }
        setDirectory(FileNameText(folder));
    }
    QStringList kept = history();
    kept.removeIf([](const QString& path) { return path.startsWith(LinkFolder); });
    setHistory(kept);
    for (const auto& [descriptor, folder] : links_) {
        ::close(descriptor);
    }
}

QFileSystemModel* FileDialog::Files() const {
    return static_cast<QFileSystemModel*>(names_->sourceModel());
}

void FileDialog::ShowFolder(const QString& path) {
    setDirectory(ReadablePath(path, true));
}

void FileDialog::ProposeFile(const QString& path) {
    // Qt puts the name alone in the field when the file lies in the folder it shows.
    selectFile(ReadablePath(path, false));
}

QString FileDialog::Folder() const {
    return RealPath(directory().absolutePath());
}

QString FileDialog::ChosenFile() const {
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : RealPath(chosen.constFirst());
}

QString FileDialog::ReadablePath(const QString& path, bool isFolder) {
    const std::string bytes = FileNameBytes(path);
    const std::string folder = isFolder ? bytes : FolderOf(bytes);
    if (QByteArrayView(folder).isValidUtf8()) {
        return path;
    }
    const QString rest = isFolder ? QString() : path.mid(FolderOf(path).size());
    for (const auto& [descriptor, linked] : links_) {
        if (linked == folder) {
            return LinkFolder + u'/' + QString::number(descriptor) + rest;
        }
    }
    const int descriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return path; // gone: Qt shows what it shows for any folder that is not there
    }
    links_.emplace(descriptor, folder);
    return LinkFolder + u'/' + QString::number(descriptor) + rest;
}

QString FileDialog::RealPath(const QString& readable) const {
    if (!readable.startsWith(LinkFolder + u'/')) {
        return readable;
    }
    const qsizetype start = LinkFolder.size() + 1;
    const qsizetype end = readable.indexOf(u'/', start);
    bool isNumber = false;
    const int descriptor = readable.mid(start, end < 0 ? -1 : end - start).toInt(&isNumber);
    const auto linked = links_.find(descriptor);
    if (!isNumber || linked == links_.end()) {
        return readable;
    }
    return FileNameText(linked->second) + (end < 0 ? QString() : readable.mid(end));
}

// Up from a folder shown through a descriptor leads to the folder of descriptors: to the folder above
// instead.
void FileDialog::LeaveLinkFolder(const QString& newRoot) {
    const QString left = root_;
    root_ = newRoot;
    if (newRoot != LinkFolder || RealPath(left) == left) {
        return;
    }
    // Not from inside the change of folder that Qt is making.
    QTimer::singleShot(0, this, [this, above = FolderOf(RealPath(left))] { ShowFolder(above); });
}

void FileDialog::accept() {
    if (!views_.empty()) {
        const QModelIndexList rows = views_.front().first->selectionModel()->selectedRows();
        if (rows.size() == 1 && names_->IsAddedFolder(rows.front())) {
            ShowFolder(RealPath(rows.front().data(QFileSystemModel::FilePathRole).toString()));
            return;
        }
    }
    QFileDialog::accept();
}

// Choosing an added row as any other, before Qt sees the event: Qt takes the activation of a row (a double
// click, Enter) for its own, and a row with no place in its file system model for the computer's root,
// which it would show instead.
bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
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

bool FileDialog::Choose(QAbstractItemView& view, const QModelIndex& index) {
    if (!names_->IsAdded(index) || !(names_->flags(index) & Qt::ItemIsEnabled)) {
        return false;
    }
    view.selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    accept();
    return true;
}

// The chosen file's name in the file name field, as the dialog puts the names of the rows it knows there.
void FileDialog::ShowChosenName() {
    QItemSelectionModel& selection = *views_.front().first->selectionModel();
    const QModelIndexList rows = selection.selectedRows();
    if (namingChoice_ || rows.size() != 1 || !names_->IsAdded(rows.front()) ||
        names_->IsAddedFolder(rows.front())) {
        return;
    }
    // selectFile leaves the field alone while the user types there, and clears the selection, which comes
    // back.
    namingChoice_ = true;
    const QPersistentModelIndex chosen = rows.front();
    selectFile(chosen.data(QFileSystemModel::FilePathRole).toString());
    selection.setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    namingChoice_ = false;
}

} // namespace nebulor
