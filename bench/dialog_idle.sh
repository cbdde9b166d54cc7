#!/usr/bin/env bash
# The clock with a dialog open beside the clock without one, side by side in one run on one
# private Xvfb: a plain clock; a clock whose alarm dialog is active with the focus in its
# message field (the caret blinking); and a clock whose adjust-time dialog was opened first
# and so waits in the background, its field without the focus. CPU time (schedstat of all
# threads) and wake-ups (voluntary context switches) per second over the window, and each
# beside the plain clock's.
#   bench/dialog_idle.sh [build-dir] [seconds]   (defaults: build, 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-60}
binary="$top/$build/horovane"
. "$top/bench/display.sh"
need "$binary"
command -v xdotool >/dev/null || { echo "no xdotool: install it"; exit 1; }

switches() {
    local v=0 t
    for t in /proc/$1/task/*/status; do v=$((v + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$t"))); done
    echo $v
}

# start NAME X: a clock of its own settings, placed at (X, 10); prints its pid.
start() {
    local config="$home/$1"
    mkdir -p "$config/horovane"
    printf '[RurUdoro]\nxPosi=%s\nyPosi=10\nxSize=300\nySize=240\n' "$2" > "$config/horovane/RURUDORO.INI"
    XDG_CONFIG_HOME="$config" "$binary" >/dev/null 2>&1 &
    echo $!
}

# open_dialog PID KEY CAPTION: Insert on that clock's window, then the item's mnemonic.
open_dialog() {
    local window
    window=$(timeout 10 xdotool search --all --sync --pid "$1" --name '^Horovane$' | head -1)
    [ -n "$window" ] || { echo "a clock did not open"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool key Insert
    sleep 0.3
    xdotool key "$2"
    timeout 10 xdotool search --all --sync --onlyvisible --pid "$1" --name "^$3\$" >/dev/null \
        || { echo "no dialog '$3'"; exit 1; }
    sleep 0.3
}

start_display 1280x1024
names=(plain alarm_field background)
declare -A pid_of
pid_of[plain]=$(start plain 10); pids+=(${pid_of[plain]})
pid_of[background]=$(start background 330); pids+=(${pid_of[background]})
pid_of[alarm_field]=$(start alarm_field 650); pids+=(${pid_of[alarm_field]})
sleep 1
open_dialog ${pid_of[background]} j 'Horovane - Adjust time'
open_dialog ${pid_of[alarm_field]} l 'Horovane - Alarm'
xdotool key alt+m  # the message field, by its label's mnemonic
sleep 3  # settle

declare -A c0 s0 c1 s1
for name in "${names[@]}"; do c0[$name]=$(cpu_ns ${pid_of[$name]}); s0[$name]=$(switches ${pid_of[$name]}); done
t0=$(date +%s.%N)
sleep "$seconds"
for name in "${names[@]}"; do c1[$name]=$(cpu_ns ${pid_of[$name]}); s1[$name]=$(switches ${pid_of[$name]}); done
t1=$(date +%s.%N)

echo "over ${seconds} s, side by side:"
base_cpu=$(( ${c1[plain]} - ${c0[plain]} ))
for name in "${names[@]}"; do
    awk -v name="$name" -v cpu="$(( ${c1[$name]} - ${c0[$name]} ))" -v base="$base_cpu" \
        -v woke="$(( ${s1[$name]} - ${s0[$name]} ))" -v t0="$t0" -v t1="$t1" \
        'BEGIN { d = t1 - t0; printf "%-12s cpu %5.0f us/s (%.2f x the plain clock)  wake-ups %.2f /s\n",
                 name, cpu / d / 1e3, (base > 0 ? cpu / base : 0), woke / d }'
done
