#!/usr/bin/env bash
# On a 16-bit TrueColor screen the clock shows its window and says nothing; on an 8-bit screen,
# whose colours come from a palette, the binary ends at once with status 1 and says why,
# instead of showing wrong colours. 77: skipped.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
app=""
trap 'kill $app 2>/dev/null; stop_private_xvfb' EXIT

start_display -screen 0 640x480x16
"$binary" >"$test_home/said" 2>&1 & app=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Horovane$' >/dev/null || fail "no window at depth 16: $(cat "$test_home/said")"
sleep 1.2  # a second's tick, converted like the first paint
kill -0 $app 2>/dev/null || fail "the clock ended at depth 16: $(cat "$test_home/said")"
[ -s "$test_home/said" ] && fail "at depth 16 it said: $(cat "$test_home/said")"
kill $app; wait $app 2>/dev/null; app=""
stop_private_xvfb
xvfb_pid=""
test_home=""

start_display -screen 0 640x480x8
said=$(timeout 10 "$binary" 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "exit code $code at depth 8"
grep -q "the screen shows 8-bit colour from a palette; Horovane needs a TrueColor screen" <<<"$said" ||
    fail "at depth 8 it said: $said"
echo ok
