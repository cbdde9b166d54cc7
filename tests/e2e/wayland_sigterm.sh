#!/usr/bin/env bash
# SIGTERM ends the clock on weston (Wayland) as a session's end does, also inside a dialog's
# modal loop and at once (the clock is slowed fifty times, so its next timer is far off): it
# exits 0, its surfaces go, and its settings are saved, with the place saved from X (which
# Wayland does not tell a client) kept as it was. 77: skipped.
set -u
binary=$1
here=$(dirname "$0")
. "$here/weston_clock.sh"
weston_for_clock

clock_settings '[RurUdoro]\nxPosi=-37\nyPosi=150\n'
park_pointer
outer_shot empty
start_clock '@2026-06-17 10:08:37 x0.02'
open_by_keys w "wind dialog"
end_clock || clock_failed "exit code $? after SIGTERM inside the wind dialog"
shows_again empty || clock_failed "the clock's surfaces are still on the screen"
for key in '^WeekNeji=0$' '^Neji=' '^EndTime=' '^Color=192,192,192$' '^xPosi=-37$' '^yPosi=150$'; do
    grep -q "$key" "$settings" || clock_failed "the saved settings lack $key"
done
echo ok
