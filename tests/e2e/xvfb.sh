# Sourced by the end-to-end tests: a private Xvfb and a private home for one test.
# Sets DISPLAY, HOME, XDG_CONFIG_HOME, TZ and LC_ALL, and xvfb_pid and test_home; the caller
# removes them in its trap.
start_private_xvfb() {
    test_home=$(mktemp -d)
    local display_number=$(( $1 + RANDOM % 300 ))
    Xvfb ":$display_number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    # No session bus: the tests must not reach the user's, and none runs on a build machine.
    export DISPLAY=":$display_number" HOME="$test_home" XDG_CONFIG_HOME="$test_home/config" TZ=UTC LC_ALL=C \
        DBUS_SESSION_BUS_ADDRESS=disabled:
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
    return 1
}
