#!/usr/bin/env bash
# A dialog of the clock on weston (Wayland) opened and confirmed from the keyboard alone:
# Insert and the mnemonic open the colour dialog, Tab, End and Enter give the face full red
# and close it; the face turns pink and the settings file holds the colour. 77: skipped.
set -u
binary=$1
here=$(dirname "$0")
. "$here/weston_clock.sh"
weston_for_clock
# face_count R G B: the pixels of that colour in the clock's surface now.
face_count() {
    outer_shot face
    wayland_pixels count "$weston_work/face.xwd" $clock_box "$@"
}

clock_settings '[RurUdoro]\nNeji=100000\n'
park_pointer
start_clock
[ "$(face_count 192 192 192)" -gt 1000 ] || clock_failed "no grey face to start with"
# A new surface has the keyboard: the clock's keys open the menu and choose from it.
open_by_keys c "colour dialog"
# The focus starts on "B&ack"; Tab: the red bar; End: all red.
on_outer xdotool key Tab End Return
sleep 1
[ "$(face_count 255 192 192)" -gt 1000 ] || clock_failed "the face is not pink after Enter"
grep -q '^Color=255,192,192$' "$settings" || clock_failed "Enter did not save the colour"
end_clock || clock_failed "exit code $? after SIGTERM"
echo ok
