// The cursor theme's arrow. The library that reads the theme (xcb-cursor, with xcb-render,
// xcb-render-util, xcb-image and xcb-util beneath it) is needed only to make the cursor:
// once the server holds it, the libraries are let go, so that an idle clock maps none of
// them and the pointer still shows the theme's arrow from the first moment it enters.
#include "platform/host/x11_host_impl.h"

#include <dlfcn.h>
#include <xcb/xcb_cursor.h>

namespace platform::host::x11 {

xcb_cursor_t load_theme_arrow(xcb_connection_t* c, xcb_screen_t* screen) {
    void* handle = dlopen("libxcb-cursor.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return XCB_NONE;  // the windows show the root's cursor
    auto find = [handle](const char* name) { return dlsym(handle, name); };
    const auto context_new = reinterpret_cast<decltype(&xcb_cursor_context_new)>(find("xcb_cursor_context_new"));
    const auto load_cursor = reinterpret_cast<decltype(&xcb_cursor_load_cursor)>(find("xcb_cursor_load_cursor"));
    const auto context_free = reinterpret_cast<decltype(&xcb_cursor_context_free)>(find("xcb_cursor_context_free"));
    // The picture formats xcb-render-util may keep for the connection go with the library.
    using Disconnect = int (*)(xcb_connection_t*);
    const auto render_util_disconnect = reinterpret_cast<Disconnect>(find("xcb_render_util_disconnect"));
    xcb_cursor_t cursor = XCB_NONE;
    xcb_cursor_context_t* context = nullptr;
    if (context_new != nullptr && load_cursor != nullptr && context_free != nullptr &&
        context_new(c, screen, &context) >= 0) {
        cursor = load_cursor(context, "left_ptr");
        context_free(context);
    }
    if (render_util_disconnect != nullptr) render_util_disconnect(c);
    dlclose(handle);
    return cursor;
}

}  // namespace platform::host::x11
