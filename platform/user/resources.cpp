/*
 * Files menus, bitmaps, icons and dialogs in the running runtime's tables and looks them up by
 * name. Registering a name again, in whatever case, replaces the earlier entry. Menus and dialogs
 * are moved in, while bitmaps and icons keep only the caller's pointers. A found pointer leads
 * into the table itself, so registering that name later changes what it shows.
 */
#include "platform/user/resources.h"

#include "platform/user/resource_tables.h"

namespace platform {

using user::find_resource;
using user::resource_tables;

void register_menu(const char* name, std::vector<MenuItemResource> items) { resource_tables().menus[name] = std::move(items); }
const std::vector<MenuItemResource>* find_menu_resource(const char* name) { return find_resource(resource_tables().menus, name); }

void register_bitmap(const char* name, const uint8_t* dib, size_t size) { resource_tables().bitmaps[name] = {dib, size}; }
const BitmapResource* find_bitmap_resource(const char* name) { return find_resource(resource_tables().bitmaps, name); }

void register_icon(const char* name, const char* const* rows, const uint32_t* palette) {
    resource_tables().icons[name] = {rows, palette};
}
const IconResource* find_icon_resource(const char* name) { return find_resource(resource_tables().icons, name); }

void register_dialog(const char* name, DialogResource dialog) { resource_tables().dialogs[name] = std::move(dialog); }
const DialogResource* find_dialog_resource(const char* name) { return find_resource(resource_tables().dialogs, name); }

}  // namespace platform
