#!/usr/bin/env bash
# The clock's popup menu on weston (Wayland, scale 1): a right click on the face opens it with
# its corner at the pointer, 13 items and 6 separators high; Esc closes it and leaves the
# picture as it was; a click on "Wind clock..." chooses it, and its dialog shows. The clock
# is slowed so that nothing but the menu changes the picture. 77: skipped.
set -u
binary=$1
here=$(dirname "$0")
. "$here/weston_clock.sh"
weston_for_clock

clock_settings '[RurUdoro]\nNeji=100000\n'
park_pointer
start_clock '@2026-06-17 10:08:37 x0.02'
enter_pointer
# Up to the top-left, so that the menu has room below and right of the pointer: a client
# cannot tell where it is, and weston does not move a popup to keep it on the screen.
read -r l t r b <<<"$clock_box"
drag_clock_by $((20 - l)) $((20 - t))
[ -n "$clock_box" ] || clock_failed "the clock went from the screen in a drag"
read -r l t r b <<<"$clock_box"
x=$((l + 60)) y=$((t + 70))
outer_shot before

press_at $x $y click 3
park_pointer
menu=$(changed_since before 5 100 200) || clock_failed "a right click on the face opened no menu"
read -r ml mt mr mb <<<"$menu"
# Its corner at the pointer, give or take its one-pixel border.
[ $((ml - x)) -ge -1 ] && [ $((ml - x)) -le 1 ] && [ $((mt - y)) -ge -1 ] && [ $((mt - y)) -le 1 ] ||
    clock_failed "the menu's corner is at $ml,$mt, not at the pointer's $x,$y"
item=$(( (mb - mt - 2 - 6 * 8) / 13 ))
[ $((2 + 13 * item + 6 * 8)) -eq $((mb - mt)) ] && [ "$item" -ge 12 ] ||
    clock_failed "the menu ($menu) is not 13 items and 6 separators high"
on_outer xdotool key Escape
shows_again before || clock_failed "Esc left the menu, or something of it, on the screen"

# Elsewhere, so that the slowed clock does not take it for a double click; "Wind clock..."
# is the second item, after one separator.
x=$((x + 40)) y=$((y + 30))
press_at $x $y click 3
park_pointer
menu=$(changed_since before 5 100 200) || clock_failed "a second right click opened no menu"
read -r ml mt mr mb <<<"$menu"
press_at $(( (ml + mr) / 2 )) $((mt + 1 + item + 8 + item / 2)) click 1
park_pointer
dialog=$(changed_since before 5 150 100) || clock_failed "the click chose nothing"
read -r dl dt dr db <<<"$dialog"
[ $((dr - dl)) -ge 150 ] && [ $((db - dt)) -ge 100 ] && [ "$dialog" != "$menu" ] ||
    clock_failed "no dialog showed after the click ($dialog)"
on_outer xdotool key Escape
shows_again before || clock_failed "Esc did not close the wind dialog"
end_clock || clock_failed "exit code $? after SIGTERM"
echo ok
