#!/usr/bin/env bash
# Without a display the clock says so, names the variable that selects the headless host,
# and fails.
set -u
binary=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
output=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" "$binary" 2>&1)
code=$?
if [ "$code" -eq 0 ]; then
    echo "expected a failure without a display, got exit code 0"
    exit 1
fi
if ! grep -q "HOROVANE_HOST=headless" <<<"$output"; then
    echo "the message does not name HOROVANE_HOST: $output"
    exit 1
fi
echo "ok: $output"
