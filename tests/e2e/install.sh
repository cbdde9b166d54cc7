#!/usr/bin/env bash
# cmake --install puts the binary, the desktop entry, the icons and the man page in their
# standard places.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
for file in bin/horovane share/applications/horovane.desktop \
            share/icons/hicolor/32x32/apps/horovane.png share/icons/hicolor/64x64/apps/horovane.png \
            share/man/man1/horovane.1.gz; do
    [ -s "$prefix/$file" ] || { echo "FAIL: $file missing"; exit 1; }
done
grep -q '^Exec=horovane$' "$prefix/share/applications/horovane.desktop" || { echo "FAIL: Exec"; exit 1; }
grep -q '^Icon=horovane$' "$prefix/share/applications/horovane.desktop" || { echo "FAIL: Icon"; exit 1; }
echo ok
