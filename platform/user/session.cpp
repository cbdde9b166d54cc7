// The end of the session: SIGTERM, SIGHUP, SIGINT and the host's quit request ask every
// top-level window whether it may end, tell it the answer, then end the program.
#include <atomic>
#include <csignal>

#include "platform/user/session.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

std::atomic<bool> session_end_flag{false};
std::atomic<host::Host*> signal_host{nullptr};

extern "C" void on_session_signal(int) {
    session_end_flag.store(true);
    if (host::Host* host = signal_host.load()) host->wake();
}

}  // namespace

namespace platform {

void request_session_end() {
    session_end_flag.store(true);
    if (host::Host* host = current_host()) host->wake();
}

}  // namespace platform

namespace platform::user {

void install_session_signals() {
    struct sigaction action {};
    action.sa_handler = on_session_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal_number, &action, nullptr);
}

void set_signal_host(host::Host* host) { signal_host.store(host); }

bool session_end_requested() { return session_end_flag.load(); }

void run_session_end() {
    session_end_flag.store(false);
    State& s = state();
    if (s.ending_session) return;
    const std::vector<HWND> windows = s.top_level;
    bool agreed = true;
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) agreed = false;
    }
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    }
    if (!agreed) return;
    s.ending_session = true;
    for (HWND hwnd : windows) DestroyWindow(hwnd);
    // The program's loop ends even if no window asked it to.
    if (!s.quit_code) s.quit_code = 0;
}

}  // namespace platform::user
