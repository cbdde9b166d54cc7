#!/usr/bin/env bash
# The real binary on a private Xvfb, driven from the keyboard: Insert opens the popup menu,
# W chooses "&Wind clock...", Enter winds three times ("&Wind" is the default button), Tab
# and Enter press OK; the settings file then holds the new reserve. 77: skipped.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
work=$(mktemp -d)
xvfb_pid=""
clock=""
trap 'kill $clock $xvfb_pid 2>/dev/null; wait $clock $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

start_xvfb "$work" || fail "Xvfb did not start"
export DISPLAY=$xvfb_display HOME="$work/home" XDG_CONFIG_HOME="$work/config" TZ=UTC LC_ALL=C \
    DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$HOME" "$XDG_CONFIG_HOME/horovane"
settings="$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
printf '[RurUdoro]\nNeji=1000\n' > "$settings"

"$binary" >"$work/clock.log" 2>&1 & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "the clock did not open"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key Insert
sleep 0.3
xdotool key w
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Horovane - Wind$' | head -1)
[ -n "$dialog" ] || fail "no wind dialog"
started=$(date +%s)
for _ in 1 2 3; do
    xdotool key Return
    sleep 0.5  # the key's turn takes a quarter of a second
done
xdotool key Tab Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Horovane - Wind$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Horovane - Wind$' >/dev/null 2>&1 && fail "OK did not close the dialog"
elapsed=$(( $(date +%s) - started + 1 ))

# Written when the dialog closed: 1000 seconds, three hundredths of 120000, less the
# seconds the clock has run meanwhile.
neji=$(sed -n 's/^Neji=//p' "$settings")
[ -n "$neji" ] || fail "no reserve in the settings: $(cat "$settings")"
[ "$neji" -le 4600 ] && [ "$neji" -ge $((4600 - elapsed - 2)) ] || fail "reserve $neji, not three winds on 1000"
kill -0 $clock 2>/dev/null || fail "the clock ended"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
clock=""
echo "ok: reserve $neji after three winds"
