// Starting and ending the runtime: what the program's entry and the tests call. The clock
// itself never includes this; it sees only win16.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/user/session.h"
#include "platform/win16.h"

namespace platform {

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// The process entry: installs the session-end signals, opens the host chosen by the
// environment, runs WinMain with the show command and returns its exit code. Prints why and
// returns 1 when no host can be opened.
int run_program(WinMainFunction win_main, int show = SW_SHOWNORMAL);

// The runtime is one object holding all of the layer's state: USER's windows, classes,
// queue, timers and menus; the GDI objects; the fonts opened; the far-pointer table; the
// registered resources; the open profile groups; the clock source; the Open dialog's
// records. The first call that needs it makes it, without a host (GDI, profiles and
// resources work; windows do not), so that the program can register its resources before
// it starts.
//
// start_runtime gives the runtime its host; a runtime already started on one is stopped
// first. stop_runtime ends the whole object, and the next call begins a fresh one: a test
// calls it to start from nothing (tests/support/platform_run.h does).
void start_runtime(std::unique_ptr<host::Host> host);
void stop_runtime();

// The program's top-level windows, front first.
std::vector<HWND> top_level_windows();

// The instance handle the runtime gives the program.
HINSTANCE program_instance();

}  // namespace platform
