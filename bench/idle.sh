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
need "$binary"

settings() {
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    {
        printf '[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=300\nySize=240\n'
        if [ -n "${GOMI:-}" ]; then printf "Gomi=%s\nClsTime=12345\n" "$GOMI"; fi
    } > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
}

# Sleeps that ended (voluntary switches) and preemptions (involuntary ones), of all threads.
switches() {
    local v=0 n=0 t
    for t in /proc/$1/task/*/status; do
        v=$((v + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t")))
        n=$((n + $(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t")))
    done
    echo "$v $n"
}
threads() { ls /proc/$1/task | wc -l; }
pss_kb() { awk '/^Pss:/ {print $2}' /proc/$1/smaps_rollup; }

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
declare -A c0 s0 c1 s1
for name in "${!pid_of[@]}"; do c0[$name]=$(cpu_ns ${pid_of[$name]}); s0[$name]=$(switches ${pid_of[$name]}); done
t0=$(date +%s.%N)
sleep "$seconds"
for name in "${!pid_of[@]}"; do c1[$name]=$(cpu_ns ${pid_of[$name]}); s1[$name]=$(switches ${pid_of[$name]}); done
t1=$(date +%s.%N)
echo "idle over ${seconds} s, side by side${GOMI:+ (horovane with $GOMI specks of dust)}:"
for name in "${names[@]}"; do
    [ -n "${pid_of[$name]:-}" ] || continue
    pid=${pid_of[$name]}
    read -r v0 n0 <<< "${s0[$name]}"
    read -r v1 n1 <<< "${s1[$name]}"
    awk -v name="$name" -v cpu="$(( ${c1[$name]} - ${c0[$name]} ))" -v woke="$((v1 - v0))" -v pre="$((n1 - n0))" \
        -v t0="$t0" -v t1="$t1" -v rss="$(rss_kb $pid)" -v pss="$(pss_kb $pid)" -v th="$(threads $pid)" \
        'BEGIN { d = t1 - t0; printf "%-10s cpu %.4f %% (%4.0f us/s)  wake-ups %.2f /s (and %.2f preempted)  rss %.1f MB  pss %.2f MB  threads %d\n",
                 name, cpu / (d * 1e9) * 100, cpu / d / 1e3, woke / d, pre / d, rss / 1024, pss / 1024, th }'
done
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
