#pragma once

// main() of a benchmark program that needs a Qt application: fonts need a QGuiApplication, widgets a
// QApplication.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace nebulor {

// Runs the benchmarks asked for on Qt's offscreen platform, which needs no display, unless another is set.
template <typename Application> int RunBenchmarksOffscreen(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace nebulor
