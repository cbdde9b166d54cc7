#!/usr/bin/env bash
# The real binary on a private Xvfb: the colour dialog opened from the popup menu changes
# the face's background live from the keyboard while the clock ticks on; Esc puts the old
# colour back and writes nothing, Enter keeps the new one and writes it. 77: skipped.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xwd python3
here=$(dirname "$0")
start_clock_display
# Pixels of one colour in the clock window now.
face_count() {
    xwd -id "$window" -silent > "$test_home/clock.xwd"
    python3 "$here/desktop_xwd_png.py" count "$test_home/clock.xwd" 0 0 10000 10000 "$@"
}
open_colors() { [ -n "$(open_from_popup "$window" c 'Horovane - Color')" ] || fail "no colour dialog"; }

mkdir -p "$XDG_CONFIG_HOME/horovane"
settings="$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
printf '[RurUdoro]\nNeji=100000\n' > "$settings"
"$binary" >"$test_home/clock.log" 2>&1 & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "the clock did not open"
sleep 0.5
[ "$(face_count 192 192 192)" -gt 1000 ] || fail "no grey face to start with"

# The focus starts on "B&ack"; Tab: the red bar; Home: no red.
open_colors
xdotool key Tab Home
sleep 0.5
[ "$(face_count 0 192 192)" -gt 1000 ] || fail "the face did not turn cyan while the dialog is open"
first=$(xwd -id "$window" -silent | md5sum)
sleep 2.2
second=$(xwd -id "$window" -silent | md5sum)
[ "$first" != "$second" ] || fail "the clock stopped ticking while the dialog is open"
xdotool key Escape
wait_gone 'Horovane - Color' || fail "Esc did not close the dialog"
sleep 0.5
[ "$(face_count 0 192 192)" -eq 0 ] || fail "Esc left the new colour"
[ "$(face_count 192 192 192)" -gt 1000 ] || fail "Esc did not bring the grey back"
grep -q '^Color=' "$settings" && fail "Esc wrote the colours"

open_colors
xdotool key Tab End Return
wait_gone 'Horovane - Color' || fail "Enter did not close the dialog"
sleep 0.5
[ "$(face_count 255 192 192)" -gt 1000 ] || fail "the face is not pink after OK"
grep -q '^Color=255,192,192$' "$settings" || fail "OK did not write the colour: $(cat "$settings")"
kill -0 $clock 2>/dev/null || fail "the clock ended"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
clock=""
echo ok
