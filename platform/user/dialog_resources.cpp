/*
 * Keeps the dialog templates in one table for the whole program, keyed by name without regard to
 * case, filled by registration and read by lookup.
 */
#include "platform/user/dialog_resources.h"

#include <strings.h>

#include <map>

namespace platform {

namespace {

struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Built on first use, so registrations made during static initialisation find a live map.
std::map<std::string, DialogResource, NoCase>& dialogs() {
    static std::map<std::string, DialogResource, NoCase> instance;
    return instance;
}

}  // namespace

void register_dialog(const char* name, DialogResource dialog) { dialogs()[name] = std::move(dialog); }

// The pointer leads into the table; registering that name again overwrites what it points to.
const DialogResource* find_dialog_resource(const char* name) {
    if (!name) return nullptr;
    auto it = dialogs().find(name);
    return it == dialogs().end() ? nullptr : &it->second;
}

}  // namespace platform
