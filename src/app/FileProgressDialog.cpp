#include "app/FileProgressDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>

namespace nebulor {

namespace {

constexpr int DialogDelayMilliseconds = 500;
constexpr int UpdateMilliseconds = 100;
constexpr int Steps = 1000; // the bar's resolution

// Refuses whatever is dragged onto any window while it lives. Leaving out user input holds back keys and
// clicks, not a drop, which the window system announces otherwise; a dropped file would open as the work
// reads or writes the table.
class DropsRefused : public QObject {
public:
    DropsRefused() { QCoreApplication::instance()->installEventFilter(this); }
    ~DropsRefused() override { QCoreApplication::instance()->removeEventFilter(this); }
    DropsRefused(const DropsRefused&) = delete;
    DropsRefused& operator=(const DropsRefused&) = delete;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void ShowFileProgress(QProgressDialog& dialog, const FileProgress& progress) {
    const std::uint64_t total = progress.Total();
    const std::uint64_t done = progress.Done();
    if (total == 0 || done > total) {
        // A length the file does not tell, or one it has outgrown: a busy bar.
        dialog.setRange(0, 0);
        return;
    }
    dialog.setRange(0, Steps);
    dialog.setValue(static_cast<int>(done * Steps / total));
}

std::unique_ptr<QProgressDialog> CreateFileProgressDialog(QWidget* parent, const QString& text) {
    auto dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Prekliči"), 0, 0, parent);
    dialog->setObjectName(QStringLiteral("FileProgressDialog"));
    dialog->setWindowTitle(QStringLiteral("Nebulor"));
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(0);
    return dialog;
}

bool RunFileWork(QWidget* parent, const QString& text, const std::function<void(FileProgress&)>& work) {
    const DropsRefused dropsRefused;
    FileProgress progress;
    std::exception_ptr failure;
    bool cancelled = false;
    std::atomic<bool> ended{false};
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work(progress);
        } catch (const Cancelled&) {
            cancelled = true;
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }));
    worker->start();
    // Once the application quits (its window closed), no event loop runs again, and the work would be waited
    // for without end: it is cancelled, which leaves everything as it was, and waited for at once.
    const auto runLoop = [&](QEventLoop::ProcessEventsFlags flags) {
        if (loop.exec(flags) < 0) {
            progress.Cancel();
            worker->wait();
        }
    };

    // Painting and timers go on; input waits until the work ends.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(DialogDelayMilliseconds);
    while (!ended && delay.isActive()) {
        runLoop(QEventLoop::ExcludeUserInputEvents);
    }
    if (!ended) {
        const std::unique_ptr<QProgressDialog> shown = CreateFileProgressDialog(parent, text);
        QProgressDialog& dialog = *shown;
        dialog.setWindowModality(Qt::ApplicationModal);
        QTimer update;
        QObject::connect(&update, &QTimer::timeout, &dialog, [&] { ShowFileProgress(dialog, progress); });
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
            progress.Cancel();
            loop.quit();
        });
        ShowFileProgress(dialog, progress);
        dialog.show();
        update.start(UpdateMilliseconds);
        // Only the dialog takes input now; once cancelled, none again while the work winds down.
        while (!ended && !progress.CancelRequested()) {
            runLoop(QEventLoop::AllEvents);
        }
        while (!ended) {
            runLoop(QEventLoop::ExcludeUserInputEvents);
        }
    }
    worker->wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return !cancelled;
}

} // namespace nebulor
