#!/usr/bin/env bash
# The binary on the headless host runs, ends with code 0 on SIGTERM, SIGHUP and SIGINT, and
# waits while idle: it wakes about once a second. The wake-ups are counted from the waiting
# calls the binary itself makes (under strace), which a busy machine does not change, unlike
# the context switches the scheduler counts. The figure for the machine is bench/idle.sh's.
set -u
binary=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOROVANE_HOST=headless HOME="$home" XDG_CONFIG_HOME="$home/config"
for signal in TERM HUP INT; do
    "$binary" &
    pid=$!
    sleep 1
    kill -$signal $pid
    wait $pid
    code=$?
    if [ "$code" -ne 0 ]; then
        echo "SIGTERM-like $signal: exit code $code"
        exit 1
    fi
done

command -v strace >/dev/null || { echo "skipped: the signals pass; strace, to count wake-ups, is not installed"; exit 77; }
# LeakSanitizer cannot stop a traced process's threads; the runs above checked for leaks.
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
    timeout -s TERM 5 strace -qq -ttt -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep \
    -o "$home/trace" "$binary" 2>"$home/stderr"
code=$?
if grep -q '^strace: .*\(ptrace\|PTRACE\)' "$home/stderr"; then
    echo "skipped: the signals pass; strace cannot trace here: $(grep -m 1 '^strace:' "$home/stderr")"
    exit 77
fi
# The waits from the first one on (start-up reads files and does not wait), per second.
rate=$(awk '!/resumed>/ { if (!first) first = $1; last = $1; n++ }
            END { if (n < 2 || last == first) print 0; else printf "%.1f", (n - 1) / (last - first) }' "$home/trace")
waits=$(grep -c -v 'resumed>' "$home/trace")
# About one a second; a loop that polls instead of waiting would make hundreds.
if awk -v r="$rate" 'BEGIN { exit !(r > 3) }'; then
    echo "$waits waits, $rate a second: the idle loop does not wait"
    exit 1
fi
echo "ok: $waits waits in the idle loop, $rate a second"
