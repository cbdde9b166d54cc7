#!/usr/bin/env bash
# Settings files that are not the user's own plain file, under the real binary on the headless
# host: the clock starts, stays small and idle, ends within a second of SIGTERM, and leaves each
# file as the rules say, saying so once on stderr where it refuses a save.
# Arguments: the binary, and 1 when it is built with the sanitizers (slower, larger).
set -u
binary=$1
sanitized=${2:-0}
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
limit_ms=1000
[ "$sanitized" = 1 ] && limit_ms=4000
failures=0
other_user=65534

fail() {
    echo "$situation: $*"
    failures=$((failures + 1))
}

# What the rule looks at: kind, owner, mode, link and contents (never reading a non-file).
state_of() {
    local path=$1
    if [ -L "$path" ]; then
        echo "link $(readlink "$path") $(stat -L -c '%F %u %a %s' "$path" 2>/dev/null)"
        [ -f "$path" ] && sha1sum <"$path"
    elif [ -e "$path" ]; then
        stat -c '%F %u %a %s' "$path"
        [ -f "$path" ] && sha1sum <"$path"
    fi
    true
}

# Runs the clock over the settings directory $dir; sets $said to its stderr.
run_clock() {
    local home=$1
    # The clock's saves end in fsync, which waits for whatever else is waiting to reach the
    # disk (a build's objects, the 10 MB case's file): flush that first, so the second
    # measured is the clock's own.
    sync
    HOROVANE_HOST=headless HOME="$home" XDG_CONFIG_HOME="$home/config" TZ=UTC LC_ALL=C \
        "$binary" 2>"$home/stderr" &
    local pid=$!
    sleep 1
    if ! kill -0 $pid 2>/dev/null; then
        fail "the clock did not start"
        return
    fi
    local ticks rss
    ticks=$(awk '{print $14 + $15}' /proc/$pid/stat)
    rss=$(awk '/^VmRSS/ {print $2}' /proc/$pid/status)
    # Start-up within a second: no more than half a second of CPU spent on it.
    [ "$ticks" -gt $(($(getconf CLK_TCK) / 2)) ] && [ "$sanitized" != 1 ] && fail "$ticks CPU ticks in the first second"
    [ "$sanitized" != 1 ] && [ "$rss" -ge 20480 ] && fail "$rss kB resident"
    kill -TERM $pid
    local waited=0
    while kill -0 $pid 2>/dev/null && [ $waited -lt $limit_ms ]; do
        sleep 0.05
        waited=$((waited + 50))
    done
    if kill -0 $pid 2>/dev/null; then
        fail "still running ${limit_ms} ms after SIGTERM"
        kill -KILL $pid
    fi
    wait $pid
    local code=$?
    [ $code -eq 0 ] || fail "exit code $code"
    said=$(grep -c . "$home/stderr")
}

# Each case: a name, the file it makes hostile, how, and what must hold afterwards:
#   kept    the file is left exactly as it was, and one line on stderr says why
#   saved   the file holds the clock's settings, with its kind, owner and mode
#   fitted  the saved window fits the headless screen (1024 x 768)
make_case() {
    local how=$1 path=$2
    case $how in
    fifo) mkfifo "$path" ;;
    newlines) head -c 10000000 /dev/zero | tr '\0' '\n' >"$path" ;;
    sparse) truncate -s 1G "$path" ;;
    huge_window) printf '[RurUdoro]\nxSize=32767\nySize=32767\n' >"$path" ;;
    read_only) printf '[RurUdoro]\nxPosi=1\n' >"$path" && chmod 0444 "$path" ;;
    theirs)
        printf '[RurUdoro]\nxPosi=2\n' >"$work/theirs.ini"
        chown $other_user:$other_user "$work/theirs.ini" 2>/dev/null || return 77
        chmod 0666 "$work/theirs.ini"
        ln -s "$work/theirs.ini" "$path"
        ;;
    device) ln -s /dev/zero "$path" ;;
    group_readable) printf '[RurUdoro]\nxPosi=3\n' >"$path" && chmod 0640 "$path" ;;
    esac
}

while read -r situation how file expect; do
    home="$work/$how-$file"
    dir="$home/config/horovane"
    mkdir -p "$dir"
    make_case "$how" "$dir/$file"
    if [ $? -eq 77 ]; then
        echo "$situation: skipped (needs root)"
        continue
    fi
    before=$(state_of "$dir/$file")
    before_meta=$(stat -c '%F %u %a' "$dir/$file" 2>/dev/null)
    [ "$how" = theirs ] && before_target=$(state_of "$work/theirs.ini")
    run_clock "$home"
    after=$(state_of "$dir/$file")
    case $expect in
    kept)
        [ "$after" = "$before" ] || fail "the file changed: $before -> $after"
        [ "$how" = theirs ] && [ "$(state_of "$work/theirs.ini")" != "$before_target" ] && fail "their file changed"
        [ "$said" = 1 ] || fail "$said lines on stderr: $(cat "$home/stderr")"
        ;;
    saved)
        grep -q '^Neji=' "$dir/RURUDORO.INI" || fail "the settings were not saved"
        [ "$file" = RURUDORO.INI ] && [ "$(stat -c '%F %u %a' "$dir/$file")" != "$before_meta" ] &&
            fail "kind, owner or mode changed: $before_meta -> $(stat -c '%F %u %a' "$dir/$file")"
        [ "$file" = WIN.INI ] && [ "$after" != "$before" ] && fail "WIN.INI changed"
        [ "$said" = 0 ] || fail "stderr: $(cat "$home/stderr")"
        ;;
    fitted)
        grep -q '^xSize=1024$' "$dir/$file" && grep -q '^ySize=768$' "$dir/$file" ||
            fail "the saved window is not the screen's size: $(grep Size "$dir/$file")"
        ;;
    esac
done <<'EOF'
FIFO_as_RURUDORO.INI fifo RURUDORO.INI kept
FIFO_as_WIN.INI fifo WIN.INI saved
10_MB_of_newlines newlines RURUDORO.INI kept
1_GB_sparse_file sparse RURUDORO.INI kept
a_32767_square_window huge_window RURUDORO.INI fitted
read-only_file read_only RURUDORO.INI kept
link_to_another_user's_file theirs RURUDORO.INI kept
link_to_a_device device RURUDORO.INI kept
file_of_mode_0640 group_readable RURUDORO.INI saved
EOF

[ $failures -eq 0 ] && echo ok
[ $failures -eq 0 ]
