# Sourced by the clock's Wayland end-to-end tests (it sources preamble.sh and weston.sh).
#   weston_for_clock [--needs "TOOL..."] [start_nested_weston options...]: skips (77) without
#     the tools, ends everything at exit, and starts the nested weston or fails saying so.
#   clock_settings TEXT: the settings file holds TEXT (printf format, no arguments) before the
#     start; sets settings (its path).
#   start_clock [FAKETIME]: the binary ($binary) on the nested weston, the host chosen as a
#     user's would be (no HOROVANE_HOST, no DISPLAY: Wayland); FAKETIME, when given, is a
#     libfaketime start such as '@2026-06-17 10:08:37 x0.02' (a rate that small holds the
#     picture still for a minute). Sets clock (its pid) and clock_box (its surface: left top
#     right bottom), or fails saying why, with the clock's output.
#   focus_clock: a click on the clock's caption, so that its surface has the keyboard.
#   drag_clock_by DX DY: a drag of the caption in five steps; clock_box then says where the
#     clock is (or is empty when it is not to be found).
#   changed_since SHOT SECONDS [WIDTH HEIGHT]: waits for the outer display to differ from that
#     shot, by a box at least that large when given (a dialog, not the second hand), and hold
#     still; prints the box of what changed (nothing when nothing does). Takes shot "now".
#     The bottom-right corner, where park_pointer leaves the cursor, does not count: a grab
#     may draw the cursor otherwise.
#   open_by_keys KEY DIALOG: Insert opens the menu, KEY chooses the item; waits for the
#     dialog (named DIALOG in the failure) to show, takes the shot "before" first, and sets
#     opened to the box of what changed.
#   shows_again SHOT: whether the outer display shows that shot again within five seconds (the
#     parked pointer's corner aside).
#   end_clock: SIGTERM; the exit code is the clock's (0 when it saved and ended cleanly); a
#     clock still running 5 s after it fails the test.
#   clock_failed WHAT: says WHAT, then the clock's output and the settings file; exit 1.
here_e2e=$(dirname "${BASH_SOURCE[0]}")
. "$here_e2e/preamble.sh"
. "$here_e2e/weston.sh"
clock=""
settings=""

weston_for_clock() {
    local needs=""
    [ "${1:-}" != --needs ] || { needs=$2; shift 2; }
    need_tools $needs
    trap stop_nested_weston EXIT
    start_nested_weston "$@" || fail "weston does not come up"
}

clock_settings() {
    mkdir -p "$XDG_CONFIG_HOME/horovane"
    settings=$XDG_CONFIG_HOME/horovane/RURUDORO.INI
    printf "$1" >"$settings"
}

start_clock() {
    local faked=()
    if [ -n "${1:-}" ]; then
        need_libfaketime
        faked=(LD_PRELOAD="$libfaketime" FAKETIME="$1")
    fi
    [ -n "$settings" ] || settings=$XDG_CONFIG_HOME/horovane/RURUDORO.INI
    env -u HOROVANE_HOST -u HOROVANE_SCALE "${faked[@]}" "$binary" >"$weston_work/clock.log" 2>&1 &
    clock=$!
    nested_pids+=($clock)
    clock_box=$(wait_surface 10 "$clock")
    [ -n "$clock_box" ] || clock_failed "the clock's surface never showed on weston"
}

focus_clock() {
    local l t _
    read -r l t _ <<<"$clock_box"
    press_at $((l + 120)) $((t + 10)) click 1
    park_pointer
}

drag_clock_by() {
    local l t step
    read -r l t _ <<<"$clock_box"
    press_at $((l + 120)) $((t + 10)) mousedown 1
    for step in 1 2 3 4 5; do
        on_outer xdotool mousemove $((l + 120 + $1 * step / 5)) $((t + 10 + $2 * step / 5))
        sleep 0.1
    done
    on_outer xdotool mouseup 1
    park_pointer
    clock_box=$(wait_surface 5 "$clock")
}

changed_since() {
    local before=$1 limit=$2 box="" last="" l t r b _
    for _ in $(seq $((limit * 4))); do
        sleep 0.25
        outer_shot now
        box=$(wayland_pixels changed "$weston_work/$before.xwd" "$weston_work/now.xwd" 0 0 960 704 2>/dev/null) || box=""
        if [ -n "$box" ] && [ "$box" = "$last" ]; then
            read -r l t r b <<<"$box"
            [ $((r - l)) -ge "${3:-1}" ] && [ $((b - t)) -ge "${4:-1}" ] && { echo "$box"; return 0; }
        fi
        last=$box
    done
    return 1
}

open_by_keys() {
    outer_shot before
    # Held as a hand holds a key: the menu's grab names the press, which the compositor
    # refuses once the key is up, and a slow build (the sanitizers') takes longer to open its
    # first menu than xdotool's own press lasts.
    on_outer xdotool keydown Insert
    sleep 0.1
    on_outer xdotool keyup Insert
    sleep 0.5
    on_outer xdotool key "$1"
    opened=$(changed_since before 5 150 100) || clock_failed "Insert and $1 opened no $2"
}

shows_again() {
    local _
    for _ in $(seq 20); do
        outer_shot now
        wayland_pixels changed "$weston_work/$1.xwd" "$weston_work/now.xwd" 0 0 960 704 >/dev/null || return 0
        sleep 0.25
    done
    return 1
}

end_clock() {
    local code _
    kill -TERM "$clock" 2>/dev/null
    # A clock whose wait the signal does not cut short would end only at its next timer.
    for _ in $(seq 50); do kill -0 "$clock" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$clock" 2>/dev/null && clock_failed "the clock did not end within 5 s of SIGTERM"
    wait "$clock"
    code=$?
    forget_pid "$clock"
    clock=""
    return $code
}

clock_failed() {
    echo "FAIL: $1"
    echo "--- the clock's output"
    cat "$weston_work/clock.log" 2>/dev/null
    echo "--- the settings file"
    cat "$settings" 2>/dev/null
    exit 1
}
