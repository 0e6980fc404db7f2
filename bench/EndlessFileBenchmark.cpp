// How soon the window paints again while Open reads a file that never ends (/proc/self/pagemap through a
// link reads as zeros for ever), and how soon the progress dialog shows, both from the command's start. Runs
// on Qt's offscreen platform.

#include "app/MainWindow.h"

#include "OffscreenMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace nebulor {
namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            milliseconds = clock.nsecsElapsed() / 1e6;
        }
        return false;
    }
    QElapsedTimer clock;
    bool painted = false;
    double milliseconds = 0;
};

void RepaintWhileReadingAnEndlessFile(benchmark::State& bench) {
    const std::string link = "/tmp/nebulor-endless-" + std::to_string(getpid()) + ".nbl";
    std::filesystem::create_symlink("/proc/self/pagemap", link);
    AppState state;
    MainWindow window(state);
    window.show();
    QWidget* slika = window.findChild<QWidget*>(QStringLiteral("Slika"));
    double paintTotal = 0;
    double dialogTotal = 0;
    for (auto _ : bench) {
        QCoreApplication::processEvents();
        FirstPaint paint;
        slika->installEventFilter(&paint);
        double dialogMilliseconds = 0;
        bool updateAsked = false;
        // Asks for a repaint once the reading has begun, and cancels once the dialog has shown.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!updateAsked) {
                updateAsked = true;
                slika->update();
                return;
            }
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && dialog->isVisible() && paint.painted) {
                dialogMilliseconds = paint.clock.nsecsElapsed() / 1e6;
                poll.stop();
                dialog->findChild<QPushButton*>()->click();
            }
        });
        paint.clock.start();
        window.QueueOpen(link);
        poll.start(1);
        while (poll.isActive() || QApplication::activeModalWidget() != nullptr || !updateAsked) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        slika->removeEventFilter(&paint);
        paintTotal += paint.milliseconds;
        dialogTotal += dialogMilliseconds;
    }
    std::filesystem::remove(link);
    bench.counters["first_repaint_ms"] = benchmark::Counter(paintTotal, benchmark::Counter::kAvgIterations);
    bench.counters["progress_dialog_ms"] =
        benchmark::Counter(dialogTotal, benchmark::Counter::kAvgIterations);
}

BENCHMARK(RepaintWhileReadingAnEndlessFile)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nebulor

int main(int argc, char* argv[]) {
    return nebulor::RunBenchmarksOffscreen<QApplication>(argc, argv);
}
