#!/usr/bin/env bash
# The real binary on a private Xvfb, driven with xdotool: the frame, moving by the caption,
# the popup menu (right click and Insert), Esc cycling the frame, minimise and restore,
# maximise, and "E&xit" from the keyboard. Usage: desktop_e2e.sh BINARY none|openbox [OUTDIR]
# Exit code 77 means skipped (a tool is missing).
set -u
binary=$1
manager=${2:-none}
outdir=${3:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
pixels="python3 $here/desktop_xwd_png.py"

. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xwd xprop python3
[ "$manager" != openbox ] || need openbox

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb -noreset || skip "Xvfb does not come up"
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"

if [ "$manager" = openbox ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

failures=0
check() {  # check WHAT CONDITION...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
shot() { xwd -root -silent > "$work/$1.xwd"; $pixels png "$work/$1.xwd" "$outdir/desktop-$manager-$1.png"; }
count() { $pixels count "$work/$1.xwd" "$2" "$3" "$4" "$5" "$6" "$7" "$8"; }
geometry() {  # x y width height of the clock's X window
    xdotool getwindowgeometry --shell "$clock_window" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {printf "%s ", $2}'
}
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
    local limit=$1; shift
    for _ in $(seq $((limit * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
soon() {  # soon WHAT COMMAND...: the check, given a few seconds to come true on a busy machine
    local what=$1; shift
    wait_for 6 "$@"
    check "$what" "$@"
}
# shot_count NAME LEFT TOP RIGHT BOTTOM R G B: takes a screenshot and counts a colour in it
shot_count() { shot "$1" && count "$@"; }
test_geometry() { test "$(geometry)" = "$1"; }
more_than() { local limit=$1; shift; test "$("$@")" -gt "$limit"; }
fewer_than() { local limit=$1; shift; test "$("$@")" -lt "$limit"; }

"$binary" >"$work/clock.log" 2>&1 &
clock_pid=$!
pids+=($clock_pid)
clock_window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$clock_window" ] || { echo "FAILED: the clock's window never appeared"; cat "$work/clock.log"; exit 1; }
sleep 1
read -r x y w h <<<"$(geometry)"
check "the window opens at the saved rectangle's size" test "$w x $h" = "300 x 240"
# A click on the face activates the clock. A window manager still taking the new window in
# can miss the first one, so the click is repeated, further apart than a double-click.
activate_by_click() {
    for _ in 1 2 3 4 5; do
        xdotool mousemove $((x + 150)) $((y + 120)) click 1
        wait_for 1 more_than 2000 shot_count start $x $y $((x + w)) $((y + 22)) 0 0 128 && return 0
    done
    return 1
}
check "the active caption is dark blue" activate_by_click

# Moving by the caption: the window follows the pointer.
xdotool mousemove $((x + 120)) $((y + 10)) mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove $((x + 120 + 20 * step)) $((y + 10 + 12 * step)); sleep 0.05; done
xdotool mouseup 1
wait_for 5 sh -c "test \"\$(xdotool getwindowgeometry --shell $clock_window | grep ^X=)\" = X=$((x + 100))"
read -r nx ny nw nh <<<"$(geometry)"
check "the caption drag moved the window by the pointer's way" test "$((nx - x)),$((ny - y))" = "100,60"
x=$nx y=$ny

# A right click opens the popup menu at the pointer.
menu_area="$((x + 60)) $((y + 60)) $((x + 260)) $((y + 300)) 255 255 255"
xdotool mousemove $((x + 60)) $((y + 60)) click 3
soon "a right click opens the menu" more_than 20000 shot_count popup $menu_area
xdotool key Escape
soon "Esc closes the menu" fewer_than 10000 shot_count popup-closed $menu_area

# Esc cycles the frame: the caption goes, then the border, then both come back.
xdotool mousemove $((x + 150)) $((y + 120))
caption_area="$x $y $((x + w)) $((y + 22)) 0 0 128"
for style in 1 2 0; do
    xdotool key Escape
    if [ $style = 0 ]; then
        soon "the third Esc brings the caption back" more_than 2000 shot_count style-$style $caption_area
    else
        # The outer edge: the black border line of style 1, the face itself in style 2.
        soon "Esc to frame style $style takes the caption away" fewer_than 500 shot_count style-$style $caption_area
        border_area="$x $((y + 30)) $((x + 1)) $((y + 200)) 0 0 0"
        [ $style = 1 ] && soon "frame style 1 has its border" more_than 150 shot_count style-1-edge $border_area
        [ $style = 2 ] && soon "frame style 2 has no border at all" fewer_than 20 shot_count style-2-edge $border_area
    fi
    read -r gx gy gw gh <<<"$(geometry)"
    check "the outer rectangle stays in frame style $style" test "$gx,$gy,$gw,$gh" = "$x,$y,$w,$h"
done

# Insert opens the menu over the window.
xdotool key Insert
soon "Insert opens the menu over the clock" more_than 20000 \
    shot_count insert $((x + 4)) $((y + 23)) $((x + 204)) $((y + 223)) 255 255 255
xdotool key Escape
soon "Esc closes it" fewer_than 10000 shot_count insert-closed $((x + 4)) $((y + 23)) $((x + 204)) $((y + 223)) 255 255 255

# Maximise by its caption button, and back by the same button.
xdotool mousemove $((x + w - 4 - 9)) $((y + 13)) click 1
if [ "$manager" = openbox ]; then
    # Told the window is maximised, the window manager sizes it to the work area.
    soon "maximised to the work area" test_geometry "0 0 1024 768 "
    soon "the window manager is told it is maximised" \
        sh -c "xprop -id $clock_window _NET_WM_STATE | grep -q MAXIMIZED_VERT.*MAXIMIZED_HORZ"
else
    soon "maximised to the work area, frame off the edges" test_geometry "-4 -4 1032 776 "
fi
xdotool mousemove $((1024 - 9)) 9 click 1
soon "restored to the saved rectangle" test_geometry "$x $y $w $h "
[ "$manager" = openbox ] && soon "and no longer maximised for the window manager" \
    sh -c "! xprop -id $clock_window _NET_WM_STATE | grep -q MAXIMIZED"

# Minimise by its caption button, then restore.
xdotool mousemove $((x + w - 4 - 18 - 9)) $((y + 13)) click 1
if [ "$manager" = openbox ]; then
    soon "minimised: the window manager holds it as an icon" \
        sh -c "xprop -id $clock_window WM_STATE | grep -q Iconic"
    first=$(xprop -id "$clock_window" _NET_WM_ICON | md5sum)
    icon_changed() { test "$(xprop -id "$clock_window" _NET_WM_ICON | md5sum)" != "$first"; }
    soon "the live icon follows the clock's ticking" icon_changed
    xdotool windowactivate "$clock_window" 2>/dev/null
else
    wait_for 5 sh -c "xdotool getwindowgeometry --shell $clock_window | grep -q ^WIDTH=32"
    read -r ix iy iw ih <<<"$(geometry)"
    check "minimised: a 32 x 32 desktop icon near the bottom left" \
        test "$iw,$ih" = "32,32" -a "$ix" -lt 100 -a "$iy" -gt 600
    xdotool mousemove $((ix + 16)) $((iy + 16)) click --repeat 2 --delay 100 1
fi
soon "restored from the icon to the saved rectangle" test_geometry "$x $y $w $h "

# "E&xit" from the keyboard closes the clock, which leaves its settings.
xdotool mousemove $((x + 60)) $((y + 60)) click 3
wait_for 6 more_than 20000 shot_count exit-menu $menu_area
xdotool key x
wait_for 10 sh -c "! kill -0 $clock_pid 2>/dev/null"
check "E&xit ends the clock" sh -c "! kill -0 $clock_pid 2>/dev/null"
check "the settings file was written" grep -q '^\[RurUdoro\]' "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
check "it saved the moved position" grep -q "^xPosi=$x\$" "$XDG_CONFIG_HOME/horovane/RURUDORO.INI"

[ $failures -eq 0 ] || { cat "$work/clock.log"; exit 1; }
echo "all passed ($manager); screenshots in $outdir"
