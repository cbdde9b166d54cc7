#!/usr/bin/env bash
# A real input method (fcitx5 with pinyin) composing into the alarm dialog's message field,
# on a private Xvfb. The server starts only after the clock has looked for it once (the
# first dialog's field types as usual); the next dialog's field uses it at once: "nihao",
# Space, is saved as 你好. 77: skipped.
set -u
binary=$1
. "$(dirname "$0")/preamble.sh"
need Xvfb xdotool xprop fcitx5
ls /usr/lib/*/fcitx5/libpinyin.so >/dev/null 2>&1 || skip "fcitx5's pinyin is not installed"
clock="" im=""
trap 'kill $clock $im 2>/dev/null; wait $im 2>/dev/null; stop_private_xvfb' EXIT
start_display
export LC_ALL=C.UTF-8 XMODIFIERS=@im=fcitx
mkdir -p "$XDG_CONFIG_HOME/horovane" "$XDG_CONFIG_HOME/fcitx5"
settings="$XDG_CONFIG_HOME/horovane/RURUDORO.INI"
printf '[RurUdoro]\nNeji=100000\n' >"$settings"
# One group: the plain keyboard, and pinyin, which Ctrl+Space turns on.
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
EOF

"$binary" & clock=$!
window=$(timeout 10 xdotool search --sync --name '^Horovane$' | head -1)
[ -n "$window" ] || fail "the clock did not open"

# No server yet: the message field looks for it, finds none and types as usual.
[ -n "$(open_from_popup "$window" l 'Horovane - Alarm')" ] || fail "no alarm dialog"
xdotool key alt+m
xdotool type --delay 50 'nihao'
xdotool key Return
wait_gone 'Horovane - Alarm' || fail "Enter did not close the dialog"
grep -q '^Alarm1MES=nihao$' "$settings" || fail "typed with no server: $(grep MES "$settings")"

fcitx5 --disable=wayland,waylandim >"$test_home/fcitx5.log" 2>&1 & im=$!
for _ in $(seq 100); do xprop -root XIM_SERVERS 2>/dev/null | grep -q '@server=fcitx' && break; sleep 0.1; done
xprop -root XIM_SERVERS | grep -q '@server=fcitx' || fail "fcitx5 did not start: $(cat "$test_home/fcitx5.log")"

[ -n "$(open_from_popup "$window" l 'Horovane - Alarm')" ] || fail "no alarm dialog the second time"
xdotool key alt+m
sleep 0.5
xdotool key ctrl+space
sleep 1.5  # pinyin loads its dictionaries when first turned on
xdotool type --delay 100 'nihao'
sleep 0.5
xdotool key space
sleep 0.5
xdotool key Return
wait_gone 'Horovane - Alarm' || fail "Enter did not close the dialog the second time"
grep -q '^Alarm1MES=你好$' "$settings" ||
    fail "the server started late did not compose into the field: $(grep MES "$settings")"
kill -TERM $clock
wait $clock || fail "exit code $? after SIGTERM"
clock=""
echo ok
