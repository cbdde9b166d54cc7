// Starting and ending the runtime: what the program's entry and the tests call. The clock
// itself never includes this; it sees only win16.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/win16.h"

namespace platform {

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

// The process entry: installs the session-end signals, opens the host chosen by the
// environment, runs WinMain with the show command and returns its exit code. Prints why and
// returns 1 when no host can be opened.
int run_program(WinMainFunction win_main, int show = SW_SHOWNORMAL);

// For tests and the entry: bring the runtime up on a host, and tear it down again (every
// window, timer, class and GDI object is dropped).
void start_runtime(std::unique_ptr<host::Host> host);
void stop_runtime();
host::Host* current_host();

// The program's top-level windows, front first.
std::vector<HWND> top_level_windows();

// The instance handle the runtime gives the program.
HINSTANCE program_instance();

// Asks the program to end as when the session ends (what SIGTERM, SIGHUP and SIGINT do).
void request_session_end();

}  // namespace platform
