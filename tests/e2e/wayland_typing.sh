#!/usr/bin/env bash
# Text typed into the clock on weston (Wayland) through the keymap the compositor sends, a
# German one: the alarm dialog's message takes umlauts and ß as UTF-8 and the settings file
# holds them so. 77: skipped.
set -u
binary=$1
here=$(dirname "$0")
. "$here/weston_clock.sh"
weston_for_clock --needs "setxkbmap" --layout de

clock_settings '[RurUdoro]\nNeji=100000\n'
park_pointer
start_clock
open_by_keys l "alarm dialog"
# Alt+M: the message field, by the mnemonic of its label.
on_outer xdotool key alt+m
type_text 'Grüße, Bär: ÄÖÜ ß'
on_outer xdotool key Return
sleep 1
grep -q '^Alarm1MES=Grüße, Bär: ÄÖÜ ß$' "$settings" || clock_failed "the message is not the text typed"
end_clock || clock_failed "exit code $? after SIGTERM"
echo ok
