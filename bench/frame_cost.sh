#!/usr/bin/env bash
# What the program's animation costs against its two floors, measured side by side in one run:
#   - the program with a scene (default: the ring scene, a star with 24 planets) at speed 100, its
#     drawing surface 1920 x 1080, on an Xvfb of its own;
#   - the bare frame (bare_frame), 25 figures moved on a 1920 x 1080 image every 20 ms, on another Xvfb,
#     at the same time;
#   - the physics alone: step_benchmark's TickPhysics/25, CPU time of one tick of 100 steps, at 50 ticks
#     a second.
#   - with VIEW (a comma-separated list of trails, names, com, scale as --view takes it), the same program
#     and scene in the teaching view with those items on, on a third Xvfb, at the same time.
# Each figure is CPU time (user + system, /proc/PID/stat) as a percentage of one core. The targets are
# program <= 1.1 x (physics + bare frame), and in the teaching view <= 1.5 x the program.
#
#   bench/frame_cost.sh [BUILD_DIR] [SECONDS] [RUNS] [SCENE] [VIEW]
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x

build=$(realpath "${1:-build/release}")
seconds=${2:-20}
runs=${3:-3}
scene=$(realpath "${4:-$(dirname "$0")/../scenes/obroci.nbl}")
view=${5:-}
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

# Starts the program with the scene on its own Xvfb, its settings in a home of its own, the surface
# 1920 x 1080, and presses Start at speed 100; its pid in $launched, its display in $started.
launch() {
    local home=$1
    start_display
    DISPLAY=":$started" HOME="$home" XDG_CONFIG_HOME="$home/.config" "$build/nebulor" "$scene" >/dev/null 2>&1 &
    launched=$!
    children+=("$launched")
    export DISPLAY=":$started"
    local window width height
    window=$(xdotool search --all --sync --onlyvisible --pid "$launched" --name '^Nebulor' | head -n 1)
    sleep 1
    # The surface fills the window below the menu bar: make it 1920 x 1080.
    read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH/ { w = $2 } /HEIGHT/ { h = $2 } END { print w, h }')
    menu=$((height - 400))
    xdotool windowsize --sync "$window" 1920 $((1080 + menu))
    sleep 1
    # The speed bar has the focus from the start: End sets it to 100, then Tab and Space press Start.
    xdotool windowfocus --sync "$window" key End Tab space
    sleep 1
}

launch "$home"
program=$launched
program_display=$started
if [ -n "$view" ]; then
    # The view's items as the window keeps them between runs.
    mkdir -p "$home/view/.config/nebulor"
    {
        echo "[Pogled]"
        for item in trails:Sledi names:ImenaInBarve com:TeziscniSistem scale:Merilo; do
            case ",$view," in
            *",${item%%:*},"*) echo "${item#*:}=true" ;;
            esac
        done
    } >"$home/view/.config/nebulor/nebulor.conf"
    launch "$home/view"
    viewed=$launched
    view_display=$started
fi
start_display
bare_display=$started

DISPLAY=":$bare_display" "$build/bench/bare_frame" 1920 1080 >/dev/null 2>&1 &
bare=$!
children+=("$bare")
sleep 3

echo "each run: ${seconds} s, the program (surface 1920 x 1080 below a menu bar of ${menu} pixels) and the bare frame side by side"
for run in $(seq "$runs"); do
    p0=$(cpu_ticks "$program")
    b0=$(cpu_ticks "$bare")
    [ -n "$view" ] && v0=$(cpu_ticks "$viewed")
    sleep "$seconds"
    p1=$(cpu_ticks "$program")
    b1=$(cpu_ticks "$bare")
    program_cpu=$(percent $((p1 - p0)) "$seconds")
    bare_cpu=$(percent $((b1 - b0)) "$seconds")
    ratio=$(awk -v p="$program_cpu" -v b="$bare_cpu" -v f="$physics" 'BEGIN { printf "%.2f", p / (b + f) }')
    echo "run $run: program ${program_cpu} %, bare frame ${bare_cpu} %, physics ${physics} %: program / (physics + bare frame) = ${ratio}"
    if [ -n "$view" ]; then
        v1=$(cpu_ticks "$viewed")
        view_cpu=$(percent $((v1 - v0)) "$seconds")
        view_ratio=$(awk -v v="$view_cpu" -v p="$program_cpu" 'BEGIN { printf "%.2f", v / p }')
        echo "run $run: teaching view ($view) ${view_cpu} %: view / program = ${view_ratio}"
    fi
done
# A run that halted part way would cost nothing and prove nothing.
gone() {
    ! DISPLAY=":$2" xdotool search --all --onlyvisible --pid "$1" --name '^Nebulor' >/dev/null
}
if gone "$program" "$program_display" || { [ -n "$view" ] && gone "$viewed" "$view_display"; }; then
    echo "the program's window is gone" >&2
    exit 1
fi
import -display ":$program_display" -window root "${FRAME_COST_SCREENSHOT:-/dev/null}" 2>/dev/null || true
if [ -n "$view" ]; then
    import -display ":$view_display" -window root "${FRAME_COST_VIEW_SCREENSHOT:-/dev/null}" 2>/dev/null || true
fi
