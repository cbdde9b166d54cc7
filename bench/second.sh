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
for tool in "$binary" "$observer"; do
    [ -x "$tool" ] || { echo "no $tool: build first (scripts/build $build)"; exit 1; }
done

home=$(mktemp -d)
xvfb=""
clock=""
stop_all() {
    if [ -n "$clock" ]; then kill "$clock" 2>/dev/null || true; wait "$clock" 2>/dev/null || true; fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    clock="" xvfb=""
}
trap 'stop_all; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config"

start_display() {  # start_display WIDTHxHEIGHT: a private Xvfb on a number it picks itself
    local fifo="$home/displayfd" number
    rm -f "$fifo"; mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb=$!
    read -r number <"$fifo"
    export DISPLAY=":$number"
}

for size in 300x240 3840x2160; do
    start_display "$([ "$size" = 300x240 ] && echo 1280x1024 || echo "$size")"
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    position=$([ "$size" = 300x240 ] && echo 10 || echo 0)
    printf '[RurUdoro]\nxPosi=%s\nyPosi=%s\nxSize=%s\nySize=%s\n' "$position" "$position" "${size%x*}" "${size#*x}" \
        > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
    "$binary" >/dev/null 2>&1 &
    clock=$!
    sleep 2  # the first paint and the first whole second
    printf '%-10s ' "$size"
    "$observer" Horovane "$seconds"
    stop_all
done

if command -v xclock >/dev/null; then
    start_display 1280x1024
    xclock -analog -update 1 -geometry 300x240+10+10 >/dev/null 2>&1 &
    clock=$!
    sleep 2
    printf '%-10s ' xclock
    "$observer" xclock "$seconds"
    stop_all
fi
