#!/usr/bin/env bash
# The same motion on other processors: the tables of every example scene (scenes/*.nbl), as the program
# built here writes them (nebulor --trajectory with each body's orbit, and --quantities), against the core's
# own tables (tests/cross, no Qt) built
#   - here, as shipped, to show that it writes the program's bytes;
#   - here, on the software extended type (a build with NEBULOR_SOFTWARE_EXTENDED=ON, when named);
#   - for arm64 with Debian's cross compiler, run under qemu-user, after the core's unit tests, also run
#     under qemu-user, have passed there.
# Every table must be the same, byte for byte. The arm64 part is skipped, saying so, where the cross compiler
# or qemu-user is missing, and anywhere but on x86-64, whose x87 unit is the reference.
#
#   scripts/cross-check.sh [PROGRAM_BUILD] [SOFTWARE_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."

program_build=$(realpath "${1:-build/release}")
software_build=${2:+$(realpath "$2")}
steps=20000
every=10
jobs=$(nproc)

tables=$(mktemp -d)
trap 'rm -rf "$tables"' EXIT

# The program's tables: a locale with a decimal point, as the core's table has.
for scene in scenes/*.nbl; do
    name=$(basename "$scene" .nbl)
    LC_ALL=C.UTF-8 "$program_build/nebulor" --trajectory "$tables/$name.csv" --elements \
        --quantities "$tables/$name.quantities.csv" --steps "$steps" --every "$every" "$scene" 2>/dev/null
done

# Runs the core's table program $2 (with the runner $1, or none) on every scene and compares.
compare() {
    local what=$1
    shift
    for scene in scenes/*.nbl; do
        name=$(basename "$scene" .nbl)
        "$@" "$scene" "$steps" "$every" "$tables/$name.other.csv" "$tables/$name.quantities.other.csv"
        for table in "$name" "$name.quantities"; do
            if ! cmp "$tables/$table.csv" "$tables/$table.other.csv"; then
                echo "cross-check: $what: $table.csv of $scene differs from the program's" >&2
                exit 1
            fi
        done
    done
    echo "cross-check: $what: the trajectory (with orbits) and quantities tables of $(ls scenes/*.nbl | wc -l) example scenes ($steps steps, every $every) are the program's, byte for byte"
}

compare "the core as shipped" "$program_build/tests/cross/core_trajectory"
if [ -n "$software_build" ]; then
    compare "the core on the software extended type" "$software_build/tests/cross/core_trajectory"
fi

if [ "$(uname -m)" != x86_64 ]; then
    echo "cross-check: arm64 skipped: the reference is the x87 unit of an x86-64 machine, and this is $(uname -m)"
    exit 0
fi
for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
    if ! command -v "$tool" >/dev/null; then
        echo "cross-check: arm64 skipped: $tool is not installed (scripts/setup.sh installs g++-aarch64-linux-gnu and qemu-user where Debian has them)"
        exit 0
    fi
done

arm64_build=build/arm64
cmake -S . -B "$arm64_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEBULOR_CORE_ONLY=ON \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/tests/cross/aarch64-linux-gnu.cmake" >/dev/null
# Quiet unless it fails: the static link warns once a test that GoogleTest could use the network.
if ! cmake --build "$arm64_build" -j "$jobs" >"$tables/arm64-build.log" 2>&1; then
    cat "$tables/arm64-build.log" >&2
    exit 1
fi
# CTest runs each test program under qemu-user (the toolchain's emulator).
ctest --test-dir "$arm64_build" --output-on-failure -j "$jobs"
compare "the core built for arm64, under qemu-user" qemu-aarch64 \
    "$arm64_build/tests/cross/core_trajectory"
