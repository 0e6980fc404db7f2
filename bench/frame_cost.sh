#!/usr/bin/env bash
# What the program's animation costs against its two floors, measured side by side in one run:
#   - the program with a scene (default: the ring scene, a star with 24 planets) at speed 100, its
#     drawing surface 1920 x 1080, on an Xvfb of its own;
#   - the bare frame (bare_frame), 25 figures moved on a 1920 x 1080 image every 20 ms, on another Xvfb,
#     at the same time;
#   - the physics alone: step_benchmark's TickPhysics/25, CPU time of one tick of 100 steps, at 50 ticks
#     a second.
# Each figure is CPU time (user + system, /proc/PID/stat) as a percentage of one core. The target is
# program <= 1.1 x (physics + bare frame).
#
# With --meritve, a second program runs beside the first on an Xvfb of its own, the same scene at the same
# speed on the same surface, with the Meritve panel and its graph shown (it remembers them from a
# configuration folder of its own, the graph on the kinetic energy, a curve that every scene has); the
# target is that program <= 1.15 x the first.
#
#   bench/frame_cost.sh [--meritve] [BUILD_DIR] [SECONDS] [RUNS] [SCENE]
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x

meritve=
if [ "${1:-}" = --meritve ]; then
    meritve=1
    shift
fi
build=$(realpath "${1:-build/release}")
seconds=${2:-20}
runs=${3:-3}
scene=$(realpath "${4:-$(dirname "$0")/../scenes/obroci.nbl}")
clock=$(getconf CLK_TCK)

home=$(mktemp -d)
children=()
cleanup() {
    for child in "${children[@]}"; do
        kill "$child" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

# Starts an Xvfb on the first free display and puts its number in $started. Not in a subshell, so that
# cleanup knows the server.
start_display() {
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
        n=$((n + 1))
    done
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    children+=($!)
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.05
    done
    started=$n
}

cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

percent() {
    awk -v t="$1" -v c="$clock" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / c / s }'
}

# The physics floor first, while nothing else of this script runs.
physics_us=$("$build/bench/step_benchmark" --benchmark_filter='^TickPhysics/25$' --benchmark_min_time=2 \
    --benchmark_format=csv 2>/dev/null | awk -F, '/TickPhysics/ { print $4 }')
physics=$(awk -v us="$physics_us" 'BEGIN { printf "%.2f", us * 50 / 1e4 }')
echo "physics floor: TickPhysics/25 takes ${physics_us} us of CPU a tick: ${physics} % of a core at 50 ticks a second"

# Starts the program on display $1 with configuration folder $2, makes its surface 1920 x 1080 and starts
# the scene at speed 100; its process in $started_program.
start_program() {
    DISPLAY=":$1" HOME="$home" XDG_CONFIG_HOME="$2" "$build/nebulor" "$scene" >/dev/null 2>&1 &
    started_program=$!
    children+=("$started_program")
    local window width height
    window=$(DISPLAY=":$1" xdotool search --all --sync --onlyvisible --pid "$started_program" --name '^Nebulor' | head -n 1)
    sleep 1
    # The surface fills the window below the menu bar: make it 1920 x 1080.
    read -r width height < <(DISPLAY=":$1" xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/ { w = $2 } /HEIGHT/ { h = $2 } END { print w, h }')
    menu=$((height - 400))
    DISPLAY=":$1" xdotool windowsize --sync "$window" 1920 $((1080 + menu))
    sleep 1
    # The speed bar has the focus from the start: End sets it to 100, then Tab and Space press Start.
    DISPLAY=":$1" xdotool windowfocus --sync "$window" key End Tab space
    sleep 1
}

start_display
program_display=$started
start_display
bare_display=$started

mkdir -p "$home/plain" "$home/meritve/nebulor"
start_program "$program_display" "$home/plain"
program=$started_program
if [ -n "$meritve" ]; then
    printf '[Meritve]\nprikazane=true\ngraf=1\n' >"$home/meritve/nebulor/nebulor.conf"
    start_display
    meritve_display=$started
    start_program "$meritve_display" "$home/meritve"
    with_panel=$started_program
fi
export DISPLAY=":$program_display"

DISPLAY=":$bare_display" "$build/bench/bare_frame" 1920 1080 >/dev/null 2>&1 &
bare=$!
children+=("$bare")
sleep 3

echo "each run: ${seconds} s, the program (surface 1920 x 1080 below a menu bar of ${menu} pixels) and the bare frame side by side"
panel_ratios=()
for run in $(seq "$runs"); do
    p0=$(cpu_ticks "$program")
    b0=$(cpu_ticks "$bare")
    [ -n "$meritve" ] && m0=$(cpu_ticks "$with_panel")
    sleep "$seconds"
    p1=$(cpu_ticks "$program")
    b1=$(cpu_ticks "$bare")
    program_cpu=$(percent $((p1 - p0)) "$seconds")
    bare_cpu=$(percent $((b1 - b0)) "$seconds")
    ratio=$(awk -v p="$program_cpu" -v b="$bare_cpu" -v f="$physics" 'BEGIN { printf "%.2f", p / (b + f) }')
    echo "run $run: program ${program_cpu} %, bare frame ${bare_cpu} %, physics ${physics} %: program / (physics + bare frame) = ${ratio}"
    if [ -n "$meritve" ]; then
        m1=$(cpu_ticks "$with_panel")
        panel_cpu=$(percent $((m1 - m0)) "$seconds")
        panel_ratio=$(awk -v m="$panel_cpu" -v p="$program_cpu" 'BEGIN { printf "%.3f", m / p }')
        panel_ratios+=("$panel_ratio")
        echo "run $run: with Meritve ${panel_cpu} %, without ${program_cpu} %: with / without = ${panel_ratio}"
    fi
done
if [ -n "$meritve" ]; then
    printf '%s\n' "${panel_ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END {
        printf "with / without Meritve over %d runs: min %s, median %s, max %s\n", NR, r[1],
            (NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2), r[NR] }'
fi
# A run that halted part way would cost nothing and prove nothing.
for pid in "$program" ${with_panel:-}; do
    if ! xdotool search --all --onlyvisible --pid "$pid" --name '^Nebulor' >/dev/null 2>&1 &&
        ! DISPLAY=":${meritve_display:-$program_display}" xdotool search --all --onlyvisible --pid "$pid" --name '^Nebulor' >/dev/null; then
        echo "a program's window is gone" >&2
        exit 1
    fi
done
import -display ":$program_display" -window root "${FRAME_COST_SCREENSHOT:-/dev/null}" 2>/dev/null || true
if [ -n "$meritve" ]; then
    import -display ":$meritve_display" -window root "${FRAME_COST_MERITVE_SCREENSHOT:-/dev/null}" 2>/dev/null || true
fi
