# Run by scripts/resident-order inside gdb: a temporary breakpoint on every function listed in
# RESIDENT_FUNCTIONS ("address name" lines, link-time addresses), the program run until
# RESIDENT_SECONDS have passed, and then the functions entered so far written, in the order first
# entered, to RESIDENT_OUT. What runs after that (the program's end) is left out.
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

ended = threading.Event()
pid = gdb.selected_inferior().pid


def end_later():
    time.sleep(float(os.environ.get("RESIDENT_SECONDS", "10")))
    ended.set()
    os.kill(pid, signal.SIGTERM)


threading.Thread(target=end_later, daemon=True).start()
entered = []
while not ended.is_set():
    try:
        gdb.execute("continue", to_string=True)
        if not gdb.selected_inferior().pid:
            break
        pc = int(gdb.parse_and_eval("$pc"))
    except gdb.error:
        break
    if not ended.is_set() and pc in name_at:
        entered.append(name_at[pc])
with open(os.environ["RESIDENT_OUT"], "w") as out:
    out.writelines(name + "\n" for name in entered)
if gdb.selected_inferior().pid:
    gdb.execute("kill", to_string=True)
