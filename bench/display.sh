# Sourced by the bench scripts once $top and $build are set: a private home, private Xvfb
# servers (on numbers of HOROVANE_TEST_DISPLAYS when it is set), and the end of everything
# they started.
#   need FILE...: each must be an executable of the build, or the script ends saying so
#   start_display WIDTHxHEIGHT: a private Xvfb; sets DISPLAY
#   pids+=($!): a program to end with the display
#   stop_programs: ends those programs; stop_display: them, then the server
#   cpu_ns PID: CPU time of all its threads (schedstat); rss_kb PID: resident memory
need() {
    local tool
    for tool in "$@"; do
        [ -x "$tool" ] || { echo "no $tool: build first (scripts/build $build)"; exit 1; }
    done
}

home=$(mktemp -d)
xvfb=""
pids=()
stop_programs() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}
stop_display() {
    stop_programs
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    xvfb=""
}
trap 'stop_display; rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config"

# The tests' way of starting a server: a number of HOROVANE_TEST_DISPLAYS when it is set.
. "$top/tests/e2e/xvfb.sh"
start_display() {
    start_xvfb "$home" -screen 0 "${1}x24" || { echo "Xvfb did not start"; exit 1; }
    xvfb=$xvfb_pid
    export DISPLAY=$xvfb_display
}

cpu_ns() { local sum=0 t; for t in /proc/$1/task/*/schedstat; do sum=$((sum + $(cut -d' ' -f1 "$t"))); done; echo $sum; }
rss_kb() { awk '/^VmRSS/ {print $2}' /proc/$1/status; }
