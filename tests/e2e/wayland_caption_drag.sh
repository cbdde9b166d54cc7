#!/usr/bin/env bash
# A caption drag of the clock on weston (Wayland, scale 1): the compositor moves the surface
# by the pointer's way, its size kept; a press and release on the caption without a move
# leaves it where it was. Wayland tells a client no place, so the place saved from X stays
# in the settings file untouched. 77: skipped.
set -u
binary=$1
here=$(dirname "$0")
. "$here/weston_clock.sh"
weston_for_clock
# surface_now: the clock's box once it holds still.
surface_now() { wait_surface 5 "$clock"; }

clock_settings '[RurUdoro]\nNeji=100000\nxPosi=-37\nyPosi=150\n'
park_pointer
start_clock
enter_pointer
read -r l t r b <<<"$clock_box"

# A click on the caption alone.
press_at $((l + 120)) $((t + 10)) click 1
park_pointer
[ "$(surface_now)" = "$clock_box" ] || clock_failed "a click on the caption moved the clock from $clock_box to $(surface_now)"

# Towards the middle of the screen, wherever weston put it.
dx=$(( l < 512 ? 100 : -100 )) dy=$(( t < 384 ? 60 : -60 ))
drag_clock_by $dx $dy
want="$((l + dx)) $((t + dy)) $((r + dx)) $((b + dy))"
[ "$clock_box" = "$want" ] || clock_failed "the drag left the clock at ${clock_box:-no place}, not at $want"

end_clock || clock_failed "exit code $? after SIGTERM"
grep -q '^xPosi=-37$' "$settings" && grep -q '^yPosi=150$' "$settings" ||
    clock_failed "the place saved from X did not stay as it was"
echo ok
