// A tiny input method server for the end-to-end tests: XIM through xcb-imdkit's server side.
// It says "ready" once it serves, "connect" when a program connects and "disconnect" when it
// ends the connection, and "spot X Y" where a context that shows its words over the spot is
// told the caret is. For the keys of a focused input context: q commits "時" (as an input
// method commits a composed word), w is swallowed (as a key that starts composing), every
// other key is handed back. With "root", it offers only the style that places its own window.
//   horovane_test_xim NAME [root]
#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imdkit.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xkb_state* keys = nullptr;

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

void on_message(xcb_im_t* im, xcb_im_client_t*, xcb_im_input_context_t* ic, const xcb_im_packet_header_fr_t* hdr,
                void*, void* arg, void*) {
    if (hdr->major_opcode == XCB_XIM_CONNECT) say("connect");
    if (hdr->major_opcode == XCB_XIM_DISCONNECT) say("disconnect");
    if ((hdr->major_opcode == XCB_XIM_CREATE_IC || hdr->major_opcode == XCB_XIM_SET_IC_VALUES) && ic != nullptr &&
        (xcb_im_input_context_get_input_style(ic) & XCB_IM_PreeditPosition) != 0) {
        const xcb_point_t spot = xcb_im_input_context_get_preedit_attr(ic)->spot_location;
        std::printf("spot %d %d\n", spot.x, spot.y);
        std::fflush(stdout);
    }
    if (hdr->major_opcode != XCB_XIM_FORWARD_EVENT) return;
    auto* key = static_cast<xcb_key_press_event_t*>(arg);
    const bool press = (key->response_type & 0x7F) == XCB_KEY_PRESS;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(keys, key->detail);
    if (sym == XKB_KEY_q) {
        if (!press) return;
        const char word[] = "\xE6\x99\x82";
        size_t length = 0;
        char* compound = xcb_utf8_to_compound_text(word, sizeof word - 1, &length);
        if (compound == nullptr) return;
        xcb_im_commit_string(im, ic, XCB_XIM_LOOKUP_CHARS, compound, static_cast<uint32_t>(length), 0);
        std::free(compound);
        return;
    }
    if (sym == XKB_KEY_w) return;
    xcb_im_forward_event(im, ic, key);
}

}  // namespace

int main(int argc, char** argv) {
    const bool root_only = argc == 3 && std::strcmp(argv[2], "root") == 0;
    if (argc != 2 && !root_only) {
        std::fprintf(stderr, "usage: %s NAME [root]\n", argv[0]);
        return 2;
    }
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(c) != 0) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    const int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return 1;
    keys = xkb_state_new(keymap);

    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    uint32_t style_list[] = {XCB_IM_PreeditNothing | XCB_IM_StatusNothing,
                             XCB_IM_PreeditPosition | XCB_IM_StatusNothing};
    xcb_im_styles_t styles = {root_only ? 1u : 2u, style_list};
    char compound_text[] = "COMPOUND_TEXT";
    xcb_im_encoding_t encoding_list[] = {compound_text};
    xcb_im_encodings_t encodings = {1, encoding_list};
    xcb_im_trigger_keys_t none = {0, nullptr};
    xcb_compound_text_init();
    xcb_im_t* im = xcb_im_create(c, screen_number, window, argv[1], XCB_IM_ALL_LOCALES, &styles, &none, &none,
                                 &encodings, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE, on_message,
                                 nullptr);
    if (im == nullptr || !xcb_im_open_im(im)) {
        std::fprintf(stderr, "%s: cannot serve as an input method\n", argv[0]);
        return 1;
    }
    xcb_flush(c);
    say("ready");
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        xcb_im_filter_event(im, event);
        std::free(event);
        xcb_flush(c);
    }
    xcb_im_close_im(im);
    xcb_im_destroy(im);
    xcb_disconnect(c);
    return 0;
}
