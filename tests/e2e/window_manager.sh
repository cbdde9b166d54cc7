#!/usr/bin/env bash
# The clock under a real window manager on a private Xvfb, driven from outside: a caption drag (which the
# manager carries out), dialogs of an on-top clock above it also after a click on the
# disabled clock, a maximise and a restore by the manager, a menu at the pointer after the
# manager moved the window, and the place saved at the end.
# Usage: window_manager.sh BINARY openbox|icewm|weston [OUTDIR]. Exit code 77: skipped.
set -u
binary=$1
manager=$2
outdir=${3:-$(mktemp -d)}
mkdir -p "$outdir"
here=$(cd "$(dirname "$0")" && pwd)
pixels="python3 $here/desktop_xwd_png.py"

needed="Xvfb xdotool xwd xprop python3 wmctrl"
[ "$manager" = weston ] && needed="$needed weston Xwayland" || needed="$needed $manager"
. "$(dirname "$0")/preamble.sh"
need $needed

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
outer=$DISPLAY
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME/horovane"

# The display the clock runs on (inner), and the one input goes to and pictures come from
# (outer): one and the same under a manager on the Xvfb itself.
if [ "$manager" = weston ]; then
    # Weston on the Xvfb through its x11 back end (a real seat, driven on the outer display),
    # with Xwayland for the clock.
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    printf '[shell]\npanel-position=none\n' > "$work/weston.ini"
    weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
        --xwayland --socket=horovane-wm-$$ >"$work/weston.log" 2>&1 &
    pids+=($!)
    inner=
    for _ in $(seq 100); do
        inner=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -1)
        [ -n "$inner" ] && break
        sleep 0.1
    done
    [ -n "$inner" ] || { echo "skipped: weston brings up no Xwayland"; cat "$work/weston.log"; exit 77; }
    # The back end takes the pointer's first move for where it enters and follows the moves
    # after it: entered at the corner, the seat's pointer is where the outer one is.
    xdotool mousemove 0 0
    sleep 0.3
    xdotool mousemove 1 1
    sleep 0.3
    xdotool mousemove 0 0
else
    $manager >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    sleep 0.5
    inner=$outer
fi
on_inner() { DISPLAY=$inner "$@"; }
on_outer() { DISPLAY=$outer "$@"; }

