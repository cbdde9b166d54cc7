#!/usr/bin/env bash
# Sound through PipeWire's PulseAudio server, recorded from a null sink: a private session
# bus, pipewire, wireplumber and pipewire-pulse in a private runtime directory. Each tone (a
# 16-bit one and an 8-bit one) must sound whole, as long as its clip, with no silent gap
# before its end and no click after it; and the stream says it is an event sound, so that
# the desktop's volume for alerts applies to it.
set -u
player=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/preamble.sh"
need pipewire wireplumber pipewire-pulse pactl pacat parec dbus-daemon python3
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work" XDG_CONFIG_HOME="$work/config" \
    XDG_STATE_HOME="$work/state"
unset PULSE_SERVER PULSE_SINK PIPEWIRE_REMOTE PULSE_PROP
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
[ -n "${bus_pid:-}" ] || fail "no session bus"
# No Bluetooth here, so no seat to ask logind about: without systemd's runtime folders (a
# container, a build chroot) the session manager would end at once on failing to watch it.
mkdir -p "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
echo 'bluez_monitor.properties["with-logind"] = false' >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/51-no-logind.lua"
pipewire >"$work/pipewire.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
wireplumber >"$work/wireplumber.log" 2>&1 & pids+=($!)
pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info 2>/dev/null | grep -q PipeWire || fail "pipewire-pulse did not come up: $(cat "$work"/*.log)"

pactl load-module module-null-sink sink_name=horovane_record >/dev/null || fail "no null sink"
pactl set-default-sink horovane_record
# Silence played alongside keeps the graph running, so that the tones start and end on
# their own samples rather than on the sink's waking.
pacat --raw --format=s16le --rate=48000 --channels=1 -d horovane_record /dev/zero & pids+=($!)
parec --latency-msec=20 --raw --format=s16le --rate=48000 --channels=2 -d horovane_record.monitor >"$work/recording.raw" & pids+=($!)
sleep 0.5

python3 "$here/tones.py" make "$work/tone16.wav" 44100 16 300
python3 "$here/tones.py" make "$work/tone8.wav" 22050 8 250
# While a tone plays, the server sees the stream's role.
"$player" "$work/tone16.wav" "$work/tone8.wav" >"$work/player.out" 2>&1 & player_pid=$!
role=""
for _ in $(seq 40); do
    role=$(pactl list sink-inputs 2>/dev/null | sed -n 's/^[[:space:]]*media.role = "\(.*\)"/\1/p' | head -1)
    [ -n "$role" ] && break
    sleep 0.02
done
wait $player_pid || fail "the player failed: $(cat "$work/player.out")"
sleep 0.3
kill -INT "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null
unset 'pids[-1]'

python3 "$here/tones.py" check "$work/recording.raw" 300 250 || fail "the recorded tones are not whole"
[ "$role" = event ] || fail "the stream's media.role is '$role', not 'event'"
echo ok
