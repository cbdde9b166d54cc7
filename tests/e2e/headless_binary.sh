#!/usr/bin/env bash
# The binary on the headless host runs, ticks without spinning, and ends with code 0 on
# SIGTERM, SIGHUP and SIGINT.
set -u
binary=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for signal in TERM HUP INT; do
    HOROVANE_HOST=headless HOME="$home" XDG_CONFIG_HOME="$home/config" "$binary" &
    pid=$!
    # Counted after start-up, whose file reads may block on a busy machine.
    sleep 1.2
    before=$(awk '/^voluntary_ctxt_switches/ {print $2}' /proc/$pid/status)
    sleep 2
    after=$(awk '/^voluntary_ctxt_switches/ {print $2}' /proc/$pid/status)
    switches=$((after - before))
    kill -$signal $pid
    wait $pid
    code=$?
    if [ "$code" -ne 0 ]; then
        echo "SIGTERM-like $signal: exit code $code"
        exit 1
    fi
    # About one wake-up a second; a spinning loop would show thousands.
    if [ "$switches" -gt 12 ]; then
        echo "$switches context switches in 2 s: the idle loop does not wait"
        exit 1
    fi
done
echo ok
