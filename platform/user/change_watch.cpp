// Changes made outside the program that windows hear of: WIN.INI edited (WM_WININICHANGE)
// and the zone file replaced (WM_TIMECHANGE).
#include <cstdlib>
#include <ctime>

#include "platform/user/state.h"

namespace platform::user {

namespace {

constexpr char pinned_zone[] = ":/etc/localtime";

// glibc reads the zone again only when TZ names another one: name another for a moment.
void reread_time_zone() {
    setenv("TZ", "UTC0", 1);
    tzset();
    setenv("TZ", pinned_zone, 1);
    tzset();
}

void watch(State& s, std::unique_ptr<kernel::IniWatch>& slot, std::unique_ptr<kernel::IniWatch> made) {
    slot = std::move(made);
    if (slot->fd() >= 0) s.host->watch_fd(slot->fd());
}

void tell_top_level_windows(UINT message) {
    const std::vector<HWND> windows = state().top_level;
    for (HWND hwnd : windows) SendMessage(hwnd, message, 0, 0);
}

}  // namespace

// With TZ unset, glibc checks the zone file again (a stat at least) at every localtime()
// and mktime(); named, the file is read once. The watch reads it again when it changes.
bool pin_time_zone() {
    if (std::getenv("TZ") != nullptr) return false;
    setenv("TZ", pinned_zone, 1);
    tzset();
    return true;
}

void watch_ini_file(State& s) { watch(s, s.ini_watch, std::make_unique<kernel::IniWatch>()); }

void watch_zone_file(State& s) { watch(s, s.zone_watch, std::make_unique<kernel::IniWatch>("/etc", "localtime")); }

// Checked before each wait only, and only once the host has seen a watch stir: a read per
// message would cost the busy loops a system call, and a read per wait the idle clock two.
void check_ini_change() {
    State& s = state();
    if (!s.host->take_watched_ready()) return;
    if (s.zone_watch && s.zone_watch->drain()) {
        reread_time_zone();
        tell_top_level_windows(WM_TIMECHANGE);
    }
    if (s.ini_watch && s.ini_watch->drain()) tell_top_level_windows(WM_WININICHANGE);
}

}  // namespace platform::user
