// Minimised windows. Where a window manager runs, the host iconifies the window and shows
// the window's own 32 x 32 painting as its icon. Where none runs, the window becomes a
// Windows 3.1 desktop icon: its host window shrinks to the painting near the bottom left of
// the screen, with the window text beneath it in a small host window of its own.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr int icon_size = 32;
constexpr int icon_spacing = 76;       // from one icon's left edge to the next one's
constexpr int icon_bottom_margin = 40;  // room for the title under the icon
constexpr int label_font_height = 13;
constexpr int label_gap = 2;            // between the icon and its title
constexpr int label_padding = 2;
// One second in microseconds: the least time between two icon paintings that send_live_icon hands
// to the host for one window.
constexpr int64_t icon_interval_us = 1000000;
constexpr COLORREF label_back = RGB(255, 255, 255);
constexpr COLORREF label_text = RGB(0, 0, 0);
constexpr COLORREF active_label_back = RGB(0, 0, 128);
constexpr COLORREF active_label_text = RGB(255, 255, 255);

// Splits at each newline and drops carriage returns, so "A\r\nB" gives "A" and "B". The list
// starts with one empty line, so an empty title still yields one line and label_rect never works
// out a height from zero lines.
std::vector<std::string> label_lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c != '\r') {
            lines.back().push_back(c);
        }
    }
    return lines;
}

HFONT create_label_font() {
    LOGFONT font;
    font.lfHeight = label_font_height;
    font.lfWeight = 400;
    return CreateFontIndirect(&font);
}

// Measures the title and places it centred under the icon, moved along so that it stays
// on the screen when the icon is near an edge.
Rect label_rect(const Window& w, const std::vector<std::string>& lines, int* line_height) {
    // Measuring needs a device context with the same font that paint_label draws with, or the text
    // would not fit the rectangle worked out here.
    HDC hdc = gdi::create_memory_dc();
    HFONT font = create_label_font();
    HFONT previous = SelectObject(hdc, font);
    int widest = 0;
    *line_height = HIWORD(GetTextExtent(hdc, "X", 1));
    for (const std::string& line : lines) {
        // An empty line adds no width but still counts towards the height below.
        if (!line.empty()) widest = std::max<int>(widest, LOWORD(GetTextExtent(hdc, line.c_str(), static_cast<int>(line.size()))));
    }
    // The font must be out of the context before it is deleted.
    SelectObject(hdc, previous);
    DeleteObject(font);
    DeleteDC(hdc);
    const int width = widest + 2 * label_padding;
    const int height = *line_height * static_cast<int>(lines.size()) + 2 * label_padding;
    const Rect screen = state().host->screen_rect();
    const int centre = w.rect.left + icon_size / 2;
    // The right edge is applied first and the left edge last, so a title wider than the screen
    // keeps its start visible. With the icon at 22 and a width of 100, the centre is 38 and the
    // label would start at -12; on a screen that starts at 0 it moves to 0.
    const int left = std::max(screen.left, std::min(centre - width / 2, screen.right - width));
    // The same clamp vertically: a label too tall for the room below the icon moves up over it. In
    // the bottom row, 38 pixels remain under the gap if the work area ends with the screen, so
    // three lines of 13 plus padding, 43 pixels, move up by 5.
    const int top = std::max(screen.top, std::min(w.rect.top + icon_size + label_gap, screen.bottom - height));
    return Rect::from_size(left, top, width, height);
}

// Takes its size from icon_label_rect, so update_desktop_icon stores the new rectangle before it
// calls this.
void paint_label(Window& w, const std::vector<std::string>& lines, int line_height) {
    gdi::Surface& surface = w.icon_label_surface;
    surface.resize(w.icon_label_rect.width(), w.icon_label_rect.height(), 0x00FFFFFF);
    HDC hdc = gdi::create_window_dc(&surface, {0, 0}, surface.bounds());
    if (!hdc) return;
    // The colours are chosen at painting time, so a label follows a change of the active window
    // only when it is painted again.
    const bool active = state().active == w.handle;
    HBRUSH back = CreateSolidBrush(active ? active_label_back : label_back);
    RECT all{0, 0, surface.width, surface.height};
    FillRect(hdc, &all, back);
    DeleteObject(back);
    HFONT font = create_label_font();
    HFONT previous = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, active ? active_label_text : label_text);
    // With TA_CENTER the x given to TextOut is the middle of each line, hence half the surface
    // width below.
    SetTextAlign(hdc, TA_CENTER | TA_TOP);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextOut(hdc, surface.width / 2, label_padding + static_cast<int>(i) * line_height, lines[i].c_str(),
                static_cast<int>(lines[i].size()));
    }
    SelectObject(hdc, previous);
    DeleteObject(font);
    gdi::delete_dc(hdc);
    surface.mark_dirty(surface.bounds());
    const auto& rects = surface.dirty.rects();
    state().host->present(w.icon_label, surface.pixels.data(), surface.width, surface.height, surface.width,
                          rects.data(), static_cast<int>(rects.size()));
    // Cleared only after present has used the rectangles.
    surface.dirty.clear();
}

}  // namespace

