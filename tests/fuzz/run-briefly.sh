#!/usr/bin/env bash
# Runs one already-built fuzzer for a short while from its seed corpus, then replays every
# regression input kept for it. A crashing input is written to its regressions folder, where
# later runs replay it. Ends with one line saying what ran.
# Usage: tests/fuzz/run-briefly.sh <fuzz-build-dir> profile|wav [seconds, default 20]
set -euo pipefail
build=${1:?usage: run-briefly.sh <fuzz-build-dir> profile|wav [seconds]}
name=${2:?usage: run-briefly.sh <fuzz-build-dir> profile|wav [seconds]}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
case $name in
profile) corpus=$here/corpus regressions=$here/regressions limits=(-max_len=8192) what="the settings-file parser" ;;
wav) corpus=$here/wav_corpus regressions=$here/wav_regressions limits=(-max_len=4096 -rss_limit_mb=1024) what="the WAVE decoder" ;;
*) echo "run-briefly: no fuzzer named $name (profile or wav)" >&2; exit 2 ;;
esac
fuzzer=$build/tests/fuzz/${name}_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "$fuzzer not found: configure with clang and -DHOROVANE_FUZZ=ON, then build ${name}_fuzz" >&2
    exit 2
fi

# New inputs go to a scratch folder; the checked-in corpus stays as it is.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$fuzzer" -max_total_time="$seconds" "${limits[@]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$regressions/" "$work" "$corpus" 2>&1 | tee "$work/.log"
runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$work/.log")

# Given files rather than a folder, libFuzzer only runs them and says it did not fuzz.
replayed=0
for input in "$regressions"/*; do
    [ -e "$input" ] || continue
    "$fuzzer" "${limits[@]}" "$input" 2>&1
    replayed=$((replayed + 1))
done
echo "$what: ${runs:-?} inputs in $seconds s and the $replayed kept regression inputs, no crash"
