#!/usr/bin/env bash
# The command line: --version prints one line and --help (or -h) the usage, the keys, the
# environment and the files, an unknown option says what is accepted and ends with status 2
# before anything starts, and -iconic or --minimized start the clock minimised with the
# standard frame, as the settings it leaves show.
set -u
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "$*"
    failures=$((failures + 1))
}

while read -r option code stream pattern; do
    HOME="$work/none" XDG_CONFIG_HOME="$work/none/config" HOROVANE_HOST=headless \
        timeout 5 "$binary" "$option" >"$work/out" 2>"$work/err"
    status=$?
    [ $status -eq "$code" ] || fail "$option: exit status $status, not $code"
    [ "$(wc -l <"$work/$stream")" -ge 1 ] && grep -q -- "$pattern" "$work/$stream" || fail "$option: no '$pattern' in $stream"
    [ "$option" != --version ] || [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$option: not one line: $(cat "$work/out")"
    [ "$stream" = out ] || [ ! -s "$work/out" ] || fail "$option: wrote to stdout"
    [ -e "$work/none/config" ] && fail "$option: the clock started"
done <<'CASES'
--help 0 out --minimized
-h 0 out --minimized
--version 0 out ^horovane\ [0-9]
--bogus 2 err --minimized
-x 2 err -iconic
CASES

HOROVANE_HOST=headless "$binary" --help >"$work/help"
HOROVANE_HOST=headless "$binary" -h | cmp -s - "$work/help" || fail "-h does not print what --help does"
for wanted in 'right click, Insert' 'Esc, double click' Alt+Space HOROVANE_HOST HOROVANE_SCALE XDG_CONFIG_HOME \
    RURUDORO.INI WIN.INI 'man horovane'; do
    grep -qF -- "$wanted" "$work/help" || fail "--help does not name '$wanted'"
done

for option in -iconic --minimized ""; do
    home="$work/run$option"
    mkdir -p "$home/config/horovane"
    printf '[RurUdoro]\nStyle=2\n' >"$home/config/horovane/RURUDORO.INI"
    HOME="$home" XDG_CONFIG_HOME="$home/config" HOROVANE_HOST=headless "$binary" $option &
    pid=$!
    sleep 1
    kill -TERM $pid
    wait $pid
    settings="$home/config/horovane/RURUDORO.INI"
    if [ -n "$option" ]; then
        grep -q '^Maximized=2$' "$settings" && grep -q '^Style=0$' "$settings" ||
            fail "$option: not started minimised with the standard frame: $(grep -E 'Maximized|Style' "$settings")"
    else
        grep -q '^Maximized=0$' "$settings" && grep -q '^Style=2$' "$settings" ||
            fail "no option: $(grep -E 'Maximized|Style' "$settings")"
    fi
done

[ $failures -eq 0 ] && echo ok
[ $failures -eq 0 ]
