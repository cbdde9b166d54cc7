#!/usr/bin/env bash
# The real binary on a private Xvfb, started by libfaketime half a minute before an alarm:
# the alarm's box appears with its caption, Enter closes it, and the clock goes on.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
need_libfaketime
start_clock_display

mkdir -p "$XDG_CONFIG_HOME/horovane"
cat > "$XDG_CONFIG_HOME/horovane/RURUDORO.INI" <<'INI'
[ALARM]
Alarm1ON=1
Alarm1Type=2
Alarm1Time=0/0,12:0
Alarm1MES=Lunch
INI

# Preloaded directly, so that the signals reach the clock itself.
LD_PRELOAD="$libfaketime" FAKETIME='@2026-06-17 11:59:40' "$binary" & clock=$!
timeout 10 xdotool search --sync --name '^Horovane$' >/dev/null || fail "the clock did not open"
box=$(timeout 40 xdotool search --sync --name '^Horovane - Alarm<1>$' | head -1)
[ -n "$box" ] || fail "no alarm box within 40 s"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Horovane - Alarm<1>$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Horovane - Alarm<1>$' >/dev/null 2>&1 && fail "Enter did not close the box"
kill -0 $clock 2>/dev/null || fail "the clock ended"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
echo ok