namespace platform::user {

bool host_manages_windows() { return state().host->manages_windows(); }

// The slot is the number of other live desktop icons; the window itself is left out, so asking
// again for a window that is already an icon does not push it along. With two others the slot is 2
// and the left edge is 22 + 152 = 174 pixels into the work area.
Rect desktop_icon_rect(const Window& w) {
    const Rect work = state().host->work_area();
    int slot = 0;
    for (auto& [handle, other] : state().windows) {
        if (other.get() != &w && !other->destroyed && other->desktop_icon) ++slot;
    }
    const int left = work.left + (icon_spacing - icon_size) / 2 + slot * icon_spacing;
    return Rect::from_size(left, work.bottom - icon_bottom_margin - icon_size, icon_size, icon_size);
}

void show_desktop_icon(Window& w) {
    // A label that already exists ends the call here, so repeated calls do not create a second
    // one.
    if (!w.desktop_icon || w.icon_label || !w.host_window) return;
    host::WindowDesc desc;
    desc.rect = Rect::from_size(w.rect.left, w.rect.top + icon_size, 1, 1);
    desc.title = w.text;
    desc.popup = true;
    w.icon_label = state().host->create_window(desc);
    if (!w.icon_label) return;
    // Needs icon_label to be set already, and runs before the window is shown so that the title is
    // painted by then.
    update_desktop_icon(w);
    state().host->set_show_state(w.icon_label, host::ShowState::normal);
}

void hide_desktop_icon(Window& w) {
    if (!w.icon_label) return;
    state().host->destroy_window(w.icon_label);
    // Zero means no label: it lets show_desktop_icon make a new one and turns update_desktop_icon
    // into a no-op.
    w.icon_label = 0;
    w.icon_label_surface = gdi::Surface{};
}

// To be called when the title, the icon's position or the active window changes, as all three are
// read afresh here.
void update_desktop_icon(Window& w) {
    if (!w.icon_label) return;
    const std::vector<std::string> lines = label_lines(w.text);
    int line_height = 0;
    const Rect next = label_rect(w, lines, &line_height);
    if (next != w.icon_label_rect) {
        w.icon_label_rect = next;
        state().host->set_window_rect(w.icon_label, next);
    }
    paint_label(w, lines, line_height);
}

Window* find_by_icon_label(host::WindowId label) {
    // Windows without a label hold 0, so a zero id would otherwise match one of them.
    if (!label) return nullptr;
    for (auto& [handle, window] : state().windows) {
        if (!window->destroyed && window->icon_label == label) return window.get();
    }
    return nullptr;
}

void send_live_icon(Window& w) {
    // Only for minimised windows whose icon the host shows; a desktop icon has its painting in its
    // own host window.
    if (w.placement != Placement::minimized || w.desktop_icon || !w.host_window) return;
    if (!w.icon_pending) return;
    const int64_t now = now_monotonic_us();
    // Too early a call leaves icon_pending set, so a later call sends the painting. After one sent
    // at 5,000,000, a call at 5,400,000 returns and one at 6,000,000 sends. A zero time means none
    // was sent yet, so the first goes out at once.
    if (w.icon_sent_us != 0 && now - w.icon_sent_us < icon_interval_us) return;
    // A smaller surface could not supply the 32 x 32 pixels that set_icon is told to expect.
    if (w.surface.width < icon_size || w.surface.height < icon_size) return;
    state().host->set_icon(w.host_window, w.surface.data(), icon_size, icon_size);
    w.icon_sent_us = now;
    w.icon_pending = false;
}

}  // namespace platform::user
