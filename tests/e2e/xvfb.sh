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
