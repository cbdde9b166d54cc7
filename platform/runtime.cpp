// The runtime: one object holding every part of the layer's state, started on a host and
// stopped as a whole. Each module reaches its own part through one accessor defined here,
// so the parts know nothing of each other and a fresh runtime leaves nothing of the last.
#include "platform/runtime.h"

#include <malloc.h>

#include <cstdio>

#include "platform/check.h"
#include "platform/commdlg/open_dialog_state.h"
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/computer_clock.h"
#include "platform/kernel/far_pointer.h"
#include "platform/kernel/profile_file.h"
#include "platform/mmsystem/sound.h"
#include "platform/user/resource_tables.h"
#include "platform/user/state.h"

namespace platform {

namespace {

struct Runtime {
    std::unique_ptr<user::State> user;  // windows, classes, queue, timers, menus; once on a host
    gdi::ObjectTable objects;           // GDI objects and DCs behind their 16-bit handles
    std::unique_ptr<gdi::FontEngine, gdi::FontEngineDeleter> fonts;               // at the first text
    kernel::FarPointerTable far_pointers;
    user::ResourceTables resources;     // menus, bitmaps, icons and dialogs by name
    std::unique_ptr<kernel::ProfileState, kernel::ProfileStateDeleter> profiles;  // at the first group
    kernel::WallClockSource wall_clock = nullptr;  // null: the system's clock
    commdlg::OpenDialogState open_dialogs;         // and CommDlgExtendedError's answer
    mmsystem::SaidSounds said_sounds;              // what was said of sounds that could not play
};

// The runtime in use: made by the first call that needs one, which may come before its host
// (the program registers its resources first); ended whole by stop_runtime.
Runtime* current = nullptr;

Runtime& runtime() {
    if (!current) {
        current = new Runtime;
        gdi::detail::table = &current->objects;
    }
    return *current;
}

int64_t host_wall_clock() { return runtime().user->host->wall_clock_us(); }

}  // namespace

void start_runtime(std::unique_ptr<host::Host> host) {
    PLATFORM_CHECK(host != nullptr);
    if (current && current->user) stop_runtime();
    Runtime& r = runtime();
    r.user = std::make_unique<user::State>();
    user::State& s = *r.user;
    user::detail::started = &s;
    s.host = std::move(host);
    s.wall_minus_monotonic_us = s.host->wall_clock_us() - s.host->monotonic_us();
    r.wall_clock = host_wall_clock;
    user::set_signal_host(s.host.get());
    user::watch_ini_file(s);
}

void stop_runtime() {
    if (!current) return;
    user::set_signal_host(nullptr);
    if (user::State* s = current->user.get()) {
        for (auto& [handle, window] : s->windows) {
            if (window->host_window) s->host->destroy_window(window->host_window);
        }
    }
    // USER first, while the GDI objects its windows hold are still there.
    user::detail::started = nullptr;
    current->user.reset();
    delete current;
    current = nullptr;
    gdi::detail::table = nullptr;
}

host::Host* current_host() { return current && current->user ? current->user->host.get() : nullptr; }

std::vector<HWND> top_level_windows() {
    return current && current->user ? current->user->top_level : std::vector<HWND>{};
}

HINSTANCE program_instance() { return HINSTANCE(uint16_t{1}); }

int run_program(WinMainFunction win_main, int show) {
    // Blocks of a few megabytes (a large window's framebuffer) come from mappings of their
    // own, not from the heap, however the heap has grown: the huge-page advice a surface asks
    // for then ends with it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The signals must be ours before any host library installs handlers of its own.
    user::install_session_signals();
    // Reading the font configuration takes longer than connecting to the screen: both at once.
    gdi::prepare_fonts();
    std::string error;
    std::unique_ptr<host::Host> host = host::create_host_from_environment(&error);
    if (!host) {
        std::fprintf(stderr,
                     "horovane: %s\nSet HOROVANE_HOST=headless to run without a display.\n",
                     error.c_str());
        return 1;
    }
    const bool zone_pinned = user::pin_time_zone();
    start_runtime(std::move(host));
    if (zone_pinned) user::watch_zone_file(*current->user);
    char command_line[1] = {0};
    const int code = win_main(program_instance(), nullptr, command_line, show);
    stop_runtime();
    return code;
}

namespace user {
State* detail::started = nullptr;
ResourceTables& resource_tables() { return runtime().resources; }
}  // namespace user

namespace gdi {
ObjectTable* detail::table = nullptr;
ObjectTable& detail::make_table() { return runtime().objects; }
std::unique_ptr<FontEngine, FontEngineDeleter>& font_engine_slot() { return runtime().fonts; }
}  // namespace gdi

namespace commdlg {
OpenDialogState& open_dialog_state() { return runtime().open_dialogs; }
}  // namespace commdlg

namespace mmsystem {
SaidSounds& said_sounds() { return runtime().said_sounds; }
}  // namespace mmsystem

namespace kernel {
FarPointerTable& far_pointer_table() { return runtime().far_pointers; }
std::unique_ptr<ProfileState, ProfileStateDeleter>& profile_state_slot() { return runtime().profiles; }
WallClockSource& wall_clock_source() { return runtime().wall_clock; }
}  // namespace kernel

}  // namespace platform
