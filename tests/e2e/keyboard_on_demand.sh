#!/usr/bin/env bash
# The keyboard's libraries on demand, on a private Xvfb: an idle clock the pointer has been
# over maps neither them nor the cursor theme's; the first key loads them; the first key
# typed into a field with Shift held since before the program started types a capital; and
# with a keyboard library that cannot be used, the clock says so once and goes on.
#   keyboard_on_demand.sh HOROVANE EDIT_FIELD_PROGRAM
set -u
binary=$1
field_program=$2
compiler=$(command -v cc || command -v gcc || command -v g++ || true)
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
[ -n "$compiler" ] || skip "no C compiler for the broken library"
app=""
trap '[ -z "$app" ] || kill $app 2>/dev/null; xdotool keyup shift 2>/dev/null; stop_private_xvfb' EXIT
# -noreset: a key held through xdotool outlasts it, though no other program is connected.
start_display -noreset

keyboard_libraries='libxkbcommon\.so|libxkbcommon-x11\.so|libxcb-xkb\.so'
cursor_libraries='libxcb-cursor\.so|libxcb-render\.so|libxcb-render-util\.so|libxcb-image\.so|libxcb-util\.so'
mapped() { grep -oE "$2" "/proc/$1/maps" | sort -u | tr '\n' ' '; }

# The idle clock, the pointer over its face for a while.
"$binary" 2>"$test_home/clock.err" & app=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "no window named Horovane"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + 120))
sleep 1.5
libraries=$(mapped $app "$keyboard_libraries|$cursor_libraries")
[ -z "$libraries" ] || fail "the idle clock maps $libraries"
xdotool key shift
sleep 0.5
kill -0 $app 2>/dev/null || fail "the clock ended at its first key"
for library in libxkbcommon.so libxkbcommon-x11.so libxcb-xkb.so; do
    grep -q "$library" "/proc/$app/maps" || fail "$library is not loaded after the first key"
done
kill $app; wait $app 2>/dev/null; app=""

# A field typed into with Shift held since before the program started: nothing but the
# server's state can tell the first key that it is shifted.
xdotool keydown shift
"$field_program" >"$test_home/typed" & app=$!
click_into_field || fail "no window named 'Type here'"
libraries=$(mapped $app "$keyboard_libraries")
[ -z "$libraries" ] || fail "the field maps $libraries before any key"
xdotool key a
sleep 0.2
xdotool keyup shift
xdotool key --delay 60 b Return
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.05; done
kill -0 $app 2>/dev/null && fail "Enter did not end the field's dialog"
app=""
[ "$(cat "$test_home/typed")" = "Ab" ] || fail "typed '$(cat "$test_home/typed")', expected 'Ab'"

# A keyboard library that lacks its functions: one line on stderr, and the clock goes on.
mkdir -p "$test_home/broken"
echo 'int horovane_test_nothing;' >"$test_home/broken/empty.c"
"$compiler" -shared -fPIC -o "$test_home/broken/libxkbcommon-x11.so.0" -x c "$test_home/broken/empty.c" ||
    fail "cannot build the broken library"
LD_LIBRARY_PATH="$test_home/broken" "$binary" 2>"$test_home/clock.err" & app=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "no window named Horovane with the broken library"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 150)) $((Y + 120))
xdotool key --delay 50 shift a Insert Escape
sleep 0.5
kill -0 $app 2>/dev/null || fail "the clock ended without its keyboard library: $(cat "$test_home/clock.err")"
lines=$(grep -c 'no keyboard input' "$test_home/clock.err")
[ "$lines" -eq 1 ] || fail "said $lines times that there is no keyboard: $(cat "$test_home/clock.err")"
grep -q 'libxkbcommon-x11' "$test_home/clock.err" ||
    fail "the line does not name the library: $(cat "$test_home/clock.err")"
xdotool search --name '^Horovane$' >/dev/null || fail "the window is gone"
kill -TERM $app
wait $app
code=$?
app=""
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM without a keyboard"
echo ok
