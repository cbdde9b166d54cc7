#!/bin/sh
# Fuzzes the WAVE decoder for a short while from the seed corpus, then replays every saved
# regression input. Usage: run-wav-briefly.sh <fuzz-build-dir> [seconds, default 20]
set -eu
build=${1:?usage: run-wav-briefly.sh <fuzz-build-dir> [seconds]}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
fuzzer=$build/wav_fuzz
[ -x "$fuzzer" ] || fuzzer=$(find "$build" -name wav_fuzz -type f -perm -u+x | head -n 1)
[ -n "$fuzzer" ] && [ -x "$fuzzer" ] || { echo "run-wav-briefly: no wav_fuzz under $build" >&2; exit 2; }

# New inputs go to a scratch directory; the checked-in corpus stays as it is. A crash is written
# where it can be kept as a regression case.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -timeout=10 \
  -artifact_prefix="$build/wav-crash-" "$work" "$here/wav_corpus"

set -- "$here/wav_regressions/"*
if [ -e "$1" ]; then
  "$fuzzer" "$@"
fi
echo "run-wav-briefly: no crash"
