#!/usr/bin/env bash
# The real binary on a private Xvfb: a window titled "Horovane" at 30, 80, 300 x 240 that
# ticks once a second and ends cleanly, saving its settings.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xwd
start_clock_display


"$binary" & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "no window named Horovane"
geometry=$(xdotool getwindowgeometry "$window")
grep -q "Position: 30,80" <<<"$geometry" || fail "position: $geometry"
grep -q "Geometry: 300x240" <<<"$geometry" || fail "size: $geometry"

# Ticking: the second hand changes the picture from one second to the next.
sleep 1
first=$(xwd -id "$window" -silent | md5sum)
sleep 1.2
second=$(xwd -id "$window" -silent | md5sum)
[ "$first" != "$second" ] || fail "the window did not change in 1.2 s"

kill -TERM $clock
wait $clock
code=$?
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
grep -q "xPosi=30" "$XDG_CONFIG_HOME/horovane/RURUDORO.INI" || fail "settings not saved"
echo ok
