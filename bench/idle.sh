#!/usr/bin/env bash
# The idle clock beside `xclock -analog -update 1`, in the same run on a private Xvfb:
# CPU share of one core (from /proc/PID/task/*/schedstat), wake-ups per second (context
# switches of all threads), resident memory, over a measuring window; then the time from
# start to the first painted window, best of five, for both.
#   bench/idle.sh [build-dir] [seconds]   (defaults: build, 60)
# With GOMI=n in the environment the clock starts with n specks of dust (a full pass is
# drawn first; afterwards it is idle again).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
seconds=${2:-60}
binary="$top/$build/horovane"
first_paint="$top/$build/bench/first_paint"
[ -x "$binary" ] || { echo "no $binary: build first (scripts/build $build)"; exit 1; }

display_number=$((90 + RANDOM % 100))
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
home=$(mktemp -d)
cleanup() { kill "$clock" "$xclock" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT
export DISPLAY=":$display_number" HOME="$home" XDG_CONFIG_HOME="$home/config"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
if [ -n "${GOMI:-}" ]; then
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    printf '[RurUdoro]\nGomi=%s\nClsTime=12345\n' "$GOMI" > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
fi

cpu_ns() { local sum=0 t; for t in /proc/$1/task/*/schedstat; do sum=$((sum + $(cut -d' ' -f1 "$t"))); done; echo $sum; }
switches() {
    local sum=0 t v n
    for t in /proc/$1/task/*/status; do
        v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t"); n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$t")
        sum=$((sum + v + n))
    done
    echo $sum
}
threads() { ls /proc/$1/task | wc -l; }
rss_kb() { awk '/^VmRSS/ {print $2}' /proc/$1/status; }

"$binary" & clock=$!
xclock -analog -update 1 & xclock=$!
sleep 3  # settle: first paints, fonts, the first minute's work
c0=$(cpu_ns $clock); x0=$(cpu_ns $xclock); cs0=$(switches $clock); xs0=$(switches $xclock); t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu_ns $clock); x1=$(cpu_ns $xclock); cs1=$(switches $clock); xs1=$(switches $xclock); t1=$(date +%s.%N)
report() {
    awk -v name="$1" -v cpu="$(( $3 - $2 ))" -v sw="$(( $5 - $4 ))" -v t0="$t0" -v t1="$t1" -v rss="$6" -v th="$7" \
        'BEGIN { d = t1 - t0; printf "%-10s cpu %.4f %%  wake-ups %.2f /s  rss %.1f MB  threads %d\n", name, cpu / (d * 1e9) * 100, sw / d, rss / 1024, th }'
}
echo "idle over ${seconds} s:"
report horovane "$c0" "$c1" "$cs0" "$cs1" "$(rss_kb $clock)" "$(threads $clock)"
report xclock "$x0" "$x1" "$xs0" "$xs1" "$(rss_kb $xclock)" "$(threads $xclock)"
kill $clock $xclock; wait $clock 2>/dev/null || true; wait $xclock 2>/dev/null || true

if [ -x "$first_paint" ]; then
    best() { sort -n | head -1; }
    h=$(for _ in 1 2 3 4 5; do "$first_paint" Horovane "$binary"; rm -rf "$home/config"; done | best)
    x=$(for _ in 1 2 3 4 5; do "$first_paint" xclock xclock -analog -update 1; done | best)
    echo "start to first painted window (best of 5): horovane $h ms, xclock $x ms"
fi
