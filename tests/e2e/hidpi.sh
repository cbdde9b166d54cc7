#!/usr/bin/env bash
# The real binary on a 3840 x 2160 Xvfb whose resources say Xft.dpi: 192: the clock shows at
# scale 2 (its 300 x 240 window at 30, 80 is 600 x 480 at 60, 160), the popup menu opens from
# a right click as the 1x menu enlarged, and a click where the picture shows "Wind clock..."
# chooses it. With a folder as second argument, a screenshot of the window and its menu is
# written there (docs/hidpi_popup_menu.png is one). 77: skipped.
set -u
binary=$1
shots=${2:-}
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xwininfo xwd xrdb python3
here=$(dirname "$0")
# No reset when xrdb disconnects, so that its resources stay for the clock.
start_clock_display -screen 0 3840x2160x24 -noreset
unset HOROVANE_SCALE GDK_SCALE QT_SCALE_FACTOR
echo 'Xft.dpi: 192' | xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi"

# geometry WINDOW: "left top width height" in screen pixels.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                             /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

"$binary" & clock=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "no window named Horovane"
sleep 0.5
read -r wx wy ww wh < <(geometry "$window")
[ "$ww $wh" = "600 480" ] || fail "window size ${ww}x$wh, not 600x480"
[ "$wx $wy" = "60 160" ] || fail "window at $wx,$wy, not 60,160"

# The menu opens on the right press at the pointer, over the face.
xdotool mousemove --sync $((wx + 300)) $((wy + 200)) click 3
menu=$(another_window "$window" --pid "$clock")
[ -n "$menu" ] || fail "no popup menu"
sleep 0.5
read -r mx my mw mh < <(geometry "$menu")
[ $((mx % 2 + my % 2 + mw % 2 + mh % 2)) -eq 0 ] || fail "menu at $mx,$my ${mw}x$mh is not on the 2x grid"
# 13 items and 6 separators of 8 pixels inside a 1-pixel border, at the runtime's size.
item=$(( (mh / 2 - 2 - 6 * 8) / 13 ))
[ $(( 2 + 13 * item + 48 )) -eq $((mh / 2)) ] || fail "menu ${mw}x$mh: not 13 items and 6 separators at 2x"
[ "$item" -ge 12 ] || fail "menu items $item pixels high at 1x: too small to read"

xwd -root -silent > "$test_home/screen.xwd" || fail "no screenshot"
left=$(( mx < wx ? mx : wx )); top=$(( my < wy ? my : wy ))
right=$(( mx + mw > wx + ww ? mx + mw : wx + ww )); bottom=$(( my + mh > wy + wh ? my + mh : wy + wh ))
uneven=$(python3 "$here/desktop_xwd_png.py" uneven "$test_home/screen.xwd" "$mx" "$my" $((mx + mw)) $((my + mh)) 2)
[ "$uneven" -eq 0 ] || fail "$uneven blocks of the menu are not 2 x 2 of one colour"
uneven=$(python3 "$here/desktop_xwd_png.py" uneven "$test_home/screen.xwd" "$wx" "$wy" $((wx + ww)) $((wy + wh)) 2)
[ "$uneven" -eq 0 ] || fail "$uneven blocks of the window are not 2 x 2 of one colour"
if [ -n "$shots" ]; then
    python3 "$here/desktop_xwd_png.py" crop "$test_home/screen.xwd" "$shots/hidpi_popup_menu.png" \
        "$left" "$top" "$right" "$bottom" || fail "cannot write the screenshot"
fi

# "Wind clock..." is the third item, after one separator: its middle in 1x pixels, doubled.
xdotool mousemove --sync $((mx + mw / 2)) $((my + 2 * (1 + item + 8 + item / 2))) click 1
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Horovane - Wind$' | head -1)
[ -n "$dialog" ] || fail "the click did not choose Wind clock..."
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool key Escape
sleep 0.3

kill -TERM $clock
wait $clock
code=$?
clock=""
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
grep -q "xPosi=30" "$XDG_CONFIG_HOME/horovane/RURUDORO.INI" || fail "the saved position is not the runtime's"
echo ok
