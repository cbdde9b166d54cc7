#!/usr/bin/env bash
# The end-to-end tests' private X servers with HOROVANE_TEST_DISPLAYS set: each on the first
# free number of the range, none outside it. 77: skipped.
set -u
. "$(dirname "$0")/preamble.sh"
need Xvfb
work=$(mktemp -d)
servers=()
trap 'kill "${servers[@]}" 2>/dev/null; wait "${servers[@]}" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/a" "$work/b" "$work/c"

export HOROVANE_TEST_DISPLAYS=400-449
start_xvfb "$work/a" || fail "no server in $HOROVANE_TEST_DISPLAYS"
servers+=("$xvfb_pid")
first=${xvfb_display#:}
[ "$first" -ge 400 ] && [ "$first" -le 449 ] || fail "the first server is on :$first"
DISPLAY=":$first" xdpyinfo >/dev/null 2>&1 || ! command -v xdpyinfo >/dev/null || fail ":$first does not answer"

start_xvfb "$work/b" || fail "no second server in $HOROVANE_TEST_DISPLAYS"
servers+=("$xvfb_pid")
second=${xvfb_display#:}
# Another server of the machine may free a lower number meanwhile: only in the range, and not the first's.
[ "$second" -ne "$first" ] && [ "$second" -ge 400 ] && [ "$second" -le 449 ] ||
    fail "the second server is on :$second, the first on :$first"

# A range of one number that is taken: no server, rather than one elsewhere.
HOROVANE_TEST_DISPLAYS=$first start_xvfb "$work/c" && { servers+=("$xvfb_pid"); fail "a server came up on $xvfb_display"; }
echo "servers on :$first and :$second"
