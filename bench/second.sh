#!/usr/bin/env bash
# When the clock's window shows the new second, against the computer clock's boundary: the
# delay of the first change of its pixels after each boundary, as the X server reports it
# through DAMAGE (bench/second_change), at 300 x 240 and at 3840 x 2160, each on a private
# Xvfb of its own that is ended before the next; `xclock -analog -update 1` beside it at
# 300 x 240 for reference.
#   bench/second.sh [build-dir] [seconds]   (defaults: build, 90)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-90}
binary="$top/$build/horovane"
observer="$top/$build/bench/second_change"
. "$top/bench/display.sh"
need "$binary" "$observer"

for size in 300x240 3840x2160; do
    start_display "$([ "$size" = 300x240 ] && echo 1280x1024 || echo "$size")"
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    position=$([ "$size" = 300x240 ] && echo 10 || echo 0)
    printf '[RurUdoro]\nxPosi=%s\nyPosi=%s\nxSize=%s\nySize=%s\n' "$position" "$position" "${size%x*}" "${size#*x}" \
        > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
    "$binary" >/dev/null 2>&1 &
    pids+=($!)
    sleep 2  # the first paint and the first whole second
    printf '%-10s ' "$size"
    "$observer" Horovane "$seconds"
    stop_display
done

if command -v xclock >/dev/null; then
    start_display 1280x1024
    xclock -analog -update 1 -geometry 300x240+10+10 >/dev/null 2>&1 &
    pids+=($!)
    sleep 2
    printf '%-10s ' xclock
    "$observer" xclock "$seconds"
    stop_display
fi
