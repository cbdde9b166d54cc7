// The Wayland clipboard (the seat's selection) as UTF-8 text, both ways. The host binds the
// globals and dispatches the events on the display's default queue; this only answers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct wl_data_device;
struct wl_data_device_manager;
struct wl_data_offer;
struct wl_data_source;
struct wl_display;
struct wl_seat;

namespace platform::host::wayland {

class WaylandClipboard {
public:
    WaylandClipboard(wl_display* display, wl_data_device_manager* manager, wl_seat* seat);
    ~WaylandClipboard();
    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    // The selection's text: ours straight from memory, another program's read through a pipe
    // with a bounded wait. Empty when it holds no text or its owner does not hand it over.
    std::string text();
    // Takes the selection with the text; serial is that of the latest input event, without
    // which the compositor refuses it.
    void set_text(const std::string& text, uint32_t serial);

private:
    friend struct ClipboardListeners;

    void on_data_offer(wl_data_offer* offer);
    void on_offer_mime_type(wl_data_offer* offer, const char* mime_type);
    void on_selection(wl_data_offer* offer);
    void on_drag_enter(wl_data_offer* offer);
    void on_drag_leave();
    void on_send(wl_data_source* source, const char* mime_type, int fd);
    void on_cancelled(wl_data_source* source);

    struct Offer {
        wl_data_offer* proxy = nullptr;
        std::vector<std::string> mime_types;
    };

    Offer* find_offer(wl_data_offer* proxy);
    void destroy_offer(wl_data_offer* proxy);

    wl_display* display_ = nullptr;
    wl_data_device_manager* manager_ = nullptr;
    wl_data_device* device_ = nullptr;
    std::vector<Offer> offers_;           // every offer the compositor has introduced and we hold
    wl_data_offer* selection_ = nullptr;  // the selection's offer, or null when empty or ours
    wl_data_offer* drag_ = nullptr;       // a drag passing over our windows (never accepted)
    wl_data_source* source_ = nullptr;    // our selection while the compositor keeps it
    std::string own_text_;
};

}  // namespace platform::host::wayland
