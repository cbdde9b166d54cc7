# Sourced by the end-to-end tests: a private Xvfb on a free display (of HOROVANE_TEST_DISPLAYS
# when it is set), and a private home, for one test.
#   start_private_xvfb [Xvfb options...]: sets DISPLAY, HOME, XDG_CONFIG_HOME, TZ and LC_ALL,
#     and xvfb_pid and test_home; fails when the server does not come up.
#   stop_private_xvfb: ends the server, waits for it, and removes the home (call it from the
#     script's EXIT trap).
start_private_xvfb() {
    test_home=$(mktemp -d)
    start_xvfb "$test_home" "$@" || return 1
    # No session bus: the tests must not reach the user's, and none runs on a build machine.
    export DISPLAY=$xvfb_display HOME="$test_home" XDG_CONFIG_HOME="$test_home/config" TZ=UTC LC_ALL=C \
        DBUS_SESSION_BUS_ADDRESS=disabled:
}

# start_xvfb DIR [Xvfb options...]: an Xvfb on a free display, ready for connections; sets
# xvfb_pid and xvfb_display (":N"). With HOROVANE_TEST_DISPLAYS set (say 200-299, or one
# number), the first free number of that range; else one the server picks itself.
start_xvfb() {
    local dir=$1 candidates=("") first last n line _
    shift
    if [ -n "${HOROVANE_TEST_DISPLAYS:-}" ]; then
        first=${HOROVANE_TEST_DISPLAYS%-*} last=${HOROVANE_TEST_DISPLAYS#*-}
        if ! [[ $first =~ ^[0-9]+$ && $last =~ ^[0-9]+$ ]] || [ "$first" -gt "$last" ]; then
            echo "HOROVANE_TEST_DISPLAYS=$HOROVANE_TEST_DISPLAYS is not a range of display numbers such as 200-299" >&2
            return 1
        fi
        candidates=($(seq "$first" "$last"))
    fi
    for n in "${candidates[@]}"; do
        # A socket or a lock file: another server's number (Xvfb would fail on it).
        [ -n "$n" ] && { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
        : >"$dir/.display"
        # The server writes its number to the descriptor once it accepts connections.
        Xvfb ${n:+":$n"} -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$dir/.display" >/dev/null 2>&1 &
        xvfb_pid=$!
        line=
        for _ in $(seq 200); do
            if [ "$(wc -l <"$dir/.display")" -ge 1 ]; then
                line=$(head -n 1 "$dir/.display")
                break
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        if [ -n "$line" ]; then
            xvfb_display=":$line"
            return 0
        fi
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    done
    return 1
}

stop_private_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    [ -z "${test_home:-}" ] || rm -rf "$test_home"
}

# open_from_popup WINDOW KEY CAPTION: Insert on the clock, then the item's mnemonic; prints
# the dialog window that opens with that caption (empty when none does).
open_from_popup() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool key Insert
    sleep 0.3
    xdotool key "$2"
    timeout 10 xdotool search --sync --onlyvisible --name "^$3\$" | head -1
    sleep 0.3
}

# wait_gone CAPTION: waits up to five seconds for no visible window with that caption.
wait_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# click_into_field: waits for the window of the edit field's test program ("Type here") and
# clicks into its field; fails when no such window comes.
click_into_field() {
    local window="" _
    # A window that goes while xdotool looks (another program's, ending) ends its search
    # with an X error: look again.
    for _ in 1 2 3; do
        window=$(timeout 10 xdotool search --sync --name '^Type here$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
    done
    [ -n "$window" ] || return 1
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The field sits 8 pixels into the client area, below the 20-pixel caption.
    xdotool mousemove $((X + 40)) $((Y + 1 + 20 + 16)) click 1
    sleep 0.3
}

# another_window WINDOW SEARCH-ARGS...: waits up to five seconds for a visible window that
# `xdotool search SEARCH-ARGS` finds, other than WINDOW, and prints it (nothing when none comes).
another_window() {
    local except=$1 found="" _
    shift
    for _ in $(seq 50); do
        found=$(xdotool search --onlyvisible "$@" 2>/dev/null | grep -vx "$except" | head -1)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}
