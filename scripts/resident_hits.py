# Run by scripts/resident-order inside gdb: a temporary breakpoint on every function listed in
# RESIDENT_FUNCTIONS ("address name" lines, link-time addresses), the program run until
# RESIDENT_SECONDS have passed, and then the functions entered so far written to RESIDENT_OUT.
# RESIDENT_SETTLE seconds in, once the program would have trimmed its working set (it does not
# under a debugger), the breakpoints of the functions already entered are set again: those on
# the stack then and those entered after, which the idle clock keeps running, are written
# first, and the start-up's others after them, each in the order first entered. What runs
# after RESIDENT_SECONDS (the program's end) is left out.
import bisect
import os
import signal
import threading
import time

import gdb

functions = [line.split() for line in open(os.environ["RESIDENT_FUNCTIONS"])]
gdb.execute("set pagination off")
gdb.execute("set confirm off")
gdb.execute("handle SIGTERM nostop noprint pass")
gdb.execute("handle SIGPIPE nostop noprint pass")
gdb.execute("handle SIGINT stop noprint nopass")
gdb.execute("starti", to_string=True)
program = gdb.current_progspace().filename
base = None
for line in gdb.execute("info proc mappings", to_string=True).splitlines():
    fields = line.split()
    if len(fields) >= 5 and fields[-1] == program:
        base = int(fields[0], 16) - int(fields[3], 16)
        break
name_at = {}
for address, name in functions:
    name_at[base + int(address, 16)] = name
    gdb.Breakpoint("*0x%x" % (base + int(address, 16)), internal=True, temporary=True)

starts = sorted(name_at)
ended = threading.Event()
settled = threading.Event()
pid = gdb.selected_inferior().pid


def settle_later():
    time.sleep(float(os.environ.get("RESIDENT_SETTLE", "20")))
    settled.set()
    os.kill(pid, signal.SIGINT)  # stops the program in gdb, which keeps the signal from it


def end_later():
    time.sleep(float(os.environ.get("RESIDENT_SECONDS", "10")))
    ended.set()
    os.kill(pid, signal.SIGTERM)


threading.Thread(target=settle_later, daemon=True).start()
threading.Thread(target=end_later, daemon=True).start()
at_start = []  # addresses, in the order first entered
idle = []
rearmed = False
while not ended.is_set():
    try:
        gdb.execute("continue", to_string=True)
        if not gdb.selected_inferior().pid:
            break
        pc = int(gdb.parse_and_eval("$pc"))
    except gdb.error:
        break
    if not ended.is_set() and pc in name_at:
        (idle if rearmed else at_start).append(pc)
    if settled.is_set() and not rearmed:
        rearmed = True
        # The functions on the stack run on in their loops without being entered again.
        frame = gdb.newest_frame()
        while frame is not None:
            in_program = gdb.current_progspace().solib_name(frame.pc()) is None
            at = bisect.bisect_right(starts, frame.pc()) - 1
            if in_program and at >= 0 and starts[at] not in idle:
                idle.append(starts[at])
            frame = frame.older()
        for address in at_start:
            gdb.Breakpoint("*0x%x" % address, internal=True, temporary=True)
idle_set = set(idle)
with open(os.environ["RESIDENT_OUT"], "w") as out:
    out.writelines(name_at[pc] + "\n" for pc in idle + [pc for pc in at_start if pc not in idle_set])
if gdb.selected_inferior().pid:
    gdb.execute("kill", to_string=True)
