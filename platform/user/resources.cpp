#include "platform/user/resources.h"

#include <strings.h>

#include <map>
#include <string>

namespace platform {

namespace {

// Resource names compare without regard to case, as Windows compares them.
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct Registry {
    std::map<std::string, std::vector<MenuItemResource>, NoCase> menus;
    std::map<std::string, BitmapResource, NoCase> bitmaps;
    std::map<std::string, IconResource, NoCase> icons;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

template <class Map>
auto* find_in(Map& map, const char* name) {
    if (!name) return static_cast<typename Map::mapped_type*>(nullptr);
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void register_menu(const char* name, std::vector<MenuItemResource> items) { registry().menus[name] = std::move(items); }
const std::vector<MenuItemResource>* find_menu_resource(const char* name) { return find_in(registry().menus, name); }

void register_bitmap(const char* name, const uint8_t* dib, size_t size) { registry().bitmaps[name] = {dib, size}; }
const BitmapResource* find_bitmap_resource(const char* name) { return find_in(registry().bitmaps, name); }

void register_icon(const char* name, const char* const* rows, const uint32_t* palette) {
    registry().icons[name] = {rows, palette};
}
const IconResource* find_icon_resource(const char* name) { return find_in(registry().icons, name); }

}  // namespace platform
