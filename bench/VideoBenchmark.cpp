// --video against FFmpeg's own program: a 10-second 1280x720 MP4 at 30 frames a second of the ring scene,
// made by the whole command, side by side with the same frames rendered alone and with Debian's ffmpeg
// encoding them from raw pixels on its standard input (same codec, preset and quality). Cost is processor
// time, all threads of a process together; the wall clock is shown beside it. And the peak memory of the
// whole command for videos of 5 and 20 seconds, which should be the same.
//
//   video_benchmark [--benchmark_filter=...]     (the ring scene from the source tree, or NEBULOR_SCENE)

#include "display/BodyDrawing.h"
#include "display/SimulationRun.h"
#include "display/Surface.h"
#include "scene/SceneFile.h"
#include "scene/SceneReader.h"
#include "simulation/TableLoading.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int FramesPerSecond = 30;
constexpr int StepsPerFrame = 100;

std::string Scene() {
    const char* chosen = std::getenv("NEBULOR_SCENE");
    return chosen != nullptr ? chosen : NEBULOR_SCENES_DIR "/obroci.nbl";
}

std::string Output(const std::string& name) {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("nebulor-video-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("nebulor-video-bench-" + std::to_string(getpid())),
                           ignored);
        });
        return made;
    }();
    return (folder / name).string();
}

// What a child process cost: processor seconds of all its threads, wall seconds, peak memory in MB.
struct Cost {
    double processor = 0.0;
    double wall = 0.0;
    double peakMegabytes = 0.0;
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Cost Waited(pid_t child, double start, benchmark::State& bench) {
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        bench.SkipWithError("a child failed");
    }
    const auto seconds = [](const timeval& time) {
        return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), Now() - start,
            double(usage.ru_maxrss) / 1024.0};
}

// The whole command, as a user runs it.
Cost Program(const std::vector<std::string>& words, benchmark::State& bench) {
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : words) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return Waited(child, start, bench);
}

std::vector<std::string> VideoCommand(const std::string& path, int seconds) {
    return {NEBULOR_EXECUTABLE,
            "--video",
            path,
            "--steps",
            std::to_string(seconds * FramesPerSecond * StepsPerFrame),
            "--every",
            std::to_string(StepsPerFrame),
            "--size",
            std::to_string(Width) + "x" + std::to_string(Height),
            Scene()};
}

// The frames of the run, as the command draws them: the start, then every StepsPerFrame steps.
template <typename Use> void RenderFrames(int frames, Use&& use) {
    BodyTable table;
    SimulationState state;
    InitialiseBodyTable(table, state);
    FileProgress progress;
    PutSceneIntoTable(ReadSceneFile(Scene(), progress), table, state);
    LoadStateFromTable(table, state, '.');
    Surface surface;
    BodyDrawing drawing(state, surface);
    SimulationRun run(state, drawing);
    run.Begin(Width, Height);
    use(surface);
    for (int frame = 1; frame < frames; ++frame) {
        run.Advance(StepsPerFrame);
        use(surface);
    }
}

double ThreadSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

// Debian's ffmpeg encoding raw frames from its standard input, as x264's own settings of the command.
Cost FfmpegEncoding(int frames, benchmark::State& bench) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        bench.SkipWithError("no pipe");
        return {};
    }
    const std::string size = std::to_string(Width) + "x" + std::to_string(Height);
    const std::string output = Output("ffmpeg.mp4");
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[0], STDIN_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execlp("ffmpeg", "ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
               size.c_str(), "-r", "30", "-i", "-", "-c:v", "libx264", "-preset", "medium", "-crf", "18",
               "-pix_fmt", "yuv420p", "-movflags", "+faststart", output.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[0]);
    RenderFrames(frames, [&](const Surface& surface) {
        const auto* bytes = reinterpret_cast<const char*>(surface.Bits());
        std::size_t left = std::size_t{Width} * Height * sizeof(Pixel);
        while (left > 0) {
            const ssize_t written = write(pipeEnds[1], bytes, left);
            if (written <= 0) {
                bench.SkipWithError("ffmpeg stopped reading");
                return;
            }
            bytes += written;
            left -= static_cast<std::size_t>(written);
        }
    });
    close(pipeEnds[1]);
    return Waited(child, start, bench);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Targets: the command at most 1.3 x ffmpeg's encoding, and at most 1.1 x (rendering + that encoding).
void TenSecondsOfRingsAgainstFfmpeg(benchmark::State& bench) {
    constexpr int Seconds = 10;
    const int frames = Seconds * FramesPerSecond + 1;
    std::vector<double> command, commandWall, ffmpeg, ffmpegWall, rendering, overFfmpeg, overBoth;
    for (auto _ : bench) {
        const Cost program = Program(VideoCommand(Output("nebulor.mp4"), Seconds), bench);
        const Cost encoding = FfmpegEncoding(frames, bench);
        const double renderStart = ThreadSeconds();
        RenderFrames(frames, [](const Surface& surface) { benchmark::DoNotOptimize(surface.Bits()); });
        const double render = ThreadSeconds() - renderStart;
        command.push_back(program.processor);
        commandWall.push_back(program.wall);
        ffmpeg.push_back(encoding.processor);
        ffmpegWall.push_back(encoding.wall);
        rendering.push_back(render);
        overFfmpeg.push_back(program.processor / encoding.processor);
        overBoth.push_back(program.processor / (render + encoding.processor));
    }
    bench.counters["command_cpu_s"] = Median(command);
    bench.counters["command_wall_s"] = Median(commandWall);
    bench.counters["ffmpeg_cpu_s"] = Median(ffmpeg);
    bench.counters["ffmpeg_wall_s"] = Median(ffmpegWall);
    bench.counters["render_cpu_s"] = Median(rendering);
    bench.counters["command_per_ffmpeg"] = Median(overFfmpeg);
    bench.counters["command_per_render_and_ffmpeg"] = Median(overBoth);
}

// Peak memory of the whole command for a short and a long video: frames are not kept.
void PeakMemory(benchmark::State& bench) {
    double peak = 0.0;
    for (auto _ : bench) {
        peak = std::max(peak,
                        Program(VideoCommand(Output("memory.mp4"), static_cast<int>(bench.range(0))), bench)
                            .peakMegabytes);
    }
    bench.counters["peak_MB"] = peak;
    bench.counters["video_MB"] = double(fs::file_size(Output("memory.mp4"))) / (1024.0 * 1024.0);
}

BENCHMARK(TenSecondsOfRingsAgainstFfmpeg)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK(PeakMemory)->Arg(5)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace nebulor
