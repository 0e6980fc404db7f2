// The teaching view on the ring scene: a full redraw of every path after a long run with Sledi on (what
// Prilagodi does) and the memory the paths hold; the cost of feeding the paths step by step against the bare
// step; and a timer tick at speed 100 drawn in the view on a 1920 x 1080 image. Times are processor time.
//
//   view_benchmark [--benchmark_filter=...]     (the ring scene from the source tree, or NEBULOR_SCENE)

#include "display/SimulationRun.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/TableLoading.h"
#include "view/PathStore.h"
#include "view/ViewRenderer.h"
#include "view/ViewTransform.h"

#include "OffscreenMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <time.h>

namespace nebulor {
namespace {

const QSize Frame(1920, 1080);

std::string Scene() {
    const char* chosen = std::getenv("NEBULOR_SCENE");
    return chosen != nullptr ? chosen : NEBULOR_SCENES_DIR "/obroci.nbl";
}

// The scene opened as Open opens it, and prepared as Start prepares it, with no surface to draw on.
struct SceneRun {
    SceneRun() {
        BodyTable table;
        InitialiseBodyTable(table, state);
        FileProgress progress;
        PutSceneIntoTable(ReadSceneFile(Scene(), progress), table, state);
        LoadStateFromTable(table, state, '.');
        run.Begin(0, 0);
        for (int body = 1; body <= state.BodyCount; ++body) {
            names << QString::fromUtf8(table.Cell(body, NameRow));
        }
    }

    SimulationState state;
    Surface none;
    BodyDrawing unseen{state, none};
    SimulationRun run{state, unseen};
    QStringList names;
};

// Bytes the heap holds for the program now.
double HeapBytes() {
    return static_cast<double>(mallinfo2().uordblks);
}

double ThreadSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// A run of `steps` steps with its paths, made once and kept for the benchmarks that look at it.
struct LongRun {
    explicit LongRun(int64_t steps) {
        const double heapBefore = HeapBytes();
        paths.Begin(scene.state);
        for (int64_t done = 0; done < steps;) {
            const RunProgress progress =
                scene.run.Advance(static_cast<int>(std::min<int64_t>(1000, steps - done)), &paths);
            done += progress.Steps;
            if (progress.Last.EndsRun()) {
                break;
            }
        }
        heapGrowth = HeapBytes() - heapBefore;
    }

    SceneRun scene;
    PathStore paths;
    double heapGrowth;
};

const LongRun& RunOf(int64_t steps) {
    static std::unique_ptr<LongRun> run;
    if (!run || run->paths.Steps() != steps) {
        run = std::make_unique<LongRun>(steps);
    }
    return *run;
}

// Target: under 50 ms, with the paths' memory within 64 MB.
void FitAndRedrawAfterLongRun(benchmark::State& bench) {
    const LongRun& run = RunOf(bench.range(0));
    ViewState state;
    state.Trails = true;
    state.Names = true;
    ViewRenderer renderer;
    QImage image(Frame, QImage::Format_RGB32);
    const ViewScene scene{run.scene.names, nullptr, u'.'};
    bool nudged = false;
    for (auto _ : bench) {
        // Prilagodi: the fit, then every path drawn afresh at its zoom. A nudge of the pan in every other
        // round makes sure nothing drawn before is used.
        state = Fitted(state, Frame, run.paths);
        if (nudged) {
            state.Pan.x += 1e-9;
        }
        nudged = !nudged;
        renderer.Render(image, state, run.paths, scene);
        benchmark::DoNotOptimize(image.constBits());
    }
    bench.counters["paths_MB"] = static_cast<double>(run.paths.MemoryBytes()) / 1e6;
    bench.counters["heap_growth_MB"] = run.heapGrowth / 1e6;
    bench.counters["steps_held"] = static_cast<double>([&] {
        int64_t held = 0;
        for (const PathPiece& piece : run.paths.Pieces()) {
            held += piece.Rows;
        }
        return held;
    }());
}

// The steps of the run alone, then the same steps feeding the paths as the window's run does, pair by pair.
void FeedAgainstBareSteps(benchmark::State& bench) {
    const int64_t steps = bench.range(0);
    std::vector<double> ratios;
    for (auto _ : bench) {
        double bare = 0.0;
        double fed = 0.0;
        {
            SceneRun scene;
            const double start = ThreadSeconds();
            for (int64_t done = 0; done < steps; done += 1000) {
                scene.run.Advance(1000);
            }
            bare = ThreadSeconds() - start;
        }
        {
            SceneRun scene;
            PathStore paths;
            paths.Begin(scene.state);
            const double start = ThreadSeconds();
            for (int64_t done = 0; done < steps; done += 1000) {
                scene.run.Advance(1000, &paths);
            }
            fed = ThreadSeconds() - start;
        }
        ratios.push_back(fed / bare);
    }
    std::sort(ratios.begin(), ratios.end());
    bench.counters["fed_per_bare"] = ratios[ratios.size() / 2];
}

// One tick at speed 100 in the view, as a window would show it: the steps, the new segments on the path
// layer, and only what changed brought to the screen's image: the layer where paths or bodies changed, the
// bodies with their names over it, in the centre-of-mass frame; at 1:1 as the window opens (0), or fitted
// (1). Against TickBare: the steps alone.
void TickInView(benchmark::State& bench) {
    SceneRun scene;
    PathStore paths;
    paths.Begin(scene.state);
    ViewState state;
    state.Trails = true;
    state.Names = true;
    state.CentreOfMass = true;
    if (bench.range(0) == 1) {
        state = Fitted(state, Frame, paths);
    }
    ViewRenderer renderer;
    QImage screen(Frame, QImage::Format_RGB32);
    const ViewScene viewScene{scene.names, nullptr, u'.'};
    renderer.Render(screen, state, paths, viewScene);
    QRegion shown = renderer.OverlayArea(Frame, state, paths, viewScene);
    for (auto _ : bench) {
        scene.run.Advance(100, &paths);
        const QRegion changed = renderer.UpdatePaths(Frame, state, paths);
        const QRegion overlay = renderer.OverlayArea(Frame, state, paths, viewScene);
        const QRegion dirty = shown + overlay + changed;
        shown = overlay;
        QPainter painter(&screen);
        painter.setClipRegion(dirty);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : dirty) {
            painter.drawImage(rect, renderer.PathLayer(), rect);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        renderer.DrawOverlay(painter, Frame, state, paths, viewScene);
        benchmark::DoNotOptimize(screen.constBits());
    }
}

void TickBare(benchmark::State& bench) {
    SceneRun scene;
    for (auto _ : bench) {
        scene.run.Advance(100);
        benchmark::DoNotOptimize(scene.state);
    }
}

BENCHMARK(FitAndRedrawAfterLongRun)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(FeedAgainstBareSteps)->Arg(100000)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(TickInView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(TickBare)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
} // namespace nebulor

int main(int argc, char* argv[]) {
    // Names need fonts.
    return nebulor::RunBenchmarksOffscreen<QGuiApplication>(argc, argv);
}
