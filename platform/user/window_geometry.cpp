// Where a window's frame and client area lie: the frame's thickness for a style, and the
// client area on the window, on its root's framebuffer and on the screen.
#include "platform/user/state.h"

namespace platform::user {

Rect frame_insets(DWORD style) {
    // A dialog template's modal frame: its low style bits mean this only on a top-level
    // window; on a control they are the control's own.
    constexpr DWORD modal_frame = 0x0080;
    int frame = 0;
    if (style & WS_THICKFRAME) {
        frame = 4;
    } else if ((style & WS_DLGFRAME) && !(style & WS_BORDER)) {
        frame = 4;  // a dialog frame without a caption
    } else if (!(style & WS_CHILD) && (style & modal_frame)) {
        frame = 4;
    } else if (style & (WS_BORDER | WS_DLGFRAME)) {
        frame = 1;
    }
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? 19 : 0;
    return {frame, frame + caption, frame, frame};
}

Rect client_rect(const Window& w) {
    if (w.placement == Placement::minimized) return {0, 0, icon_size, icon_size};
    const Rect insets = frame_insets(w.style);
    const int width = std::max(0, w.rect.width() - insets.left - insets.right);
    const int height = std::max(0, w.rect.height() - insets.top - insets.bottom);
    return {0, 0, width, height};
}

// Where the client area's (0, 0) lies on the root window's framebuffer.
Point client_origin_on_surface(const Window& w) {
    Point origin;
    const Window* current = &w;
    while (current) {
        const Rect insets = current->placement == Placement::minimized ? Rect{} : frame_insets(current->style);
        origin.x += insets.left;
        origin.y += insets.top;
        if (!(current->style & WS_CHILD)) break;
        origin.x += current->rect.left;
        origin.y += current->rect.top;
        current = find_window(current->parent);
    }
    return origin;
}

Point client_origin_on_screen(const Window& w) {
    Point on_surface = client_origin_on_surface(w);
    const Window* root = root_of(const_cast<Window*>(&w));
    if (!root) return on_surface;
    return {root->rect.left + on_surface.x, root->rect.top + on_surface.y};
}

}  // namespace platform::user
