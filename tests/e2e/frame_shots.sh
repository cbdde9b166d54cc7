#!/usr/bin/env bash
# Retakes the README's screenshots: the clock in each frame style with its popup menu open,
# on a private Xvfb, cut to 410 x 470 around the window. Not a test; run by hand.
# Usage: tests/e2e/frame_shots.sh BINARY OUTDIR   (writes OUTDIR/frame-style-{0,1,2}.png)
set -eu
binary=$1
outdir=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/preamble.sh"
work=$(mktemp -d)
clock=
cleanup() {
    [ -z "$clock" ] || { kill "$clock" 2>/dev/null; wait "$clock" 2>/dev/null; }
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_private_xvfb -noreset
"$binary" >"$work/clock.log" 2>&1 &
clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
crop() {  # crop XWD PNG LEFT TOP
    python3 - "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[5])
import desktop_xwd_png as shots
source, target, left, top = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
_, _, rows = shots.read_xwd(source)
rows = [row[left * 3:(left + 410) * 3] for row in rows[top:top + 470]]
shots.write_png(target, 410, 470, rows)
PY
}
xdotool mousemove $((X + 150)) $((Y + 120)) click 1
sleep 0.5
for style in 0 1 2; do
    xdotool mousemove $((X + 100)) $((Y + 130)) click 3
    sleep 1
    xwd -root -silent >"$work/shot.xwd"
    crop "$work/shot.xwd" "$outdir/frame-style-$style.png" $((X - 10)) $((Y - 10)) "$here"
    xdotool key Escape  # closes the menu
    sleep 0.5
    xdotool mousemove $((X + 150)) $((Y + 120)) key Escape  # the next frame style
    sleep 1
done
