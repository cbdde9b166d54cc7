/*
 * Decides which backend the program gets and builds it. The decision works only on the strings in
 * a HostEnvironment, so it can be run on made-up values; the factory fills that struct from the
 * process environment and turns the answer into an object. The same error string passes through
 * both steps, and a null result means the step that failed was handed it to explain itself.
 */
#include "platform/host/host_choice.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/host/headless_host.h"
#include "platform/host/host_module.h"
#include "platform/host/x11_host.h"

namespace platform::host {

namespace {

// An empty variable counts as unset, so an empty HOROVANE_HOST falls through to the display
// variables.
bool set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

HostKind choose_host(const HostEnvironment& environment, std::string* error) {
    if (set(environment.horovane_host)) {
        const std::string_view name = environment.horovane_host;
        if (name == "headless") return HostKind::headless;
        if (name == "x11") return HostKind::x11;
        if (name == "wayland") return HostKind::wayland;
        *error = "HOROVANE_HOST=" + std::string(name) + " names no host (wayland, x11 or headless)";
        return HostKind::none;
    }
    // Tested before Wayland, so X11 is taken when both variables are set.
    if (set(environment.display)) return HostKind::x11;
    if (set(environment.wayland_display)) return HostKind::wayland;
    *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return HostKind::none;
}

std::unique_ptr<Host> create_host_from_environment(std::string* error) {
    HostEnvironment environment;
    environment.horovane_host = std::getenv("HOROVANE_HOST");
    environment.display = std::getenv("DISPLAY");
    environment.wayland_display = std::getenv("WAYLAND_DISPLAY");
    switch (choose_host(environment, error)) {
        case HostKind::none: return nullptr;
        case HostKind::headless: {
            HeadlessHost::Options options;
            // Stepped is the default, and there virtual time moves only when advance() grants it;
            // nobody grants any here, so timed waits would never run out.
            options.stepped = false;
            return std::make_unique<HeadlessHost>(options);
        }
        case HostKind::x11: return create_x11_host(error);
        case HostKind::wayland: return load_wayland_host(error);
    }
    return nullptr;
}

}  // namespace platform::host
