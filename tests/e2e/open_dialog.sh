#!/usr/bin/env bash
# The real binary on a private Xvfb, browsing for signal A's sound from the keyboard. Started
# three folders down, Alt+D, Home, Enter opens the root from the Directories list; a folder of
# 33,000 sounds, more than a list counts, is listed up to what it can, said in a message, and
# End in the file list picks its last item. The clock still runs and saves at the end.
# 77: skipped.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool
start_clock_display
alive() { kill -0 $clock 2>/dev/null || fail "the clock ended $1"; }
caption='Horovane - Signal \[A\] WAV Sound'

deep="$test_home/one/two/three"
many="$test_home/many"
mkdir -p "$deep" "$many"
(cd "$many" && seq -f 'tone%05g.wav' 0 32999 | xargs touch)
mkdir -p "$XDG_CONFIG_HOME/horovane"
settings="$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
printf '[RurUdoro]\nNeji=100000\n' > "$settings"

(cd "$deep" && exec "$binary") & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "the clock did not open"
signal=$(open_from_popup "$window" s 'Horovane - Signal')
[ -n "$signal" ] || fail "no signal dialog"
xdotool key alt+b
browse=$(timeout 10 xdotool search --sync --onlyvisible --name "^$caption\$" | head -1)
[ -n "$browse" ] || fail "no Open dialog"

# The Directories list from three folders down: its first item, the root, opened with Enter.
xdotool key alt+d Home Return
sleep 0.5
alive "opening the root from the Directories list"
xdotool search --onlyvisible --name "^$caption\$" >/dev/null || fail "the Open dialog closed"

# The folder of many sounds, typed into the name field: listed as far as the list counts, and
# a message says so.
xdotool key alt+n
xdotool type --delay 20 "$many"
xdotool key Return
note=$(another_window "$browse" --name "^$caption\$")
[ -n "$note" ] || fail "no message that the folder is not listed whole"
xdotool windowfocus --sync "$note" 2>/dev/null || xdotool windowfocus "$note"
xdotool key Return
sleep 0.3
alive "listing 33,000 files"
# Tab from the name field to the file list; End selects its last item.
xdotool windowfocus --sync "$browse" 2>/dev/null || xdotool windowfocus "$browse"
xdotool key alt+n Tab End
sleep 0.5
alive "at the end of the file list"
xdotool key Return
wait_gone "$caption" || fail "Enter on the file did not close the Open dialog"
# Alt+W: sound A's field, so that Enter presses OK, not Browse again.
sleep 0.3
xdotool windowfocus --sync "$signal" 2>/dev/null || xdotool windowfocus "$signal"
xdotool key alt+w Return
wait_gone 'Horovane - Signal' || fail "Enter did not close the signal dialog"
alive "closing the dialogs"
grep -q "^SignalWAV=$many/tone32766.wav\$" "$settings" || fail "not the last listed sound: $(grep SignalWAV "$settings")"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
clock=""
echo ok
