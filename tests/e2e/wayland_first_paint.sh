#!/usr/bin/env bash
# The clock on weston at scale 2, speaking Wayland (no X display is there to reach): its
# surface is the 300 x 240 window doubled, and its first paint is the 1x golden face of
# 10:08:37 enlarged pixel for pixel inside the frame (weston would enlarge a picture drawn at
# 1x smoothly, so this also shows the clock drew at 2 itself). With a folder as second
# argument, the surface is written there as wayland-first-paint.png. 77: skipped.
set -u
binary=$1
shots=${2:-}
here=$(dirname "$0")
. "$here/weston_clock.sh"
golden=$here/../face/data/first_paint_300x240.png
weston_for_clock --scale 2

# The settings and the moment of the golden; a clock slowed fifty times holds that second.
clock_settings '[RurUdoro]\nNeji=100000\nEndTime=1781690917\nGomi=300\nClsTime=4242\n'
park_pointer
start_clock '@2026-06-17 10:08:37 x0.02'
read -r l t r b <<<"$clock_box"
[ "$((r - l))x$((b - t))" = 600x480 ] || clock_failed "the surface is $((r - l))x$((b - t)), not 600x480"
outer_shot face
[ -z "$shots" ] || wayland_pixels crop "$weston_work/face.xwd" "$shots/wayland-first-paint.png" $l $t $r $b
place=$(wayland_pixels find "$weston_work/face.xwd" "$golden" 2 $l $t $r $b) ||
    clock_failed "the face is not the 1x golden enlarged twice"
# The client area lies inside the frame: 4 pixels from its side and 23 from its top, doubled.
[ "$place" = "$((l + 8)) $((t + 46))" ] || clock_failed "the face is at $place, not inside the frame at $((l + 8)) $((t + 46))"
end_clock || clock_failed "exit code $? after SIGTERM"
echo ok
