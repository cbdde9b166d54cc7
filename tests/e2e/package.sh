#!/usr/bin/env bash
# The Debian package made twice from one build is the same bytes (every file dated at the
# last commit), its changelog is the version and the history, its copyright the MIT licence,
# lintian --pedantic finds no error or warning in it, it holds the icon theme's sizes from 16
# to 256 and metadata that appstreamcli validates, and an optimised build's binary has
# Debian's hardening: a position-independent executable, bound at start, stack protector
# and fortified functions.
#   package.sh BUILD_DIR SOURCE_DIR HARDENED(0|1)
set -u
build=$1 source=$2 hardened=$3
for tool in cpack dpkg-deb git readelf file; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
git -C "$source" log -1 >/dev/null 2>&1 || { echo "skipped: the sources have no history here"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset SOURCE_DATE_EPOCH

for round in 1 2; do
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/$round" >"$work/cpack.log" 2>&1 ||
        fail "cpack: $(cat "$work/cpack.log")"
    [ $round = 2 ] || sleep 1.1  # a second later: a file dated at packing time would differ
done
deb=$(ls "$work"/1/horovane_*.deb)
[ "$(sha256sum <"$deb")" = "$(sha256sum <"$work"/2/horovane_*.deb)" ] || fail "two packages of one build differ"

stamp=$(TZ=UTC git -C "$source" log -1 --date='format-local:%Y-%m-%d %H:%M' --format=%cd)
TZ=UTC dpkg-deb -c "$deb" | grep -vF " $stamp ./" && fail "files not dated at the last commit ($stamp)"
dpkg-deb -x "$deb" "$work/root"
docs="$work/root/usr/share/doc/horovane"
version=$(dpkg-deb -f "$deb" Version)
zcat "$docs/changelog.gz" >"$work/changelog"
[ "$(head -1 "$work/changelog")" = "horovane ($version) unstable; urgency=medium" ] ||
    fail "the changelog's first line: $(head -1 "$work/changelog")"
subject=$(git -C "$source" log -1 --no-merges --format=%s | cut -c1-40)
grep -qF "$subject" "$work/changelog" || fail "the last commit is not in the changelog"
date=$(LC_ALL=C TZ=UTC git -C "$source" log -1 --date='format-local:%a, %d %b %Y %H:%M:%S +0000' --format=%cd)
[ "$(tail -1 "$work/changelog")" = " -- $(dpkg-deb -f "$deb" Maintainer)  $date" ] ||
    fail "the changelog's trailer: $(tail -1 "$work/changelog"), the last commit $date"
grep -q '^License: Expat$' "$docs/copyright" && grep -q 'The Horovane developers' "$docs/copyright" ||
    fail "the copyright: $(cat "$docs/copyright")"
dpkg-deb -f "$deb" Recommends | grep -q fonts-dejavu-extra || fail "the italic faces are not recommended"

if command -v lintian >/dev/null; then
    root=()
    [ "$(id -u)" -ne 0 ] || root=(--allow-root)
    lintian --pedantic "${root[@]}" "$deb" >"$work/lintian" 2>&1
    grep -E '^(E|W):' "$work/lintian" && fail "lintian"
fi

# The icon theme's sizes, and the software centres' metadata (its addresses are not fetched).
for size in 16 24 32 48 64 128 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/horovane.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size-pixel icon: $(file "$png")"
done
# The Wayland host, a module the binary opens from the program's library folder.
module=$(find "$work/root/usr/lib" -path '*/horovane/horovane-wayland.so')
[ -n "$module" ] || fail "no Wayland host module under /usr/lib/*/horovane"
# The packaged binary opens it from there: it gets as far as the compositor that is not there.
said=$(env -u DISPLAY XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=wl-none HOROVANE_HOST=wayland HOME="$work" \
    XDG_CONFIG_HOME="$work/config" "$work/root/usr/bin/horovane" 2>&1)
grep -q 'cannot connect to the Wayland compositor' <<<"$said" || fail "the packaged binary and its module: $said"
grep -q '^Keywords=' "$work/root/usr/share/applications/horovane.desktop" || fail "no Keywords in the desktop entry"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/"*.metainfo.xml >"$work/appstream" 2>&1 ||
        fail "appstreamcli: $(cat "$work/appstream")"
fi

if [ "$hardened" = 1 ]; then
    binary="$work/root/usr/bin/horovane"
    readelf -h "$binary" | grep -q 'DYN (Position-Independent Executable' || fail "not a position-independent executable"
    readelf -d "$binary" | grep -q 'BIND_NOW' || fail "not bound at start"
    readelf --dyn-syms -W "$binary" >"$work/symbols"
    grep -q '__stack_chk_fail' "$work/symbols" || fail "no stack protector"
    grep -qE '__[a-z_]+_chk(@|$)' <(grep -v __stack_chk_fail "$work/symbols") || fail "no fortified functions"
fi
echo ok
