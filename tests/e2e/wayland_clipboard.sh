#!/usr/bin/env bash
# The clipboard between the clock on weston (Wayland) and another client (wl-copy and
# wl-paste), UTF-8 both ways: text copied elsewhere is pasted into the alarm dialog's message
# with Ctrl+V and saved; the message copied there with Ctrl+C is what the other client pastes.
# 77: skipped.
set -u
binary=$1
here=$(dirname "$0")
. "$here/weston_clock.sh"
weston_for_clock --needs "wl-copy wl-paste"
# open_alarm_message: the alarm dialog (the keyboard first given back to the clock, which a
# peer's surface may have taken), and the focus in its message field (all of it selected).
open_alarm_message() {
    focus_clock
    open_by_keys l "alarm dialog"
    on_outer xdotool key alt+m
}

clock_settings '[RurUdoro]\nNeji=100000\n'
park_pointer
start_clock
printf 'Grüße vom Nachbarn 時計' | wl-copy --foreground &
peer=$!
nested_pids+=($peer)
clipboard_holds 'Grüße vom Nachbarn 時計' || clock_failed "wl-copy did not take the clipboard"
open_alarm_message
on_outer xdotool key ctrl+v Return
sleep 1
grep -q '^Alarm1MES=Grüße vom Nachbarn 時計$' "$settings" ||
    clock_failed "the clock did not paste the other client's text"

# The other way. The compositor keeps a copy of text whose owner has gone, so the peer
# first puts other text there: what it pastes after the clock's copy can only be the clock's.
kill $peer
wait $peer 2>/dev/null
forget_pid $peer
printf 'placeholder' | wl-copy --foreground &
peer=$!
nested_pids+=($peer)
clipboard_holds 'placeholder' || clock_failed "wl-copy did not take the clipboard the second time"
open_alarm_message
on_outer xdotool key ctrl+c Escape
clipboard_holds 'Grüße vom Nachbarn 時計' || clock_failed "the other client did not paste the text the clock copied"
end_clock || clock_failed "exit code $? after SIGTERM"
echo ok
