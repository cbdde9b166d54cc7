#!/usr/bin/env bash
# A real window with an edit field on a private Xvfb: typed into with xdotool (punctuation,
# an umlaut and a Japanese character) and pasted into from the X clipboard; Enter ends it and
# the program prints what the field holds.
set -u
program=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xclip xdpyinfo
test_home=$(mktemp -d)
xvfb_pid="" app="" clip=""
trap 'kill $app $clip $xvfb_pid 2>/dev/null; rm -rf "$test_home"' EXIT
fail() { echo "FAIL: $*"; [ -f "$test_home/out" ] && echo "printed: $(cat "$test_home/out")"; exit 1; }

start_xvfb "$test_home" || fail "Xvfb did not start"
export DISPLAY=$xvfb_display HOME="$test_home" XDG_CONFIG_HOME="$test_home/config" TZ=UTC \
    LC_ALL=C.UTF-8 DBUS_SESSION_BUS_ADDRESS=disabled:
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

"$program" >"$test_home/out" & app=$!
window=$(timeout 10 xdotool search --sync --name '^Type here$' | head -1)
[ -n "$window" ] || fail "no window named 'Type here'"
sleep 0.3
# Into the field: it sits 8 pixels into the client area, below the 20-pixel caption.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 40)) $((Y + 1 + 20 + 16)) click 1
sleep 0.2
xdotool type --delay 60 'Wake: 7.30/ok? ä 時'
sleep 0.3
printf '%s' ' [Glocke] Größe' | xclip -quiet -selection clipboard -i 2>/dev/null & clip=$!
sleep 0.3
xdotool key --delay 60 End ctrl+v
sleep 0.3
xdotool key Return
kill $clip 2>/dev/null; wait $clip 2>/dev/null; clip=""
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.05; done
kill -0 $app 2>/dev/null && fail "Enter did not end the dialog"
expected='Wake: 7.30/ok? ä 時 [Glocke] Größe'
[ "$(cat "$test_home/out")" = "$expected" ] || fail "expected: $expected"
echo ok
