# Sourced first by the end-to-end tests: the tools a test needs and its private display.
# ctest reads exit code 77 as skipped.
#   need TOOL...: skips the test when one of the tools is not installed, naming it.
#   skip WHY...: skips the test, saying why.
#   fail WHY...: fails the test, saying why (a test may define its own, to say more).
#   start_display [Xvfb options...]: a private Xvfb and home (start_private_xvfb of xvfb.sh);
#     fails the test when the server does not come up.
#   start_clock_display [Xvfb options...]: start_display, with an EXIT trap that ends the
#     program the test starts (its pid in $clock, empty once it has ended), then the server.
#   need_libfaketime: sets libfaketime to the library's path; skips the test without it.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

need() {
    local tool
    for tool; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
}

start_display() { start_private_xvfb "$@" || fail "Xvfb did not start${*:+ with $*}"; }

start_clock_display() {
    clock=""
    trap '[ -z "$clock" ] || kill $clock 2>/dev/null; stop_private_xvfb' EXIT
    start_display "$@"
}

need_libfaketime() {
    libfaketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
    [ -n "$libfaketime" ] || skip "libfaketime is not installed"
}
