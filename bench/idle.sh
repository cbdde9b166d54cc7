#!/usr/bin/env bash
# The idle clock beside the floor (bench/floor_client.c: a bare xcb client that fills a
# 30 x 30 block on each second boundary) and Debian's light analog clocks, `xclock -analog
# -update 1`, xarclock and swisswatch, side by side in one run on one private Xvfb (windows that do not overlap):
# CPU share of one core (from /proc/PID/task/*/schedstat), wake-ups per second (voluntary
# context switches of all threads, with the preemptions beside them), resident and
# proportional memory (/proc/PID/smaps_rollup) over a measuring window. Then the time from start to the first painted window, median and best of
# seven, each program on a display of its own that is ended before the next.
#   bench/idle.sh [build-dir] [seconds]   (defaults: build, 60)
# With GOMI=n in the environment the clock starts with n specks of dust: a full pass is
# drawn first and again with each minute's redraw of the face, which the window includes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-60}
binary="$top/$build/horovane"
first_paint="$top/$build/bench/first_paint"
floor="$top/$build/bench/floor_client"
. "$top/bench/display.sh"
. "$top/bench/lib/idle.sh"
need "$binary"

settings() {
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    {
        printf '[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=300\nySize=240\n'
        if [ -n "${GOMI:-}" ]; then printf "Gomi=%s\nClsTime=12345\n" "$GOMI"; fi
    } > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
}

names=(horovane floor xclock xarclock swisswatch)
commands=(
    "$binary"
    "$floor 340 240"
    "xclock -analog -update 1 -geometry 200x200+340+10"
    "xarclock -update 1 -geometry 200x200+560+10"
    "swisswatch -geometry 200x200+780+10"
)

# --- idle, side by side ---
start_display 1280x1024
settings
declare -A pid_of
for i in "${!names[@]}"; do
    command -v "${commands[$i]%% *}" >/dev/null || { echo "${names[$i]}: not installed, left out"; continue; }
    ${commands[$i]} >/dev/null 2>&1 &
    pid_of[${names[$i]}]=$!
    pids+=($!)
done
sleep 3  # settle: first paints, fonts, the first minute's work
running=()
for name in "${names[@]}"; do [ -z "${pid_of[$name]:-}" ] || running+=("$name"); done
lines=$(measure_idle "$seconds" "${running[@]}")
echo "idle over ${seconds} s, side by side${GOMI:+ (horovane with $GOMI specks of dust)}:"
echo "$lines"
stop_display

# --- start to the first painted window ---
if [ -x "$first_paint" ]; then
    window_names=(Horovane floor xclock xarclock '"SwissWatch"')  # swisswatch's name has its quotes
    echo "start to the first painted window (7 starts each, a display of its own):"
    for i in "${!names[@]}"; do
        command -v "${commands[$i]%% *}" >/dev/null || continue
        start_display 1280x1024
        times=$(for _ in 1 2 3 4 5 6 7; do settings; "$first_paint" "${window_names[$i]}" ${commands[$i]}; done | sort -n)
        stop_display
        echo "$times" | awk -v name="${names[$i]}" '{ v[NR] = $1 } END { printf "%-10s median %.1f ms  best %.1f ms\n", name, v[int((NR + 1) / 2)], v[1] }'
    done
fi
