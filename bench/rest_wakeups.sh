#!/usr/bin/env bash
# How often the program wakes at rest once both file dialogs have been used and closed, while files are
# created and removed in the folder that they last showed. The settings dialog has been opened and
# cancelled too, and the help window is open. Target: 0 wake-ups in 10 s.
#
#   bench/rest_wakeups.sh [PROGRAM] [SECONDS]
#
# PROGRAM defaults to build/release/nebulor, SECONDS to 10. Runs the real program under its own Xvfb and
# drives it with xdotool. A wake-up is a context switch of any of the program's threads, voluntary or not,
# as /proc/PID/task/*/status counts them.
set -euo pipefail
[ -n "${TRACE:-}" ] && set -x

program=$(realpath "${1:-build/release/nebulor}")
seconds=${2:-10}

if [ -z "${NEBULOR_BENCH_IN_XVFB:-}" ]; then
    exec env NEBULOR_BENCH_IN_XVFB=1 xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$program" "$seconds"
fi

folder=$(mktemp -d)
# A home of its own, so that what Qt's dialogs remember from earlier runs plays no part.
home=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$folder" "$home"
}
trap cleanup EXIT

wakeups() {
    cat /proc/"$pid"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { sum += $2 } END { print sum }'
}

# Opens a file dialog from the Datoteka menu with its access key, shows the folder in it and cancels it.
use_dialog() {
    local key=$1 title=$2
    xdotool windowfocus --sync "$window" key alt+d
    sleep 0.5
    xdotool key "$key"
    local dialog
    dialog=$(xdotool search --all --sync --onlyvisible --pid "$pid" --name "$title" | head -n 1)
    sleep 1
    xdotool windowfocus --sync "$dialog" type --delay 20 "$folder/"
    xdotool key Return
    sleep 1
    # Escape closes the name field's completion list first, if it is open, then the dialog.
    for _ in $(seq 10); do
        xdotool search --all --onlyvisible --pid "$pid" --name "$title" >/dev/null 2>&1 || return 0
        xdotool key Escape
        sleep 0.5
    done
    echo "the dialog $title did not close" >&2
    exit 1
}

HOME=$home "$program" &
pid=$!
window=$(xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Nebulor$' | head -n 1)
sleep 1
use_dialog o '^Odpri$'
use_dialog k '^(Shrani kot|Save As)$'
# The settings dialog, with its grid's editor, is opened and cancelled; the help window stays open.
xdotool windowfocus --sync "$window" key alt+n
xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Nastavitve$' >/dev/null
sleep 1
xdotool key Escape
xdotool windowfocus --sync "$window" key alt+p
xdotool search --all --sync --onlyvisible --pid "$pid" --name 'pomoč' >/dev/null
sleep 2

before=$(wakeups)
end=$((SECONDS + seconds))
files=0
while ((SECONDS < end)); do
    : >"$folder/churn-$files.nbl"
    rm "$folder/churn-$files.nbl"
    files=$((files + 1))
    sleep 0.002
done
after=$(wakeups)
echo "$(basename "$program"): $((after - before)) wake-ups in ${seconds} s at rest, while $files files were created and removed in the folder the dialogs last showed"
