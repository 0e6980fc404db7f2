// The table that `nebulor --trajectory TABLE --steps STEPS --every EVERY SCENE` writes under a locale with
// a decimal point, made by the core alone: the same scene reading, conversion, preparation, run loop, steps
// and table code, without Qt, so that it builds for any processor and runs under emulation. The
// cross-check holds its bytes against the program's own.
//
//   core_trajectory SCENE STEPS EVERY TABLE

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "export/TrajectoryTable.h"
#include "files/ByteSink.h"
#include "scene/SceneFile.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"
#include "simulation/TableLoading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebulor {
namespace {

// As the program's run without a window: steps between looks at the clock.
constexpr int64_t StepsBetweenLooks = 1000;

class FileSink final : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    void Write(std::string_view bytes) override {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            throw std::runtime_error("cannot write the table");
        }
    }

private:
    std::FILE* file_;
};

// The run loop of the program's --trajectory, rows only: a failed step's rows come again from the last good
// state, and a halt writes its step's rows and ends the run.
void RunAndWrite(SimulationState& state, TrajectoryTable& table, int64_t steps, int64_t every) {
    Surface surface;
    BodyDrawing drawing(state, surface);
    SimulationRun run(state, drawing);
    run.Begin(0, 0);
    table.WriteHeader();
    table.WriteStartRows(state);
    int64_t done = 0;
    int64_t lastRow = 0;
    bool ended = false;
    while (done < steps && !ended) {
        int64_t target = std::min(steps, done + StepsBetweenLooks);
        target = std::min(target, done + (every - done % every));
        const SimulationState before = state;
        const RunProgress progress = run.Advance(static_cast<int>(target - done));
        const int64_t start = done;
        done += progress.Steps;
        if (progress.Last.Fault != nullptr) {
            if (done - 1 > lastRow) {
                SimulationState again = before;
                Surface none;
                BodyDrawing unseen(again, none);
                SimulationRun(again, unseen).Advance(static_cast<int>(done - 1 - start));
                table.WriteRows(done - 1, again);
            }
            return;
        }
        ended = progress.Last.Halted();
        if (ended || done % every == 0 || done == steps) {
            table.WriteRows(done, state);
            lastRow = done;
        }
    }
}

int Main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: core_trajectory SCENE STEPS EVERY TABLE\n");
        return 2;
    }
    const std::string scene = argv[1];
    const int64_t steps = std::strtoll(argv[2], nullptr, 10);
    const int64_t every = std::strtoll(argv[3], nullptr, 10);
    if (steps < 1 || every < 1) {
        std::fprintf(stderr, "core_trajectory: STEPS and EVERY are at least 1\n");
        return 2;
    }
    BodyTable bodies;
    SimulationState state;
    InitialiseBodyTable(bodies, state);
    SetDefaultState(state);
    ReadSceneFile(scene, bodies, state);
    LoadStateFromTable(bodies, state, '.');
    state.CurrentBuffer = 0;
    std::FILE* file = std::fopen(argv[4], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "core_trajectory: cannot create %s\n", argv[4]);
        return 1;
    }
    FileSink sink(file);
    TrajectoryTable table(sink, bodies, state.BodyCount, '.');
    RunAndWrite(state, table, steps, every);
    return std::fclose(file) == 0 ? 0 : 1;
}

} // namespace
} // namespace nebulor

int main(int argc, char** argv) {
    try {
        return nebulor::Main(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "core_trajectory: %s\n", error.what());
        return 1;
    }
}
