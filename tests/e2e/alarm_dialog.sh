#!/usr/bin/env bash
# The real binary on a private Xvfb, started by libfaketime half a minute before noon: the
# alarm dialog opened from the popup menu and filled in from the keyboard (armed, every day,
# 12:00, a message), saved with Enter; the settings file holds it, and its box appears at
# noon with the message. 77: skipped.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
need_libfaketime
start_clock_display

mkdir -p "$XDG_CONFIG_HOME/horovane"
settings="$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
printf '[RurUdoro]\nNeji=100000\n' > "$settings"

LD_PRELOAD="$libfaketime" FAKETIME='@2026-06-17 11:59:25' "$binary" & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "the clock did not open"
[ -n "$(open_from_popup "$window" l 'Horovane - Alarm')" ] || fail "no alarm dialog"
# The focus starts on the scroll bar at alarm 1. Tab: O&N, checked with Space; Tab: the
# kinds, left on "Every day"; Tab, Tab: month and day; Tab: the hour; Tab: the minute.
xdotool key Tab space Tab Tab Tab Tab
xdotool type --delay 50 '12'
xdotool key Tab
xdotool type --delay 50 '0'
# Alt+M: the message field, by the mnemonic of its label.
xdotool key alt+m
xdotool type --delay 50 'Lunch from the dialog'
xdotool key Return
wait_gone 'Horovane - Alarm' || fail "Enter did not close the dialog"

grep -q '^Alarm1ON=1$' "$settings" || fail "not armed: $(cat "$settings")"
grep -q '^Alarm1Type=2$' "$settings" || fail "not every day: $(cat "$settings")"
grep -q '^Alarm1Time=0/0,12:0$' "$settings" || fail "not at noon: $(cat "$settings")"
grep -q '^Alarm1MES=Lunch from the dialog$' "$settings" || fail "no message: $(cat "$settings")"

box=$(timeout 45 xdotool search --sync --name '^Horovane - Alarm<1>$' | head -1)
[ -n "$box" ] || fail "no alarm box by noon"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
wait_gone 'Horovane - Alarm<1>' || fail "Enter did not close the box"
kill -0 $clock 2>/dev/null || fail "the clock ended"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
clock=""
echo ok
