#!/usr/bin/env bash
# The harness of the Wayland end-to-end tests (weston.sh) with weston's own demo clients, so
# that a failing test of the clock's host is known to be the host's: a surface is found and
# its pictures change (weston-simple-shm), a click on the outer display reaches the client
# under the pointer (weston-clickdot), keys of the outer layout arrive as UTF-8 text
# (weston-editor, German layout), the clipboard passes UTF-8 text between two peers
# (wl-copy, wl-paste), and a scale of 2 doubles a surface. 77: skipped.
set -u
here=$(dirname "$0")
. "$here/preamble.sh"
. "$here/weston.sh"
need_tools weston-simple-shm weston-clickdot weston-editor wl-copy wl-paste setxkbmap
trap stop_nested_weston EXIT

failures=0
check() {  # check WHAT CONDITION...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# differs NAME-A NAME-B LEFT TOP RIGHT BOTTOM: whether the two shots differ in the area.
differs() {
    local a=$1 b=$2; shift 2
    ! cmp -s <(wayland_pixels crop "$weston_work/$a.xwd" /dev/stdout "$@") \
              <(wayland_pixels crop "$weston_work/$b.xwd" /dev/stdout "$@")
}
# run_client COMMAND...: starts a client of the compositor; waits for its surface, sets box.
run_client() {
    "$@" >"$weston_work/client.log" 2>&1 &
    nested_pids+=($!)
    client=$!
    box=$(wait_surface 10)
}
end_client() { kill "$client" 2>/dev/null; wait "$client" 2>/dev/null; sleep 0.5; }

start_nested_weston --layout de || { echo "FAILED: weston does not come up"; exit 1; }
enter_pointer
park_pointer

run_client weston-simple-shm
check "a surface is found on the desktop" test -n "$box"
read -r l t r b <<<"${box:-0 0 0 0}"
check "it is the client's 250 x 250" test "$((r - l)) $((b - t))" = "250 250"
outer_shot shm-1
sleep 0.3
outer_shot shm-2
check "its pictures change" differs shm-1 shm-2 $l $t $r $b
end_client

run_client weston-clickdot
read -r l t r b <<<"${box:-0 0 0 0}"
check "clickdot shows" test -n "$box"
x=$((l + (r - l) / 3)) y=$((t + (b - t) * 2 / 3))
press_at $x $y mousemove $((x + 1)) $y
park_pointer
outer_shot clickdot-before
press_at $x $y click 1
park_pointer
outer_shot clickdot-after
check "a click on the outer display reaches the client" differs clickdot-before clickdot-after \
    $((x - 6)) $((y - 6)) $((x + 6)) $((y + 6))
end_client

# weston-editor: its first entry lies a third of the way down its window.
run_client weston-editor
read -r l t r b <<<"${box:-0 0 0 0}"
check "the editor shows" test -n "$box"
entry_y=$((t + (b - t) / 3))
press_at $((l + 100)) $entry_y click 1
park_pointer
outer_shot typed-nothing
type_text x
sleep 0.3
outer_shot typed-x
type_text äöü
sleep 0.3
outer_shot typed-umlauts
check "a key reaches the focused client" differs typed-nothing typed-x $l $((entry_y - 40)) $r $((entry_y + 40))
check "keys of the outer layout arrive as text beyond ASCII" \
    differs typed-x typed-umlauts $l $((entry_y - 40)) $r $((entry_y + 40))
end_client

printf 'Grüße, 時計' | wl-copy --foreground &
nested_pids+=($!)
check "the clipboard passes UTF-8 text between peers" clipboard_holds 'Grüße, 時計'

stop_nested_weston
start_nested_weston --scale 2 || { echo "FAILED: weston does not come up at scale 2"; exit 1; }
park_pointer
run_client weston-simple-shm
read -r l t r b <<<"${box:-0 0 0 0}"
check "at scale 2 the 250 x 250 client covers 500 x 500 pixels" test "$((r - l)) $((b - t))" = "500 500"
# What a client draws at scale 1 the compositor enlarges smoothly: a picture that is the 1x
# one doubled pixel for pixel was drawn by the client at 2.
outer_shot shm-scaled
check "and the compositor's enlarging is not pixel for pixel" \
    test "$(wayland_pixels uneven "$weston_work/shm-scaled.xwd" $l $t $r $b 2)" -gt 100

[ $failures -eq 0 ] || { cat "$weston_work/weston.log"; exit 1; }
echo "all passed"
