// Peak memory of Open and Save against the size of the file, beyond the table's own: each run in a child
// process of its own, so that the peak is that run's alone.

#include "scene/SceneFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nebulor {
namespace {

namespace fs = std::filesystem;

// Resident memory now, in megabytes.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    status >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs job in a child; gives its peak resident memory and what it reported as its starting point, in
// megabytes.
template <typename Job> std::pair<double, double> PeakOfChild(Job job) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {0, 0};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const double start = job();
        [[maybe_unused]] const ssize_t written = write(channel[1], &start, sizeof start);
        _exit(0);
    }
    close(channel[1]);
    double start = 0;
    [[maybe_unused]] const ssize_t read = ::read(channel[0], &start, sizeof start);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {static_cast<double>(usage.ru_maxrss) / 1024.0, start};
}

std::string BenchFolder() {
    const fs::path folder = fs::temp_directory_path() / ("nebulor-file-memory-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder.string();
}

// tableMegabytes: what the table grew by during the command (Open fills it; Save finds it filled).
void SetCounters(benchmark::State& bench, std::pair<double, double> peakAndStart, double tableMegabytes) {
    bench.counters["file_MB"] = static_cast<double>(bench.range(0)) / (1024.0 * 1024.0);
    bench.counters["peak_MB"] = peakAndStart.first;
    bench.counters["beyond_table_MB"] = peakAndStart.first - peakAndStart.second - tableMegabytes;
}

// A scene whose body's name is the file's size, opened into a table.
void Open(benchmark::State& bench) {
    const std::string folder = BenchFolder();
    const std::string path = folder + "/scene.nbl";
    {
        std::ofstream file(path, std::ios::binary);
        file << "1\r\n"
             << std::string(static_cast<std::size_t>(bench.range(0)), 'N')
             << "\r\n0\r\n0\r\n0\r\n0\r\n1\r\n2\r\n";
    }
    std::pair<double, double> peak;
    for (auto _ : bench) {
        peak = PeakOfChild([&] {
            BodyTable table;
            SimulationState state;
            const double start = ResidentMegabytes();
            ReadSceneFile(path, table, state);
            return start;
        });
    }
    fs::remove_all(folder);
    SetCounters(bench, peak, static_cast<double>(bench.range(0)) / (1024.0 * 1024.0));
}

// The same table saved by rename (a new file) and in place (a file with a second link).
void Save(benchmark::State& bench, bool inPlace) {
    const std::string folder = BenchFolder();
    const std::string path = folder + "/scene.nbl";
    std::pair<double, double> peak;
    for (auto _ : bench) {
        fs::remove(path);
        if (inPlace) {
            std::ofstream(path, std::ios::binary)
                << std::string(static_cast<std::size_t>(bench.range(0)), 'o');
            fs::create_hard_link(path, folder + "/second.nbl");
        }
        peak = PeakOfChild([&] {
            BodyTable table;
            table.SetCell(1, NameRow, std::string(static_cast<std::size_t>(bench.range(0)), 'N'));
            const double start = ResidentMegabytes();
            WriteSceneFile(path, table, 1);
            return start;
        });
        fs::remove(folder + "/second.nbl");
    }
    fs::remove_all(folder);
    SetCounters(bench, peak, 0);
}

// clang-format off
#define FILE_SIZES Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Arg(1 << 30)->Iterations(1)->Unit(benchmark::kMillisecond)
// clang-format on
BENCHMARK(Open)->FILE_SIZES;
BENCHMARK_CAPTURE(Save, by_rename, false)->FILE_SIZES;
BENCHMARK_CAPTURE(Save, in_place, true)->FILE_SIZES;

} // namespace
} // namespace nebulor
