// The tables that `nebulor --trajectory TABLE --elements --quantities QUANTITIES --steps STEPS --every EVERY
// SCENE` writes under a locale with a decimal point, made by the core alone: the same scene reading,
// conversion, preparation, run loop, steps, measurements and table code, without Qt, so that it builds for
// any processor and runs under emulation. The cross-check holds their bytes against the program's own.
//
//   core_trajectory SCENE STEPS EVERY TABLE QUANTITIES

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "export/QuantitiesTable.h"
#include "export/TrajectoryTable.h"
#include "files/ByteSink.h"
#include "measurements/Measurements.h"
#include "measurements/PeriodTracker.h"
#include "scene/SceneFile.h"
#include "simulation/BodyTable.h"
#include "simulation/SimulationState.h"
#include "simulation/TableLoading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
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

// The run loop of the program's run without a window, rows only: a failed step's rows come again from the
// last good state and periods, and a halt writes its step's rows and ends the run. The state is prepared.
void RunAndWrite(SimulationState& state, SimulationRun& run, Measurements& measurements, RunTable& table,
                 RunTable& quantities, int64_t steps, int64_t every) {
    const auto writeRows = [&](int64_t step, const SimulationState& at) {
        table.WriteRows(step, at);
        quantities.WriteRows(step, at);
    };
    for (RunTable* t : {&table, &quantities}) {
        t->WriteHeader();
        t->WriteStartRows(state);
    }
    int64_t done = 0;
    int64_t lastRow = 0;
    bool ended = false;
    while (done < steps && !ended) {
        int64_t target = std::min(steps, done + StepsBetweenLooks);
        target = std::min(target, done + (every - done % every));
        std::optional<SimulationState> before;
        std::optional<PeriodTracker> periodsBefore;
        if (target - 1 > lastRow) {
            before = state;
            periodsBefore = measurements.Periods();
        }
        const RunProgress progress = run.Advance(static_cast<int>(target - done), &measurements.Periods());
        const int64_t start = done;
        done += progress.Steps;
        if (progress.Last.Fault != nullptr) {
            if (done - 1 > lastRow) {
                Surface none;
                BodyDrawing unseen(*before, none);
                measurements.Periods() = *periodsBefore;
                SimulationRun(*before, unseen)
                    .Advance(static_cast<int>(done - 1 - start), &measurements.Periods());
                writeRows(done - 1, *before);
            }
            return;
        }
        ended = progress.Last.Halted();
        if (ended || done % every == 0 || done == steps) {
            writeRows(done, state);
            lastRow = done;
        }
    }
}

// A file of its own for each table; closed, and checked, at the end.
class OutputFile {
public:
    explicit OutputFile(const char* path) : file_(std::fopen(path, "wb")), sink_(file_) {
        if (file_ == nullptr) {
            throw std::runtime_error(std::string("cannot create ") + path);
        }
    }
    ~OutputFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ByteSink& Sink() { return sink_; }
    void Close() {
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0) {
            throw std::runtime_error("cannot write a table");
        }
    }

private:
    std::FILE* file_;
    FileSink sink_;
};

int Main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: core_trajectory SCENE STEPS EVERY TABLE QUANTITIES\n");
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
    // As the program prepares a run that writes only tables: a surface of no size, then the measurements.
    Surface surface;
    BodyDrawing drawing(state, surface);
    SimulationRun run(state, drawing);
    run.Begin(0, 0);
    Measurements measurements(state);
    OutputFile tableFile(argv[4]);
    OutputFile quantitiesFile(argv[5]);
    TrajectoryTable table(tableFile.Sink(), bodies, state.BodyCount, '.', TableLayout::Long, &measurements);
    QuantitiesTable quantities(quantitiesFile.Sink(), measurements, '.');
    RunAndWrite(state, run, measurements, table, quantities, steps, every);
    tableFile.Close();
    quantitiesFile.Close();
    return 0;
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
