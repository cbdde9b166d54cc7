#!/bin/sh
# Runs the already-built profile fuzzer for about 20 seconds from the seed corpus, keeping any
# crashing input in regressions/, then replays every regression case.
# Usage: tests/fuzz/run-briefly.sh <build-dir>
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 <build-dir>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
fuzzer="$1/tests/fuzz/profile_fuzz"
if [ ! -x "$fuzzer" ]; then
  echo "$fuzzer not found: configure with clang and -DHOROVANE_FUZZ=ON, then build profile_fuzz" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
"$fuzzer" -max_total_time=20 -max_len=8192 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$here/regressions/" "$work"
set -- "$here"/regressions/*
if [ -e "$1" ]; then
  "$fuzzer" -runs=1 "$@"
fi
