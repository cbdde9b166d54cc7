#!/usr/bin/env bash
# The idle clock on the Wayland host beside the clock on the xcb host under Xwayland, both on
# one weston nested on a private Xvfb (tests/e2e/weston.sh), in one run: a round started in
# each order, each measured as bench/idle.sh measures (bench/lib/idle.sh: CPU from schedstat,
# wake-ups as voluntary switches, resident and proportional memory). Then the start to the
# first painted face, median and best of seven: the Wayland host's to its first commit of a
# painted buffer (bench/wayland_first_paint.py), the xcb host's to its first painted window on
# Xwayland (bench/first_paint). The budgets are printed beside the figures.
#   bench/wayland_idle.sh [build-dir] [seconds]   (defaults: build, 60 a round)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-60}
binary="$top/$build/horovane"
first_paint="$top/$build/bench/first_paint"
. "$top/bench/display.sh"
. "$top/bench/lib/idle.sh"
. "$top/tests/e2e/weston.sh"
need "$binary" "$first_paint"
for tool in weston weston-info Xwayland xwd python3; do
    command -v $tool >/dev/null || { echo "no $tool: install it (scripts/packages-tests.txt)"; exit 1; }
done
# The stops may meet programs already gone: nothing of theirs may end the clean-up.
trap 'set +e; stop_nested_weston; rm -rf "$home"' EXIT

start_nested_weston --xwayland || exit 1
settings() {
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    printf '[RurUdoro]\nxPosi=10\nyPosi=10\nxSize=300\nySize=240\n' >"$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
}
# run_host NAME: starts the clock on that host; its pid goes to pid_of and nested_pids.
run_host() {
    case $1 in
        wayland) env -u DISPLAY HOROVANE_HOST=wayland "$binary" >/dev/null 2>&1 & ;;
        xcb) env -u WAYLAND_DISPLAY DISPLAY="$xwayland_display" HOROVANE_HOST=x11 "$binary" >/dev/null 2>&1 & ;;
    esac
    pid_of[$1]=$!
    nested_pids+=($!)
}
stop_hosts() {
    local name
    for name in "${!pid_of[@]}"; do
        kill "${pid_of[$name]}" 2>/dev/null || true
        wait "${pid_of[$name]}" 2>/dev/null || true
        forget_pid "${pid_of[$name]}"
    done
    pid_of=()
}

declare -A pid_of cpu_sum wake_sum rss_max
for name in wayland xcb; do cpu_sum[$name]=0 wake_sum[$name]=0 rss_max[$name]=0; done
for order in "wayland xcb" "xcb wayland"; do
    settings
    for name in $order; do run_host $name; sleep 0.5; done
    sleep 3  # settle: first paints, fonts, the first minute's work
    running=()
    for name in $order; do
        if kill -0 "${pid_of[$name]}" 2>/dev/null; then running+=($name); else echo "$name: the clock ended at its start, left out"; fi
    done
    [ ${#running[@]} -gt 0 ] || exit 1
    echo "idle over ${seconds} s, side by side under weston, started ${order/ / then }:"
    measure_idle "$seconds" "${running[@]}"
    for name in "${running[@]}"; do
        cpu_sum[$name]=$(awk -v a="${cpu_sum[$name]}" -v b="${idle_cpu_us[$name]}" 'BEGIN { print a + b }')
        wake_sum[$name]=$(awk -v a="${wake_sum[$name]}" -v b="${idle_wakeups[$name]}" 'BEGIN { print a + b }')
        rss_max[$name]=$(awk -v a="${rss_max[$name]}" -v b="${idle_rss_mb[$name]}" 'BEGIN { print (b > a ? b : a) }')
    done
    stop_hosts
done

echo "start to the first painted face (7 starts each, alone on the weston):"
declare -A start_median
for name in wayland xcb; do
    times=$(for _ in 1 2 3 4 5 6 7; do
        settings
        if [ $name = wayland ]; then
            env -u DISPLAY HOROVANE_HOST=wayland python3 "$top/bench/wayland_first_paint.py" "$binary" 2>/dev/null || true
        else
            env -u WAYLAND_DISPLAY DISPLAY="$xwayland_display" HOROVANE_HOST=x11 "$first_paint" Horovane "$binary"
        fi
    done | sort -n)
    [ -n "$times" ] || { echo "$name: no start painted a face"; continue; }
    start_median[$name]=$(echo "$times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    echo "$times" | awk -v name="$name" '{ v[NR] = $1 } END { printf "%-10s median %.1f ms  best %.1f ms\n", name, v[int((NR + 1) / 2)], v[1] }'
done

[ -n "${start_median[wayland]:-}" ] && [ "${rss_max[wayland]}" != 0 ] || { echo "no figures of the Wayland host to hold to its budgets"; exit 0; }
echo "the Wayland host against its budgets (idle figures the mean of the two rounds, resident the larger):"
awk -v cw="${cpu_sum[wayland]}" -v cx="${cpu_sum[xcb]}" -v w="${wake_sum[wayland]}" -v r="${rss_max[wayland]}" \
    -v s="${start_median[wayland]}" 'BEGIN {
    printf "  %-10s %-44s budget %s\n", "wake-ups", sprintf("%.2f /s", w / 2), "1 a second"
    printf "  %-10s %-44s budget %s\n", "cpu", sprintf("%.0f us/s, %.2f x the xcb host (%.0f us/s)", cw / 2, (cx > 0 ? cw / cx : 0), cx / 2), "at most 1.2 x"
    printf "  %-10s %-44s budget %s\n", "resident", sprintf("%.1f MB", r), "at most 3 MB"
    printf "  %-10s %-44s budget %s\n", "start", sprintf("%.1f ms median", s), "at most 10 ms" }'
