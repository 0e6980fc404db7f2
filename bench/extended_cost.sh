#!/usr/bin/env bash
# The integration step on the software extended type against x86-64's own long double, side by side in one
# run: step_benchmark's StepPhysics/25 (CPU time of one 25-body step without a picture) from a build as
# shipped and from one with -DNEBULOR_SOFTWARE_EXTENDED=ON, taken in turns so that both see the same machine.
# The target is software <= 25 x native. The window's share of a core at full speed on the software type
# is bench/frame_cost.sh SOFTWARE_BUILD.
#
#   bench/extended_cost.sh [NATIVE_BUILD] [SOFTWARE_BUILD] [ROUNDS]
set -euo pipefail

native=$(realpath "${1:-build/release}")
software=$(realpath "${2:-build/software}")
rounds=${3:-5}

# CPU time of one step, in microseconds.
step_us() {
    "$1/bench/step_benchmark" --benchmark_filter='^StepPhysics/25$' --benchmark_min_time=1 \
        --benchmark_format=csv 2>/dev/null | awk -F, '/StepPhysics/ { print $4 }'
}

ratios=()
for round in $(seq "$rounds"); do
    n=$(step_us "$native")
    s=$(step_us "$software")
    ratio=$(awk -v n="$n" -v s="$s" 'BEGIN { printf "%.1f", s / n }')
    ratios+=("$ratio")
    echo "round $round: native ${n} us, software ${s} us a step: ${ratio} x"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median: software = ${median} x native (target: at most 25 x)"