failures=0
check() {  # check WHAT CONDITION...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
wait_for() {  # wait_for SECONDS COMMAND...
    local limit=$1; shift
    for _ in $(seq $((limit * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
soon() { local what=$1; shift; wait_for 6 "$@"; check "$what" "$@"; }
# press_at X Y ACTION: the pointer goes there first and rests, so that the seat has entered
# the window under it when the button goes down.
press_at() { on_outer xdotool mousemove "$1" "$2"; sleep 0.3; shift 2; on_outer xdotool "$@"; }
shot() { on_outer xwd -root -silent > "$work/$1.xwd"; $pixels png "$work/$1.xwd" "$outdir/wm-$manager-$1.png"; }
count() { $pixels count "$work/$1.xwd" "$2" "$3" "$4" "$5" "$6" "$7" "$8"; }
more_than() { local limit=$1; shift; test "$("$@")" -gt "$limit"; }
shot_count() { shot "$1" && count "$@"; }
geometry() {  # x y width height of an X window of the clock's display, on its screen
    on_inner xwininfo -id "$1" | awk -F: '/Absolute upper-left [XY]|Width|Height/ {gsub(/ /, "", $2); printf "%s ", $2}'
}
test_geometry() { test "$(geometry "$clock")" = "$1"; }
prop_has() { on_inner xprop -id "$1" "$2" 2>/dev/null | grep -q "$3"; }
# Whether the manager stacks the first window above the second.
stacked_above() {
    local list
    list=$(on_inner xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | tr -d ',' | cut -d'#' -f2)
    local upper lower i=0
    for id in $list; do
        [ $((id)) = $(($1)) ] && upper=$i
        [ $((id)) = $(($2)) ] && lower=$i
        i=$((i + 1))
    done
    [ -n "${upper:-}" ] && [ -n "${lower:-}" ] && [ "$upper" -gt "$lower" ]
}
fewer_than() { local limit=$1; shift; test "$("$@")" -lt "$limit"; }
# Where the two overlap, none of the clock's yellow face shows through the dialog.
dialog_shows() { fewer_than 10 shot_count "$1" $overlap 255 255 0; }

settings=$XDG_CONFIG_HOME/horovane/RURUDORO.INI
# On top (where the manager keeps windows above: weston does not for X windows), and a
# face colour other than the dialogs' gray.
top=1
[ "$manager" = weston ] && top=0
printf '[RurUdoro]\nxPosi=200\nyPosi=150\nTop=%s\nColor=255,255,0\n' $top > "$settings"
on_inner "$binary" >"$work/clock.log" 2>&1 &
clock_pid=$!
pids+=($clock_pid)
clock=$(on_inner timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$clock" ] || { echo "FAILED: the clock's window never appeared"; cat "$work/clock.log"; exit 1; }
# Where the manager put it, once it stays there.
place=
for _ in $(seq 20); do
    sleep 0.5
    now=$(geometry "$clock")
    [ "$now" = "$place" ] && break
    place=$now
done
read -r x y w h <<<"$place"

# A caption drag: the manager moves the window where it offers to, the window follows the
# pointer either way.
press_at $((x + 120)) $((y + 10)) mousedown 1
for step in 1 2 3 4 5; do on_outer xdotool mousemove $((x + 120 + 20 * step)) $((y + 10 + 12 * step)); sleep 0.1; done
on_outer xdotool mouseup 1
soon "the caption drag moved the window by the pointer's way" test_geometry "$((x + 100)) $((y + 60)) $w $h "
read -r x y w h <<<"$(geometry "$clock")"

# Move from the system menu, by the keyboard: the manager moves it where it offers that
# (weston moves X windows by the pointer only).
if [ "$manager" != weston ]; then
press_at $((x + 13)) $((y + 13)) click 1
sleep 0.5
on_outer xdotool key m
sleep 0.5
for _ in 1 2 3 4 5; do on_outer xdotool key Right Down; done
on_outer xdotool key Return
sleep 0.5
read -r kx ky kw kh <<<"$(geometry "$clock")"
check "Move from the system menu moves it by the keyboard" test "$kx" -gt "$x" -a "$ky" -gt "$y" -a "$kw,$kh" = "$w,$h"
x=$kx y=$ky
fi

# A menu at the pointer after the manager moved the window.
if [ "$manager" = weston ]; then
    # Weston moves windows only itself: a second caption drag.
    press_at $((x + 120)) $((y + 10)) mousedown 1
    for step in 1 2 3 4 5; do on_outer xdotool mousemove $((x + 120 - 10 * step)) $((y + 10 + 6 * step)); sleep 0.1; done
    on_outer xdotool mouseup 1
else
    on_inner wmctrl -i -r "$clock" -e 0,$((x - 50)),$((y + 30)),-1,-1
fi
soon "the manager moved it" test_geometry "$((x - 50)) $((y + 30)) $w $h "
read -r x y w h <<<"$(geometry "$clock")"
press_at $((x + 60)) $((y + 60)) click 3
soon "a right click after the move opens the menu at the pointer" \
    more_than 20000 shot_count menu $((x + 60)) $((y + 60)) $((x + 260)) $((y + 300)) 255 255 255
on_outer xdotool key Escape
sleep 0.5

# The wind dialog of the on-top clock: its transient, modal, above it.
press_at $((x + 150)) $((y + 120)) click 1
sleep 0.3
shot before-dialog
on_outer xdotool key Insert
sleep 0.5
on_outer xdotool key w
dialog=$(on_inner timeout 10 xdotool search --sync --onlyvisible --name '^Horovane - Wind$' | head -1)
check "the wind dialog opens" test -n "$dialog"
if [ -n "$dialog" ]; then
    sleep 0.5
    check "the dialog is the clock's transient" prop_has "$dialog" WM_TRANSIENT_FOR "$(printf '0x%x' "$clock")"
    check "the dialog is a dialog" prop_has "$dialog" _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DIALOG
    # Weston keeps no modal state for X windows (it writes the property over).
    [ "$manager" = weston ] || check "the dialog is modal" prop_has "$dialog" _NET_WM_STATE _NET_WM_STATE_MODAL
    read -r dx dy dw dh <<<"$(geometry "$dialog")"
    # The corner of the dialog that lies over the clock.
    overlap="$(( dx > x ? dx : x )) $(( dy > y ? dy : y )) $(( dx + dw < x + w ? dx + dw : x + w ))"
    overlap="$overlap $(( dy + dh < y + h ? dy + dh : y + h ))"
    check "the dialog lies partly over the clock" more_than 1000 count before-dialog $overlap 255 255 0
    [ "$manager" = weston ] || check "the manager stacks the dialog above the on-top clock" stacked_above "$dialog" "$clock"
    check "the dialog shows above the clock" dialog_shows dialog
    # A click on the disabled clock, away from the dialog.
    cx=$(( dx > x + 40 ? x + 20 : x + w - 20 )); cy=$((y + h - 20))
    press_at $cx $cy click 1
    sleep 1
    [ "$manager" = weston ] || check "after a click on the clock the dialog stays above it" stacked_above "$dialog" "$clock"
    check "after a click on the clock the dialog still shows" dialog_shows clicked
    press_at $((dx + 20)) $((dy + 10)) click 1
    sleep 0.3
    on_outer xdotool key Escape
    wait_for 5 sh -c "! DISPLAY=$inner xdotool search --onlyvisible --name '^Horovane - Wind\$' >/dev/null 2>&1"
fi

# The still icon at each size while the clock is open, its live face alone while minimised.
icon_sizes() { on_inner xprop -id "$clock" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '; }
still_sizes="Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) "
check "the open clock's icon comes at each size" test "$(icon_sizes)" = "$still_sizes"
echo "icon sizes: $(icon_sizes)"
# Weston does not minimise X windows when asked.
if [ "$manager" != weston ]; then
    on_inner xdotool windowminimize "$clock"
    soon "minimised, its icon is the live face alone" test "$(icon_sizes)" = "Icon (32 x 32) "
    on_inner wmctrl -i -a "$clock"
    soon "opened again, the still icon is back" \
        sh -c "test \"\$(DISPLAY=$inner xprop -id $clock _NET_WM_ICON | grep -c 'Icon (')\" = 6"
    soon "and it opens where it was" test_geometry "$x $y $w $h "
fi

# A maximise and a restore by the manager are the clock's own.
on_inner wmctrl -i -r "$clock" -b add,maximized_vert,maximized_horz
sleep 1
read -r mx my mw mh <<<"$(geometry "$clock")"
check "maximised by the manager, it fills the screen's width" test "$mw" -ge 1000
on_inner wmctrl -i -r "$clock" -b remove,maximized_vert,maximized_horz
soon "restored by the manager to the rectangle it had" test_geometry "$x $y $w $h "
on_inner wmctrl -i -r "$clock" -b add,maximized_vert,maximized_horz
wait_for 5 sh -c "DISPLAY=$inner xwininfo -id $clock | grep -q 'Width: 10[0-9][0-9]'"
# Its caption button now restores: the clock knows it is maximised.
read -r mx my mw mh <<<"$(geometry "$clock")"
press_at $((mx + mw - 4 - 9)) $((my + 13)) click 1
soon "the caption button of a window the manager maximised restores it" test_geometry "$x $y $w $h "
check "and the manager hears of it" sh -c "! DISPLAY=$inner xprop -id $clock _NET_WM_STATE | grep -q MAXIMIZED"
on_inner wmctrl -i -r "$clock" -b add,maximized_vert,maximized_horz
sleep 1

# Exit from the menu: the place it is at, and a maximise by the manager, are saved.
read -r ex ey ew eh <<<"$(geometry "$clock")"
press_at $((ex + 60)) $((ey + 60)) click 3
sleep 0.5
on_outer xdotool key x
wait_for 10 sh -c "! kill -0 $clock_pid 2>/dev/null"
check "E&xit ends the clock" sh -c "! kill -0 $clock_pid 2>/dev/null"
check "it saved the place it was at" grep -q "^xPosi=$x\$" "$settings"
check "and its top" grep -q "^yPosi=$y\$" "$settings"
check "and that it was maximised" grep -q "^Maximized=1\$" "$settings"

[ $failures -eq 0 ] || { cat "$work/clock.log"; cat "$settings"; exit 1; }
echo "all passed ($manager); screenshots in $outdir"
