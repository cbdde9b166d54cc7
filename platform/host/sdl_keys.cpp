/*
 * Maps SDL keys to Windows codes through two separate lookups that share no changing state. The
 * virtual-key lookup takes the key the layout names and tries the contiguous ranges first, then a
 * table of named keys, then the keypad table, where the Num Lock modifier picks the column. The
 * scan-code lookup takes the physical key and indexes an array built at compile time; the Ctrl,
 * Shift and Alt keys lie beyond the array's end and are handled by a switch. Both give 0 for a key
 * without an entry.
 */
#include "platform/host/sdl_keys.h"

#include <array>
#include <utility>

namespace platform::host {

namespace {

// Windows virtual-key codes used below.
constexpr int vk_back = 0x08;
constexpr int vk_tab = 0x09;
constexpr int vk_clear = 0x0C;
constexpr int vk_return = 0x0D;
constexpr int vk_shift = 0x10;
constexpr int vk_control = 0x11;
constexpr int vk_menu = 0x12;
constexpr int vk_pause = 0x13;
constexpr int vk_capital = 0x14;
constexpr int vk_escape = 0x1B;
constexpr int vk_space = 0x20;
constexpr int vk_prior = 0x21;
constexpr int vk_next = 0x22;
constexpr int vk_end = 0x23;
constexpr int vk_home = 0x24;
constexpr int vk_left = 0x25;
constexpr int vk_up = 0x26;
constexpr int vk_right = 0x27;
constexpr int vk_down = 0x28;
constexpr int vk_insert = 0x2D;
constexpr int vk_delete = 0x2E;
// Base of the keypad digits: digit n is vk_numpad0 + n, so keypad 7 is 0x67.
constexpr int vk_numpad0 = 0x60;
constexpr int vk_multiply = 0x6A;
constexpr int vk_add = 0x6B;
constexpr int vk_subtract = 0x6D;
constexpr int vk_decimal = 0x6E;
constexpr int vk_divide = 0x6F;
constexpr int vk_f1 = 0x70;
constexpr int vk_numlock = 0x90;
constexpr int vk_scroll = 0x91;

// Several SDL keys may share one virtual key: left and right Shift both give vk_shift, and both
// Enter keys give vk_return. The mapping therefore cannot be reversed without losing the side. The
// keypad operators are here rather than in keypad_keys because Num Lock does not change them.
constexpr std::pair<SDL_Keycode, int> named_keys[] = {
    {SDLK_BACKSPACE, vk_back},   {SDLK_TAB, vk_tab},
    {SDLK_RETURN, vk_return},    {SDLK_KP_ENTER, vk_return},
    {SDLK_LSHIFT, vk_shift},     {SDLK_RSHIFT, vk_shift},
    {SDLK_LCTRL, vk_control},    {SDLK_RCTRL, vk_control},
    {SDLK_LALT, vk_menu},        {SDLK_RALT, vk_menu},
    {SDLK_PAUSE, vk_pause},      {SDLK_CAPSLOCK, vk_capital},
    {SDLK_ESCAPE, vk_escape},    {SDLK_SPACE, vk_space},
    {SDLK_PAGEUP, vk_prior},     {SDLK_PAGEDOWN, vk_next},
    {SDLK_END, vk_end},          {SDLK_HOME, vk_home},
    {SDLK_LEFT, vk_left},        {SDLK_UP, vk_up},
    {SDLK_RIGHT, vk_right},      {SDLK_DOWN, vk_down},
    {SDLK_INSERT, vk_insert},    {SDLK_DELETE, vk_delete},
    {SDLK_KP_MULTIPLY, vk_multiply}, {SDLK_KP_PLUS, vk_add},
    {SDLK_KP_MINUS, vk_subtract},    {SDLK_KP_DIVIDE, vk_divide},
    {SDLK_NUMLOCKCLEAR, vk_numlock}, {SDLK_SCROLLLOCK, vk_scroll},
};

// Keypad keys 1..9, 0 and '.', with Num Lock on and off.
struct KeypadKey {
    SDL_Keycode key;
    int with_num_lock;
    int without_num_lock;
};
constexpr KeypadKey keypad_keys[] = {
    {SDLK_KP_1, vk_numpad0 + 1, vk_end},  {SDLK_KP_2, vk_numpad0 + 2, vk_down},
    {SDLK_KP_3, vk_numpad0 + 3, vk_next}, {SDLK_KP_4, vk_numpad0 + 4, vk_left},
    {SDLK_KP_5, vk_numpad0 + 5, vk_clear}, {SDLK_KP_6, vk_numpad0 + 6, vk_right},
    {SDLK_KP_7, vk_numpad0 + 7, vk_home}, {SDLK_KP_8, vk_numpad0 + 8, vk_up},
    {SDLK_KP_9, vk_numpad0 + 9, vk_prior}, {SDLK_KP_0, vk_numpad0, vk_insert},
    {SDLK_KP_PERIOD, vk_decimal, vk_delete},
};

// Set-1 scan codes by USB usage (SDL_Scancode), for the keys a PC keyboard has.
constexpr std::array<unsigned char, SDL_SCANCODE_KP_PERIOD + 1> build_scan_codes() {
    // Value-initialised to zero, so a key that gets no code below reads as 0, the "no scan code"
    // answer.
    std::array<unsigned char, SDL_SCANCODE_KP_PERIOD + 1> codes{};
    // a..z
    constexpr unsigned char letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // The table is in alphabetical order to match SDL's scancodes, while the codes themselves
    // follow the rows of the keyboard: Q is 0x10, W is 0x11, A is 0x1E.
    for (int i = 0; i < 26; ++i) codes[SDL_SCANCODE_A + i] = letters[i];
    // 1..9, 0
    for (int i = 0; i < 10; ++i) codes[SDL_SCANCODE_1 + i] = static_cast<unsigned char>(0x02 + i);
    codes[SDL_SCANCODE_RETURN] = 0x1C;
    codes[SDL_SCANCODE_ESCAPE] = 0x01;
    codes[SDL_SCANCODE_BACKSPACE] = 0x0E;
    codes[SDL_SCANCODE_TAB] = 0x0F;
    codes[SDL_SCANCODE_SPACE] = 0x39;
    codes[SDL_SCANCODE_MINUS] = 0x0C;
    codes[SDL_SCANCODE_EQUALS] = 0x0D;
    codes[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
    codes[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
    codes[SDL_SCANCODE_BACKSLASH] = 0x2B;
    codes[SDL_SCANCODE_SEMICOLON] = 0x27;
    codes[SDL_SCANCODE_APOSTROPHE] = 0x28;
    codes[SDL_SCANCODE_GRAVE] = 0x29;
    codes[SDL_SCANCODE_COMMA] = 0x33;
    codes[SDL_SCANCODE_PERIOD] = 0x34;
    codes[SDL_SCANCODE_SLASH] = 0x35;
    codes[SDL_SCANCODE_CAPSLOCK] = 0x3A;
    // F1 to F10 run from 0x3B to 0x44. F11 and F12 do not continue that run, as 0x45 and 0x46
    // belong to other keys, so they are set singly.
    for (int i = 0; i < 10; ++i) codes[SDL_SCANCODE_F1 + i] = static_cast<unsigned char>(0x3B + i);
    codes[SDL_SCANCODE_F11] = 0x57;
    codes[SDL_SCANCODE_F12] = 0x58;
    codes[SDL_SCANCODE_SCROLLLOCK] = 0x46;
    codes[SDL_SCANCODE_PAUSE] = 0x45;
    // The navigation keys carry the same codes as the keypad keys they share a legend with: Insert
    // is 0x52 like keypad 0, Home is 0x47 like keypad 7. Only the omitted prefix would tell them
    // apart.
    codes[SDL_SCANCODE_INSERT] = 0x52;
    codes[SDL_SCANCODE_HOME] = 0x47;
    codes[SDL_SCANCODE_PAGEUP] = 0x49;
    codes[SDL_SCANCODE_DELETE] = 0x53;
    codes[SDL_SCANCODE_END] = 0x4F;
    codes[SDL_SCANCODE_PAGEDOWN] = 0x51;
    codes[SDL_SCANCODE_RIGHT] = 0x4D;
    codes[SDL_SCANCODE_LEFT] = 0x4B;
    codes[SDL_SCANCODE_DOWN] = 0x50;
    codes[SDL_SCANCODE_UP] = 0x48;
    codes[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
    codes[SDL_SCANCODE_KP_DIVIDE] = 0x35;
    codes[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
    codes[SDL_SCANCODE_KP_MINUS] = 0x4A;
    codes[SDL_SCANCODE_KP_PLUS] = 0x4E;
    codes[SDL_SCANCODE_KP_ENTER] = 0x1C;
    // In SDL's order 1 to 9, then 0, so the last entry, 0x52, is for keypad 0.
    constexpr unsigned char keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i) codes[SDL_SCANCODE_KP_1 + i] = keypad[i];
    codes[SDL_SCANCODE_KP_PERIOD] = 0x53;
    return codes;
}

constexpr auto scan_codes = build_scan_codes();

}  // namespace

int virtual_key_from_sdl(SDL_Keycode key, Uint16 modifiers) {
    // SDL names letter keys by their lower-case character, whereas virtual keys use the upper-case
    // one: SDLK_c is 2 past SDLK_a and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk_f1 + (key - SDLK_F1);
    for (const auto& [sdl_key, virtual_key] : named_keys) {
        if (sdl_key == key) return virtual_key;
    }
    // Looked at only for keypad digits and the point: SDLK_KP_7 gives 0x67 with Num Lock on and
    // vk_home with it off.
    const bool num_lock = (modifiers & KMOD_NUM) != 0;
    for (const KeypadKey& row : keypad_keys) {
        if (row.key == key) return num_lock ? row.with_num_lock : row.without_num_lock;
    }
    return 0;
}

int scan_code_from_sdl(SDL_Scancode code) {
    // The sign is tested before the cast, since a negative value would turn into a huge index. A
    // code inside the array returns here even when its entry is 0, so the switch sees only codes
    // past the keypad point.
    if (code >= 0 && static_cast<size_t>(code) < scan_codes.size()) return scan_codes[code];
    switch (code) {
        case SDL_SCANCODE_LCTRL:
        // Left and right Ctrl, like left and right Alt, differ only by the omitted prefix; the two
        // Shift keys have codes of their own.
        case SDL_SCANCODE_RCTRL: return 0x1D;
        case SDL_SCANCODE_LSHIFT: return 0x2A;
        case SDL_SCANCODE_RSHIFT: return 0x36;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return 0x38;
        default: return 0;
    }
}

}  // namespace platform::host
