#!/usr/bin/env bash
# The package only recommends fonts-dejavu-extra (the italic faces): without it the text
# tests still pass, the italic text drawn slanted from the upright face. Run in a private
# mount namespace whose DejaVu folder holds only fonts-dejavu-core's files. 77: skipped.
set -u
tests=$1
fonts=/usr/share/fonts/truetype/dejavu
core=$(mktemp -d)
trap 'rm -rf "$core"' EXIT
for face in DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif DejaVuSerif-Bold; do
    [ -f "$fonts/$face.ttf" ] || { echo "skipped: $face.ttf is not installed"; exit 77; }
    cp "$fonts/$face.ttf" "$core/"
done
unshare -m true 2>/dev/null || { echo "skipped: no private mount namespace here"; exit 77; }
export XDG_CACHE_HOME="$core/cache"
unshare -m sh -c 'mount --bind "$1" "$2" && exec "$3" --gtest_filter="Text.*:FontFiles.*"' sh "$core" "$fonts" "$tests" \
    >"$core/log" 2>&1 || { cat "$core/log"; echo "FAIL: the text tests without the italic faces"; exit 1; }
echo ok
