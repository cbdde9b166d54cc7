#!/usr/bin/env bash
# The real binary on a private Xvfb: in the signal dialog, Alt+B opens sound A's Open dialog
# and Esc closes it; a click on sound B's "B&rowse..." opens B's, Esc closes it, and Space
# then presses B's button again (the focus came back to the button the mouse gave it to, not
# to the one the keyboard had chosen before). 77: skipped.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
start_clock_display
open_a='Horovane - Signal \[A\] WAV Sound'
open_b='Horovane - Signal \[B\] WAV Sound'
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
appears() { timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }

"$binary" & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "the clock did not open"
dialog=$(open_from_popup "$window" s 'Horovane - Signal')
[ -n "$dialog" ] || fail "no signal dialog"

xdotool key alt+b
[ -n "$(appears "$open_a")" ] || fail "Alt+B opened no Open dialog for sound A"
xdotool key Escape
wait_gone "$open_a" || fail "Esc did not close sound A's Open dialog"

# B's button: 40 x 13 units at (180, 82), 2 pixels a unit, below a 1-pixel border and the
# 19-pixel caption.
xdotool mousemove --window "$dialog" $((1 + 360 + 40)) $((20 + 164 + 13)) click 1
[ -n "$(appears "$open_b")" ] || fail "the click opened no Open dialog for sound B"
xdotool key Escape
wait_gone "$open_b" || fail "Esc did not close sound B's Open dialog"
sleep 0.3

xdotool key space
[ -n "$(appears "$open_b")" ] || fail "Space did not press B's button again"
[ -z "$(visible "$open_a")" ] || fail "sound A's Open dialog is open too"
xdotool key Escape
wait_gone "$open_b" || fail "Esc did not close sound B's Open dialog the second time"
kill -0 $clock 2>/dev/null || fail "the clock ended"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
clock=""
echo ok
