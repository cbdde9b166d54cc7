// The resources registered with the running runtime, by name.
#pragma once

#include <strings.h>

#include <map>
#include <string>
#include <vector>

#include "platform/user/dialog_resources.h"
#include "platform/user/resources.h"

namespace platform::user {

// Resource names compare without regard to case, as Windows compares them.
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct ResourceTables {
    std::map<std::string, std::vector<MenuItemResource>, NoCase> menus;
    std::map<std::string, BitmapResource, NoCase> bitmaps;
    std::map<std::string, IconResource, NoCase> icons;
    std::map<std::string, DialogResource, NoCase> dialogs;
};

// The running runtime's tables.
ResourceTables& resource_tables();

// The resource of that name in a table, null when there is none.
template <class Map>
const typename Map::mapped_type* find_resource(const Map& map, const char* name) {
    if (!name) return nullptr;
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace platform::user
