#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite through CTest: once as shipped,
# the core's tests once more on the software extended type, the example scenes' tables across processors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

# Extended precision in software, as every processor but x86-64 computes it: the simulation, measurement,
# drawing, conversion and table tests, and a sweep of 20 million cases of every operation against the x87
# unit. Only what they need is built.
cmake -S . -B build/software -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEBULOR_SOFTWARE_EXTENDED=ON
software_tests=(simulation_state_test integration_step_test number_conversion_test body_table_test
    table_loading_test table_snapshot_test code_page_1250_test software_extended_test system_quantities_test
    body_measures_test period_tracker_test thinned_series_test surface_test body_drawing_test
    tick_drawing_test trails_test example_scenes_test trajectory_table_test quantities_table_test
    core_trajectory)
cmake --build build/software -j "$jobs" --target "${software_tests[@]}"
software_test_names=$(printf '%s|' "${software_tests[@]}" software_extended_sweep)
ctest --test-dir build/software --output-on-failure -j "$jobs" -E '^software_extended_test$' \
    -R "^(${software_test_names%|})\$"
# The example scenes' tables, with orbits and quantities: the program's, the core's on the software type, and
# the core's built for arm64 and run under qemu-user, byte for byte.
scripts/cross-check.sh build/release build/software

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEBULOR_SANITIZE=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE screenshot

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DNEBULOR_FUZZ=ON
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
