#!/usr/bin/env bash
# The clock maximised on a 3840 x 2160 screen, alone on a private Xvfb: resident memory and
# client CPU for an ordinary second (from /proc/PID/task/*/schedstat, over a measuring window
# that starts 2 s after a minute's change and ends before the next), at each integer scale.
#   bench/maximised.sh [build-dir] [seconds] [scales]   (defaults: build, 20, "1 2 3"; seconds <= 55)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-20}
[ "$seconds" -le 55 ] || { echo "at most 55 seconds: the window must miss the minute's change"; exit 1; }
scales=${3:-1 2 3}
binary="$top/$build/horovane"
. "$top/bench/display.sh"
need "$binary"

export TZ=UTC
unset HOROVANE_SCALE GDK_SCALE QT_SCALE_FACTOR

start_display 3840x2160

echo "maximised on 3840x2160, ${seconds} s each:"
for scale in $scales; do
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    printf '[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=300\nySize=240\nMaximized=1\n' \
        > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
    HOROVANE_SCALE=$scale "$binary" >/dev/null 2>&1 &
    clock=$!
    pids+=($clock)
    sleep 3  # the first paint
    # Ordinary seconds only: the minute's change repaints the whole face.
    while [ $(( $(date +%s) % 60 )) -ne 2 ]; do sleep 0.1; done
    c0=$(cpu_ns $clock); t0=$(date +%s.%N)
    sleep "$seconds"
    c1=$(cpu_ns $clock); t1=$(date +%s.%N)
    awk -v scale="$scale" -v cpu="$((c1 - c0))" -v t0="$t0" -v t1="$t1" -v rss="$(rss_kb $clock)" \
        'BEGIN { printf "scale %s  cpu %.3f ms a second  rss %.1f MB\n", scale, cpu / (t1 - t0) / 1e6, rss / 1024 }'
    stop_programs
done
