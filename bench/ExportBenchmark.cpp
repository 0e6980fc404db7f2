// Runs without a window against the bare step: the same steps of the same scene with no picture and no
// output; the picture in the teaching view too. Each pair runs one after the other, and the ratio is taken
// pair by pair, so that a machine whose speed drifts still compares like with like. Peak memory of whole
// runs, each in a process of its own, at two numbers of steps. Times are processor time.
//
//   export_benchmark [--benchmark_filter=...]     (the ring scene from the source tree, or NEBULOR_SCENE)

#include "export/ExportRun.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/IntegrationStep.h"
#include "simulation/TableLoading.h"

#include "OffscreenMain.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

std::string Scene() {
    const char* chosen = std::getenv("NEBULOR_SCENE");
    return chosen != nullptr ? chosen : NEBULOR_SCENES_DIR "/obroci.nbl";
}

// The outputs' folder, removed with what the runs wrote once the benchmark ends.
class OutputFolder {
public:
    OutputFolder() : path_(fs::temp_directory_path() / ("nebulor-export-bench-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    ~OutputFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string Output(const std::string& name) {
    static const OutputFolder folder;
    return (folder.Path() / name).string();
}

struct NoDrawing final : StepDrawing {
    void MoveBody(int, const Vector2&, const Vector2&) override {}
};

// The bare step: the scene opened as the run opens it, then the steps alone.
void BareSteps(int64_t steps) {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    FileProgress progress;
    PutSceneIntoTable(ReadSceneFile(Scene(), progress), table, state);
    LoadStateFromTable(table, state, '.');
    PrepareRun(state);
    NoDrawing none;
    for (int64_t step = 0; step < steps; ++step) {
        if (SimulationStep(state, none).EndsRun()) {
            break;
        }
    }
    benchmark::DoNotOptimize(state);
}

// Processor time of this thread, which other programs on a busy machine take less from than the wall
// clock's; every run here is one thread.
double Seconds(const auto& work) {
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Pairs of the request's run and the bare step, one after the other; counters in seconds and their ratio.
void AgainstBareSteps(benchmark::State& bench, const ExportRequest& request) {
    std::vector<double> bare;
    std::vector<double> run;
    std::vector<double> ratios;
    for (auto _ : bench) {
        bare.push_back(Seconds([&] { BareSteps(request.Steps); }));
        run.push_back(Seconds([&] {
            if (RunExport(request, "export_benchmark") != 0) {
                bench.SkipWithError("the run failed");
            }
        }));
        ratios.push_back(run.back() / bare.back());
    }
    bench.counters["bare_s"] = Median(bare);
    bench.counters["run_s"] = Median(run);
    bench.counters["run_per_bare"] = Median(ratios);
    bench.counters["speed_of_bare"] = 1.0 / Median(ratios);
}

// Target: at least 0.85 x the speed of the bare step.
void TrajectoryAgainstBareSteps(benchmark::State& bench) {
    ExportRequest request;
    request.SceneFile = Scene();
    request.TrajectoryFile = Output("tir.csv");
    request.Steps = bench.range(0);
    request.Every = 100;
    AgainstBareSteps(bench, request);
}

// Target: at least 0.7 x the speed of the bare step, with a row of quantities after every step.
void QuantitiesEveryStepAgainstBareSteps(benchmark::State& bench) {
    ExportRequest request;
    request.SceneFile = Scene();
    request.QuantitiesFile = Output("kolicine.csv");
    request.Steps = bench.range(0);
    request.Every = 1;
    AgainstBareSteps(bench, request);
}

// Target: at most 1.3 x the cost of the bare step.
void PictureWithTrailsAgainstBareSteps(benchmark::State& bench) {
    ExportRequest request;
    request.SceneFile = Scene();
    request.PictureFile = Output("poti.png");
    request.Trails = true;
    request.Steps = bench.range(0);
    AgainstBareSteps(bench, request);
}

// The picture in the teaching view, zoomed to fit its paths. Target: at most 1.5 x the cost of the bare step.
void PictureInViewAgainstBareSteps(benchmark::State& bench) {
    ExportRequest request;
    request.SceneFile = Scene();
    request.PictureFile = Output("pogled.png");
    request.View.Trails = true;
    request.View.Names = true;
    request.Fit = true;
    request.Steps = bench.range(0);
    AgainstBareSteps(bench, request);
}

// Peak resident memory of a whole run, in a child process of its own: the table every 100 steps and the
// picture with trails together.
void PeakMemory(benchmark::State& bench) {
    ExportRequest request;
    request.SceneFile = Scene();
    request.TrajectoryFile = Output("tir.csv");
    request.PictureFile = Output("poti.png");
    request.Trails = true;
    request.Steps = bench.range(0);
    request.Every = 100;
    double peak = 0.0;
    for (auto _ : bench) {
        const pid_t child = fork();
        if (child == 0) {
            _exit(RunExport(request, "export_benchmark"));
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            bench.SkipWithError("the run failed");
        }
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    bench.counters["peak_MB"] = peak;
    bench.counters["table_MB"] =
        static_cast<double>(fs::file_size(*request.TrajectoryFile)) / (1024.0 * 1024.0);
}

BENCHMARK(TrajectoryAgainstBareSteps)->Arg(1000000)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(QuantitiesEveryStepAgainstBareSteps)->Arg(1000000)->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK(PictureWithTrailsAgainstBareSteps)->Arg(100000)->Iterations(9)->Unit(benchmark::kSecond);
BENCHMARK(PictureInViewAgainstBareSteps)->Arg(100000)->Iterations(9)->Unit(benchmark::kSecond);
BENCHMARK(PeakMemory)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace nebulor

int main(int argc, char* argv[]) {
    // The teaching view's names need fonts.
    return nebulor::RunBenchmarksOffscreen<QGuiApplication>(argc, argv);
}
