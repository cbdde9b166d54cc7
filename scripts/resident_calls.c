// Linked into a build made with -finstrument-functions by scripts/resident-order: writes each
// function the program enters, once, as its link-time address (16 hex digits, as nm prints
// them), to the file named by HOROVANE_CALLS.
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define SLOTS (1 << 16)

extern char __executable_start[];
static void* seen[SLOTS];
static int out = -1;

__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* function, void* call_site) {
    (void)call_site;
    uintptr_t slot = ((uintptr_t)function >> 4) & (SLOTS - 1);
    while (seen[slot]) {
        if (seen[slot] == function) return;
        slot = (slot + 1) & (SLOTS - 1);
    }
    seen[slot] = function;
    if (out < 0) {
        const char* path = getenv("HOROVANE_CALLS");
        if (!path || (out = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) < 0) return;
    }
    char line[24];
    const int length = snprintf(line, sizeof line, "%016lx\n", (unsigned long)((char*)function - __executable_start));
    if (write(out, line, (size_t)length) != length) return;
}

__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* function, void* call_site) {
    (void)function;
    (void)call_site;
}
