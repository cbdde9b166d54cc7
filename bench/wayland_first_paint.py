#!/usr/bin/env python3
"""Time from starting a Wayland client to its first painted surface, on the current
WAYLAND_DISPLAY: the milliseconds from the start to the first commit of a surface that has a
buffer attached, read from libwayland's own protocol log (WAYLAND_DEBUG=client, whose stamps
are CLOCK_REALTIME microseconds modulo 2^32, printed as milliseconds). The log costs the
client a little of its own (a line for each message before the paint). Then the program is
ended with SIGTERM.
    wayland_first_paint.py COMMAND [ARGS...]"""
import os
import re
import signal
import subprocess
import sys
import threading
import time

MESSAGE = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+-> wl_surface@(\d+)\.(attach|commit)\((wl_buffer@)?")


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: wayland_first_paint.py COMMAND [ARGS...]")
    env = dict(os.environ, WAYLAND_DEBUG="client")
    start = time.clock_gettime_ns(time.CLOCK_REALTIME) // 1000 % 2**32
    child = subprocess.Popen(sys.argv[1:], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    with_buffer, result = set(), None
    # A client that never paints is ended, which ends its log.
    give_up = threading.Timer(10, child.kill)
    give_up.start()
    for line in child.stderr:
        found = MESSAGE.match(line)
        if found:
            stamp = int(found.group(1)) * 1000 + int(found.group(2))
            surface, request = found.group(3), found.group(4)
            if request == "attach" and found.group(5):
                with_buffer.add(surface)
            elif request == "commit" and surface in with_buffer:
                result = ((stamp - start) % 2**32) / 1000
                break
    give_up.cancel()
    child.send_signal(signal.SIGTERM)
    child.stderr.close()
    child.wait()
    if result is None:
        raise SystemExit("wayland_first_paint: no surface was painted in 10 s")
    print("%.2f" % result)


if __name__ == "__main__":
    main()
