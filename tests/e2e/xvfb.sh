# Sourced by the end-to-end tests: a private Xvfb on a display it finds free, and a private
# home, for one test.
#   start_private_xvfb [Xvfb options...]: sets DISPLAY, HOME, XDG_CONFIG_HOME, TZ and LC_ALL,
#     and xvfb_pid and test_home; fails when the server does not come up.
#   stop_private_xvfb: ends the server, waits for it, and removes the home (call it from the
#     script's EXIT trap).
start_private_xvfb() {
    test_home=$(mktemp -d)
    # Xvfb takes the first free display and writes its number to the descriptor once it
    # accepts connections.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$test_home/.display" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number=
    for _ in $(seq 200); do
        if [ "$(wc -l <"$test_home/.display")" -ge 1 ]; then
            number=$(head -n 1 "$test_home/.display")
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    [ -n "$number" ] || return 1
    # No session bus: the tests must not reach the user's, and none runs on a build machine.
    export DISPLAY=":$number" HOME="$test_home" XDG_CONFIG_HOME="$test_home/config" TZ=UTC LC_ALL=C \
        DBUS_SESSION_BUS_ADDRESS=disabled:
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
