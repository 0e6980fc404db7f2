// Time and memory against the length of the longest cell: opening a scene whose cell is bad, up to the
// laid-out error box, and opening and accepting the settings dialog. Runs on Qt's offscreen platform.

#include "app/MainWindow.h"
#include "scene/SceneFile.h"
#include "settings/SettingsDialog.h"
#include "simulation/NumberConversion.h"
#include "simulation/TableLoading.h"
#include "widgets/ErrorReporting.h"

#include "OffscreenMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace nebulor {
namespace {

// The largest the process has been so far, in megabytes.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void SetCounters(benchmark::State& bench) {
    bench.counters["cell_bytes"] = static_cast<double>(bench.range(0));
    bench.counters["peak_MB"] = PeakMegabytes();
}

// A scene whose first converted cell is its length in digits followed by a letter.
void OpeningASceneWithABadCell(benchmark::State& bench) {
    const std::string path = "/tmp/nebulor-long-cell-" + std::to_string(getpid()) + ".nbl";
    {
        std::ofstream file(path, std::ios::binary);
        file << "1\r\nA\r\n"
             << std::string(static_cast<std::size_t>(bench.range(0)), '7')
             << "x\r\n0\r\n0\r\n0\r\n1\r\n2\r\n";
    }
    for (auto _ : bench) {
        BodyTable table;
        SimulationState state;
        // The steps of Open, up to the error box with its text laid out and drawn.
        try {
            ReadSceneFile(path, table, state);
            LoadStateFromTable(table, state, '.');
            throw std::logic_error("the cell converted");
        } catch (const ConversionError& error) {
            const auto box = CreateErrorBox(error, nullptr);
            benchmark::DoNotOptimize(box->grab());
        }
    }
    std::remove(path.c_str());
    SetCounters(bench);
}

// A name cell and an x cell of the given length, for the Settings command to show and convert.
void OpeningAndAcceptingTheSettingsDialog(benchmark::State& bench) {
    AppState state;
    MainWindow window(state);
    SettingsDialog settings(state.Table, state.Simulation, &window);
    window.SetSettingsDialog(&settings);
    const auto length = static_cast<std::size_t>(bench.range(0));
    state.Table.SetCell(1, NameRow, std::string(length, 'N'));
    state.Table.SetCell(1, XRow, "0." + std::string(length, '7'));
    auto* ok = settings.findChild<QPushButton*>(QStringLiteral("OKGUMB"));
    auto* grid = settings.findChild<QTableView*>(QStringLiteral("TabelaGrid"));
    for (auto _ : bench) {
        // Shown, drawn, scrolled to the end and back, then accepted as a user would.
        QTimer::singleShot(0, &settings, [&] {
            benchmark::DoNotOptimize(settings.grab());
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
            grid->horizontalScrollBar()->setValue(0);
            benchmark::DoNotOptimize(settings.grab());
            ok->click();
        });
        window.ShowSettings();
    }
    if (state.Table.Cell(1, NameRow).size() != length) {
        bench.SkipWithError("the name cell changed");
    }
    SetCounters(bench);
}

// clang-format off
#define LONG_CELLS Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Arg(100'000'000)
// clang-format on
BENCHMARK(OpeningASceneWithABadCell)->LONG_CELLS->Unit(benchmark::kMillisecond);
BENCHMARK(OpeningAndAcceptingTheSettingsDialog)->LONG_CELLS->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nebulor

int main(int argc, char* argv[]) {
    return nebulor::RunBenchmarksOffscreen<QApplication>(argc, argv);
}
