#!/usr/bin/env bash
# How long the clock takes to answer its first key, which loads the keyboard (libraries,
# keymap, compose table), against the keys after it: Escape, which changes the frame, pressed
# once a second (bench/first_key), on a private Xvfb with no window manager. Each run starts a
# fresh clock, so that each first key is a first key.
#   bench/first_key.sh [build-dir] [runs] [keys per run]   (defaults: build, 5, 6)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
runs=${2:-5}
keys=${3:-6}
binary="$top/$build/horovane"
observer="$top/$build/bench/first_key"
. "$top/bench/display.sh"
need "$binary" "$observer"

export LC_ALL=C.UTF-8  # a locale with a compose table, as on a desktop
start_display 1280x1024
mkdir -p "$XDG_CONFIG_HOME/horovane"
for run in $(seq "$runs"); do
    printf '[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=300\nySize=240\n' > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
    "$binary" >/dev/null 2>&1 &
    pids+=($!)
    sleep 1.5  # the first paint
    printf 'run %s: ' "$run"
    "$observer" Horovane "$keys"
    stop_programs
done
