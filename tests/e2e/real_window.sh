#!/usr/bin/env bash
# The real binary on a private Xvfb: a window titled "Horovane" at 30, 80, 300 x 240 that
# ticks once a second and ends cleanly, saving its settings.
set -u
binary=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xwd >/dev/null || {
    echo "Xvfb, xdotool or xwd missing: skipped"
    exit 0
}
home=$(mktemp -d)
display_number=$((200 + RANDOM % 300))
Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $clock 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY=":$display_number" HOME="$home" XDG_CONFIG_HOME="$home/config" TZ=UTC LC_ALL=C
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

fail() { echo "FAIL: $*"; exit 1; }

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
