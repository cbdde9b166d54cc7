# Sourced by the Wayland end-to-end tests (after preamble.sh): weston nested on a private Xvfb
# through its x11 back end, without Xwayland, so that a client under test must speak Wayland.
# Input goes to the outer Xvfb (the back end is a real seat and forwards it to the focused
# client); pictures come from the outer Xvfb too, where the composited output is.
#   need_tools TOOL...: exits 77 (skipped) when one of them, or of what the harness itself
#     runs, is not installed.
#   start_nested_weston [--scale N] [--layout XKB-LAYOUT] [weston options...]: the Xvfb (1024
#     x 768), its keyboard layout (weston takes the outer one when it starts), and weston on
#     a socket named for the branch and the display, in a private XDG_RUNTIME_DIR; returns once
#     the socket answers and the desktop is drawn. Sets outer (the Xvfb's display), weston_pid,
#     weston_scale, weston_work, xwayland_display (with --xwayland), WAYLAND_DISPLAY,
#     XDG_RUNTIME_DIR, HOME and XDG_CONFIG_HOME, and unsets DISPLAY: nothing started after it
#     reaches X by chance.
#   stop_nested_weston: ends the programs in nested_pids, weston and the Xvfb (from the EXIT
#     trap).
#   forget_pid PID: takes an ended program out of nested_pids.
#   on_outer COMMAND...: runs it on the outer display (xdotool, xwd).
#   enter_pointer: makes the seat's pointer stand where the outer pointer is.
#   press_at X Y XDOTOOL-ARGS...: moves there, rests so the client under it has the pointer,
#     then the rest (click 1, mousedown 3 ...). X, Y in the outer display's pixels.
#   type_text TEXT: types it on the outer display, read as UTF-8 whatever the test's locale.
#   park_pointer: moves the pointer to the bottom-right corner, out of the pictures.
#   outer_shot NAME: the outer display into $weston_work/NAME.xwd.
#   surface_box NAME: "left top right bottom" of the largest surface in that shot (the
#     desktop's colour left out, so the cursor's few pixels do not count).
#   wait_surface SECONDS [PID]: waits for a surface of at least 64 x 64 pixels to show and
#     stay where it is for half a second; prints its box (nothing when none comes, or when
#     the program PID ends first).
#   clipboard_holds TEXT: whether wl-paste, as a peer, reads TEXT within five seconds.
#   weston_clients_ready: whether the compositor answers a client.
#   wayland_pixels ARGS...: tests/e2e/desktop_xwd_png.py (png, crop, count, region, find).
weston_desktop_rgb="32 64 96"
nested_pids=()
wayland_pixels() { python3 "$(dirname "${BASH_SOURCE[0]}")/desktop_xwd_png.py" "$@"; }

need_tools() {
    need Xvfb weston weston-info xdotool xwd python3 "$@"
}

start_nested_weston() {
    local scale=1 layout="" socket _
    while [ $# -gt 0 ]; do
        case $1 in
            --scale) scale=$2; shift 2 ;;
            --layout) layout=$2; shift 2 ;;
            *) break ;;
        esac
    done
    start_private_xvfb -noreset || return 1
    outer=$DISPLAY
    weston_scale=$scale
    weston_work=$test_home/weston
    mkdir -p "$weston_work" "$XDG_CONFIG_HOME"
    if [ -n "$layout" ]; then
        on_outer setxkbmap -layout "$layout" || { echo "setxkbmap cannot set the layout $layout" >&2; return 1; }
    fi
    export XDG_RUNTIME_DIR=$test_home/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # A desktop of one colour that no picture under test uses, no panel, and no animations:
    # a window shows at once and goes at once.
    {
        printf '[shell]\npanel-position=none\nbackground-color=0xff%02x%02x%02x\n' $weston_desktop_rgb
        printf 'animation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n'
    } >"$weston_work/weston.ini"
    socket=wle-${outer#:}
    weston --config="$weston_work/weston.ini" --backend=x11-backend.so --use-pixman \
        --width=$((1024 / scale)) --height=$((768 / scale)) --scale="$scale" --socket="$socket" "$@" \
        >"$weston_work/weston.log" 2>&1 &
    weston_pid=$!
    export WAYLAND_DISPLAY=$socket
    unset DISPLAY
    for _ in $(seq 100); do
        kill -0 "$weston_pid" 2>/dev/null || break
        if weston_clients_ready && desktop_drawn; then
            [[ " $* " == *" --xwayland "* ]] || return 0
            xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$weston_work/weston.log" | head -1)
            [ -z "$xwayland_display" ] || return 0
        fi
        sleep 0.1
    done
    echo "weston did not come up:" >&2
    cat "$weston_work/weston.log" >&2
    return 1
}

on_outer() { DISPLAY=$outer "$@"; }
weston_clients_ready() { timeout 5 weston-info >/dev/null 2>&1; }
desktop_drawn() {
    outer_shot desktop 2>/dev/null &&
        [ "$(wayland_pixels count "$weston_work/desktop.xwd" 0 0 1024 768 $weston_desktop_rgb)" -gt 500000 ]
}

stop_nested_weston() {
    local pid _
    for pid in "${nested_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A client that does not end on SIGTERM (a fault under test) must not hold the test up.
    for _ in $(seq 20); do
        for pid in "${nested_pids[@]}"; do kill -0 "$pid" 2>/dev/null && break; pid=; done
        [ -n "${pid:-}" ] || break
        sleep 0.1
    done
    for pid in "${nested_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${nested_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    nested_pids=()
    if [ -n "${weston_pid:-}" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
        weston_pid=
    fi
    stop_private_xvfb
}

forget_pid() {
    local kept=() pid
    for pid in "${nested_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
    nested_pids=("${kept[@]}")
}

# The back end takes the pointer's first move for where it enters and follows the moves
# after it: entered at the corner, the seat's pointer is where the outer one is.
enter_pointer() {
    on_outer xdotool mousemove 0 0
    sleep 0.3
    on_outer xdotool mousemove 1 1
    sleep 0.3
    on_outer xdotool mousemove 0 0
    sleep 0.2
}

press_at() {
    on_outer xdotool mousemove "$1" "$2"
    sleep 0.3
    shift 2
    on_outer xdotool "$@"
}

type_text() { on_outer env LC_ALL=C.UTF-8 xdotool type --delay 50 "$1"; }
park_pointer() { on_outer xdotool mousemove 1023 767; sleep 0.2; }
outer_shot() { on_outer xwd -root -silent >"$weston_work/$1.xwd"; }
surface_box() { wayland_pixels region "$weston_work/$1.xwd" $weston_desktop_rgb; }

wait_surface() {
    local limit=$1 box="" last="" l t r b _
    for _ in $(seq $((limit * 2))); do
        sleep 0.5
        [ -z "${2:-}" ] || kill -0 "$2" 2>/dev/null || return 1
        outer_shot surface-wait
        box=$(surface_box surface-wait 2>/dev/null) || box=""
        if [ -n "$box" ] && [ "$box" = "$last" ]; then
            read -r l t r b <<<"$box"
            [ $((r - l)) -ge 64 ] && [ $((b - t)) -ge 64 ] && { echo "$box"; return 0; }
        fi
        last=$box
    done
    return 1
}

clipboard_holds() {
    local _
    for _ in $(seq 10); do
        [ "$(timeout 5 wl-paste --no-newline 2>/dev/null)" = "$1" ] && return 0
        sleep 0.5
    done
    return 1
}
