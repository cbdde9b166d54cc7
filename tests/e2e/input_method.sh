#!/usr/bin/env bash
# Typing through an input method on a private Xvfb, with the tests' own XIM server: an idle
# clock never connects to it (nor maps its library); an edit field does once it has the
# focus, and gets the committed word as typed characters, the keys the server hands back as
# usual, and nothing of a key the server swallows. An input method named but no longer
# running changes nothing and says nothing.
set -u
program=$1 server=$2 clock=$3
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
. "$(dirname "$0")/xvfb.sh"
im="" app=""
trap 'kill $app $im 2>/dev/null; stop_private_xvfb' EXIT
fail() { echo "FAIL: $*"; exit 1; }
start_private_xvfb || fail "Xvfb did not start"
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
grep -q connect "$test_home/im.log" || fail "the edit field did not connect to the input method"
[ "$got" = 'a時bc' ] || fail "through the input method: expected 'a時bc', got '$got'"

kill $im; wait $im 2>/dev/null; im=""
got=$(type_into horovane-test 'aqbwc')
[ "$got" = 'aqbwc' ] || fail "with no such input method: expected 'aqbwc', got '$got'"
[ -s "$test_home/err" ] && fail "with no such input method it said: $(cat "$test_home/err")"
echo ok
