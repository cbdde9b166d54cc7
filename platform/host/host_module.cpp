/*
 * Finds the Wayland module relative to the running binary, opens it and asks its entry point for a
 * host. Candidate paths are tried in order, and the reason for the latest failure is kept for the
 * final message.
 */
#include "platform/host/host_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace platform::host {

namespace {

// The folder the running binary is in, "" when it cannot be told.
std::string binary_folder() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length comes from n.
    std::string folder(path, static_cast<size_t>(n));
    const size_t slash = folder.rfind('/');
    // The slash is dropped: /opt/app/bin/prog gives /opt/app/bin.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

}  // namespace

std::unique_ptr<Host> load_wayland_host(std::string* error) {
    const std::string folder = binary_folder();
    const std::string candidates[] = {
        folder + "/" HOROVANE_WAYLAND_MODULE,
        folder + "/" HOROVANE_MODULE_DIR "/" HOROVANE_WAYLAND_MODULE,
    };
    std::string why;
    for (const std::string& path : candidates) {
        // An absent candidate leaves why empty, which is how the end tells a module not installed
        // from one that would not open.
        if (access(path.c_str(), F_OK) != 0) continue;
        // Kept open for the process: the host's code is in it.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            why = dlerror();
            continue;
        }
        auto create = reinterpret_cast<CreateWaylandHost>(dlsym(module, wayland_module_entry));
        if (create == nullptr) {
            why = path + " has no " + wayland_module_entry;
            continue;
        }
        // The first entry point found settles it: if it returns null, its own error stands and no
        // other candidate is tried.
        return std::unique_ptr<Host>(create(error));
    }
    *error = why.empty() ? std::string("the Wayland host's module " HOROVANE_WAYLAND_MODULE " is not installed")
                         : "cannot open the Wayland host's module: " + why;
    return nullptr;
}

}  // namespace platform::host
