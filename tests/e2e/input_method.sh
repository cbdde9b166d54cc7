#!/usr/bin/env bash
# Typing through an input method on a private Xvfb, with the tests' own XIM server: an idle
# clock never connects to it (nor maps its library); an edit field does once it has the
# focus, and gets the committed word as typed characters, the keys the server hands back as
# usual, and nothing of a key the server swallows. When the field's dialog ends and the
# program goes on, the connection closes and the library goes; the next field opens them
# again. An input method named but no longer running changes nothing and says nothing; one
# started late is used at the next field.
set -u
program=$1 server=$2 clock=$3
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xdpyinfo
im="" app=""
trap 'kill $app $im 2>/dev/null; stop_private_xvfb' EXIT
start_display
export LC_ALL=C.UTF-8
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

"$server" horovane-test >"$test_home/im.log" 2>&1 & im=$!
for _ in $(seq 100); do grep -q ready "$test_home/im.log" && break; sleep 0.05; done
grep -q ready "$test_home/im.log" || fail "the input method server did not start: $(cat "$test_home/im.log")"

# The idle clock: no connection, no library.
XMODIFIERS=@im=horovane-test "$clock" 2>"$test_home/clock.err" & app=$!
timeout 10 xdotool search --sync --onlyvisible --name . >/dev/null || fail "no clock window"
sleep 1.5
grep -q connect "$test_home/im.log" && fail "the idle clock connected to the input method"
grep -q imdkit "/proc/$app/maps" && fail "the idle clock mapped the input method's library"
kill $app; wait $app 2>/dev/null; app=""

# type_into IM TEXT: the edit field's program with XMODIFIERS=@im=IM, TEXT typed into its
# field, then Enter; prints what the field held.
type_into() {
    XMODIFIERS="@im=$1" "$program" >"$test_home/out" 2>"$test_home/err" & app=$!
    click_into_field || fail "no window named 'Type here'"
    xdotool type --delay 80 "$2"
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.05; done
    kill -0 $app 2>/dev/null && fail "Enter did not end the dialog"
    wait $app 2>/dev/null
    app=""
    cat "$test_home/out"
}

got=$(type_into horovane-test 'aqbwc')
grep -qx connect "$test_home/im.log" || fail "the edit field did not connect to the input method"
[ "$got" = 'a時bc' ] || fail "through the input method: expected 'a時bc', got '$got'"
# Over the spot: the server is told where the caret is, in the field (below the 20-pixel
# caption), and told again as the caret moves right with the text.
grep '^spot ' "$test_home/im.log" >"$test_home/spots"
awk 'NR == 1 { x0 = $2; y0 = $3 } { if ($3 != y0) bad = 1 } END {
         exit !(NR >= 2 && !bad && x0 > 0 && y0 > 20 && $2 > x0) }' "$test_home/spots" ||
    fail "the caret's spot was not followed: $(tr '\n' ';' <"$test_home/spots")"

# lines WORD: how many times the server has said WORD.
lines() { grep -cx "$1" "$test_home/im.log"; }
# await_lines WORD N: waits up to five seconds for the server to have said WORD N times.
await_lines() {
    for _ in $(seq 50); do [ "$(lines "$1")" -ge "$2" ] && return 0; sleep 0.1; done
    return 1
}
# type_again TEXT: into the field of the program started with --again, then Enter, and waits
# for the message box that follows; prints the window of the box.
type_again() {
    click_into_field || fail "no window named 'Type here'"
    xdotool type --delay 80 "$1"
    sleep 0.3
    xdotool key Return
    timeout 10 xdotool search --sync --onlyvisible --name '^Between$' | head -1
}

# The dialog ends and the program goes on with no text field: the connection closes and the
# library goes (a key the server swallowed, then one handed back, leave nothing composing).
connects=$(lines connect) disconnects=$(lines disconnect)
XMODIFIERS=@im=horovane-test "$program" --again >"$test_home/out" 2>"$test_home/err" & app=$!
box=$(type_again 'awb')
[ -n "$box" ] || fail "no message box after the first dialog"
[ "$(sed -n 1p "$test_home/out")" = 'ab' ] || fail "the first dialog: expected 'ab', got '$(cat "$test_home/out")'"
await_lines connect $((connects + 1)) || fail "the first dialog did not connect to the input method"
await_lines disconnect $((disconnects + 1)) || fail "the connection stayed open after the field's dialog ended"
grep -q imdkit "/proc/$app/maps" && fail "the input method's library stayed mapped after the dialog ended"
# A second dialog: its field connects again and types through the input method.
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
box=$(type_again 'aqbwc')
[ -n "$box" ] || fail "no message box after the second dialog"
got=$(sed -n 2p "$test_home/out")
[ "$got" = 'a時bc' ] || fail "the second dialog: expected 'a時bc', got '$got'"
[ "$(lines connect)" -eq $((connects + 2)) ] || fail "the second dialog did not connect again: $(cat "$test_home/im.log")"
await_lines disconnect $((disconnects + 2)) || fail "the connection stayed open after the second dialog ended"
kill $app; wait $app 2>/dev/null; app=""

# A server that places its own window: the same typing, and no spot.
kill $im; wait $im 2>/dev/null
"$server" horovane-test root >"$test_home/im.log" 2>&1 & im=$!
for _ in $(seq 100); do grep -q ready "$test_home/im.log" && break; sleep 0.05; done
got=$(type_into horovane-test 'aqbwc')
[ "$got" = 'a時bc' ] || fail "through a root-style input method: expected 'a時bc', got '$got'"
grep -q '^spot ' "$test_home/im.log" && fail "a root-style input method was told a spot"

kill $im; wait $im 2>/dev/null; im=""
got=$(type_into horovane-test 'aqbwc')
[ "$got" = 'aqbwc' ] || fail "with no such input method: expected 'aqbwc', got '$got'"
[ -s "$test_home/err" ] && fail "with no such input method it said: $(cat "$test_home/err")"

# A server started late: the program's first field found none and typed as usual; its next
# field uses the server, long before a missing one would be looked for again.
XMODIFIERS=@im=horovane-test "$program" --again >"$test_home/out" 2>"$test_home/err" & app=$!
box=$(type_again 'aqbwc')
[ -n "$box" ] || fail "no message box after the dialog that found no server"
[ "$(sed -n 1p "$test_home/out")" = 'aqbwc' ] || fail "with no server yet: got '$(cat "$test_home/out")'"
"$server" horovane-test >"$test_home/im.log" 2>&1 & im=$!
for _ in $(seq 100); do grep -q ready "$test_home/im.log" && break; sleep 0.05; done
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
box=$(type_again 'aqbwc')
[ -n "$box" ] || fail "no message box after the dialog after the server started"
got=$(sed -n 2p "$test_home/out")
[ "$got" = 'a時bc' ] || fail "the server started late was not used at the next field: got '$got'"
kill $app; wait $app 2>/dev/null; app=""
echo ok
