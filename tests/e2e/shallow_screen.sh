#!/usr/bin/env bash
# On a 16-bit TrueColor screen the clock shows its window and says nothing; on an 8-bit screen,
# whose colours come from a palette, the binary ends at once with status 1 and says why,
# instead of showing wrong colours. 77: skipped.
set -u
binary=$1
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
. "$(dirname "$0")/xvfb.sh"
app=""
trap 'kill $app 2>/dev/null; stop_private_xvfb' EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_private_xvfb -screen 0 640x480x16 || fail "Xvfb did not start at depth 16"
"$binary" >"$test_home/said" 2>&1 & app=$!
timeout 10 xdotool search --sync --onlyvisible --name '^Horovane$' >/dev/null || fail "no window at depth 16: $(cat "$test_home/said")"
sleep 1.2  # a second's tick, converted like the first paint
kill -0 $app 2>/dev/null || fail "the clock ended at depth 16: $(cat "$test_home/said")"
[ -s "$test_home/said" ] && fail "at depth 16 it said: $(cat "$test_home/said")"
kill $app; wait $app 2>/dev/null; app=""
stop_private_xvfb
xvfb_pid=""
test_home=""

start_private_xvfb -screen 0 640x480x8 || fail "Xvfb did not start at depth 8"
said=$(timeout 10 "$binary" 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "exit code $code at depth 8"
grep -q "the screen shows 8-bit colour from a palette; Horovane needs a TrueColor screen" <<<"$said" ||
    fail "at depth 8 it said: $said"
echo ok
