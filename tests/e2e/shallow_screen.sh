#!/usr/bin/env bash
# On a screen that is not 24-bit TrueColor (16-bit and 8-bit Xvfb) the binary ends at once with
# status 1 and says why, instead of showing wrong colours. 77: skipped.
set -u
binary=$1
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
. "$(dirname "$0")/xvfb.sh"
trap stop_private_xvfb EXIT
fail() { echo "FAIL: $*"; exit 1; }
for depth in 16 8; do
    start_private_xvfb -screen 0 640x480x$depth || fail "Xvfb did not start at depth $depth"
    said=$(timeout 10 "$binary" 2>&1)
    code=$?
    [ "$code" -eq 1 ] || fail "exit code $code at depth $depth"
    grep -q "the screen shows $depth-bit colour; Horovane needs a 24-bit TrueColor screen" <<<"$said" ||
        fail "at depth $depth it said: $said"
    stop_private_xvfb
    xvfb_pid=""
    test_home=""
done
echo ok
