// The floor for an idle clock: a bare xcb client that fills a 30 x 30 block in a window on
// each second boundary of the computer's clock, alternating two colours, and sleeps between.
//   floor_client [x y]   (window position, default 0 0)
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int16_t x = argc > 2 ? (int16_t)atoi(argv[1]) : 0, y = argc > 2 ? (int16_t)atoi(argv[2]) : 0;
    xcb_window_t w = xcb_generate_id(c);
    uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, y, 60, 60, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    static const char name[] = "floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1, name);
    xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, w, 0, NULL);
    xcb_map_window(c, w);
    xcb_flush(c);
    struct pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    for (unsigned tick = 0;; ++tick) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        // Wake on the next boundary, or for the server.
        const int ms = (int)((1000000000L - now.tv_nsec) / 1000000) + 1;
        if (poll(&fd, 1, ms) > 0) {
            xcb_generic_event_t* e;
            while ((e = xcb_poll_for_event(c))) free(e);
            if (xcb_connection_has_error(c)) return 0;
            continue;
        }
        uint32_t colour = (tick & 1) ? screen->black_pixel : 0x808080;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        xcb_rectangle_t block = {15, 15, 30, 30};
        xcb_poly_fill_rectangle(c, w, gc, 1, &block);
        xcb_flush(c);
    }
}
