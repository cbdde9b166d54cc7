/*
 * Maps keys to Windows codes in two independent ways: by the symbol the layout gives them, and by
 * their physical position. Symbols go through arithmetic on contiguous keysym ranges first and
 * then a table of the rest; positions use evdev codes. The functions keep no state, and each
 * returns 0 for a key it cannot map.
 */
#include "platform/host/key_codes.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

namespace platform::host {

namespace {

constexpr int vk_clear = 0x0C;
// Keypad digits and function keys are counted up from these two bases, so they need no table
// entries.
constexpr int vk_numpad0 = 0x60;
constexpr int vk_f1 = 0x70;

// Searched from the top, first match wins. Several keysyms may share a code: left and right
// modifiers are not told apart, and the keypad's navigation symbols give the same codes as the
// separate navigation keys.
constexpr std::pair<uint32_t, int> named_keys[] = {
    {XKB_KEY_BackSpace, 0x08},    {XKB_KEY_Tab, 0x09},          {XKB_KEY_ISO_Left_Tab, 0x09},
    {XKB_KEY_Return, 0x0D},       {XKB_KEY_KP_Enter, 0x0D},     {XKB_KEY_Shift_L, 0x10},
    {XKB_KEY_Shift_R, 0x10},      {XKB_KEY_Control_L, 0x11},    {XKB_KEY_Control_R, 0x11},
    {XKB_KEY_Alt_L, 0x12},        {XKB_KEY_Alt_R, 0x12},        {XKB_KEY_Meta_L, 0x12},
    {XKB_KEY_Meta_R, 0x12},       {XKB_KEY_ISO_Level3_Shift, 0x12}, {XKB_KEY_Pause, 0x13},
    {XKB_KEY_Caps_Lock, 0x14},    {XKB_KEY_Escape, 0x1B},       {XKB_KEY_space, 0x20},
    {XKB_KEY_Prior, 0x21},        {XKB_KEY_Next, 0x22},         {XKB_KEY_End, 0x23},
    {XKB_KEY_Home, 0x24},         {XKB_KEY_Left, 0x25},         {XKB_KEY_Up, 0x26},
    {XKB_KEY_Right, 0x27},        {XKB_KEY_Down, 0x28},         {XKB_KEY_Print, 0x2C},
    {XKB_KEY_Insert, 0x2D},       {XKB_KEY_Delete, 0x2E},       {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},       {XKB_KEY_KP_Subtract, 0x6D},  {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F},    {XKB_KEY_Num_Lock, 0x90},     {XKB_KEY_Scroll_Lock, 0x91},
    // The keypad with Num Lock off.
    {XKB_KEY_KP_Home, 0x24},      {XKB_KEY_KP_Up, 0x26},        {XKB_KEY_KP_Prior, 0x21},
    {XKB_KEY_KP_Left, 0x25},      {XKB_KEY_KP_Begin, vk_clear}, {XKB_KEY_KP_Right, 0x27},
    {XKB_KEY_KP_End, 0x23},       {XKB_KEY_KP_Down, 0x28},      {XKB_KEY_KP_Next, 0x22},
    {XKB_KEY_KP_Insert, 0x2D},    {XKB_KEY_KP_Delete, 0x2E},
    // Punctuation: the codes of a US keyboard's keys.
    {XKB_KEY_semicolon, 0xBA},    {XKB_KEY_equal, 0xBB},        {XKB_KEY_comma, 0xBC},
    {XKB_KEY_minus, 0xBD},        {XKB_KEY_period, 0xBE},       {XKB_KEY_slash, 0xBF},
    {XKB_KEY_grave, 0xC0},        {XKB_KEY_bracketleft, 0xDB},  {XKB_KEY_backslash, 0xDC},
    {XKB_KEY_bracketright, 0xDD}, {XKB_KEY_apostrophe, 0xDE},   {XKB_KEY_less, 0xE2},
};

// The range holds both the digits and the navigation symbols of the keypad, so a key is recognised
// whichever of the two it currently gives.
bool on_keypad(uint32_t keysym) { return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_9; }

}  // namespace

int virtual_key_from_keysym(uint32_t base, uint32_t current) {
    // The keypad takes the current symbol: with base KP_Home, Num Lock on gives KP_7 and so 0x67,
    // off gives KP_Home and so 0x24. Other keys take the base, so Shift+1 on a US layout stays '1'
    // instead of becoming an exclamation mark, which has no entry.
    const uint32_t keysym = on_keypad(base) || on_keypad(current) ? current : base;
    // Both cases of a letter give the capital's code, since virtual keys do not record case.
    if (keysym >= XKB_KEY_a && keysym <= XKB_KEY_z) return 'A' + static_cast<int>(keysym - XKB_KEY_a);
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) return 'A' + static_cast<int>(keysym - XKB_KEY_A);
    if (keysym >= XKB_KEY_0 && keysym <= XKB_KEY_9) return '0' + static_cast<int>(keysym - XKB_KEY_0);
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9) {
        return vk_numpad0 + static_cast<int>(keysym - XKB_KEY_KP_0);
    }
    // F5, for example, gives 0x70 + 4 = 0x74.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F12) return vk_f1 + static_cast<int>(keysym - XKB_KEY_F1);
    for (const auto& [named, virtual_key] : named_keys) {
        if (named == keysym) return virtual_key;
    }
    // Letters outside Latin, such as Cyrillic ones, end here; virtual_key_from_position can still
    // name their keys.
    return 0;
}

int virtual_key_from_position(int evdev_code) {
    // The rows of a US keyboard by evdev code: 2..11 the digits, then the three letter rows.
    static constexpr char digits[] = "1234567890";
    // The row starts at 1 and ends with 0, so code 2 gives '1' and code 11 gives '0'.
    if (evdev_code >= 2 && evdev_code <= 11) return digits[evdev_code - 2];
    static constexpr struct {
        int first;
        const char* keys;
    } rows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};
    for (const auto& row : rows) {
        for (int i = 0; row.keys[i] != '\0'; ++i) {
            // Code 31 is one past the second row's first code, 30, and gives 'S'. Codes between
            // the rows, such as 26 to 29, match nothing.
            if (row.first + i == evdev_code) return row.keys[i];
        }
    }
    return 0;
}

int scan_code_from_evdev(int evdev_code) {
    // The main block and the keypad share their codes with set 1.
    if (evdev_code >= 1 && evdev_code <= 88 && evdev_code != 84 && evdev_code != 85 && evdev_code != 86) {
        return evdev_code;
    }
    // Without the 0xE0 prefix these keys share codes with others: Home gives 0x47, as does keypad
    // 7 (evdev 71) above. The scan code alone therefore cannot tell such a pair apart. Codes 84
    // and 85 fall to the default.
    switch (evdev_code) {
        case 86: return 0x56;   // the key between left Shift and Z
        case 96: return 0x1C;   // keypad Enter
        case 97: return 0x1D;   // right Control
        case 98: return 0x35;   // keypad /
        case 99: return 0x37;   // Print Screen
        case 100: return 0x38;  // right Alt
        case 102: return 0x47;  // Home
        case 103: return 0x48;  // Up
        case 104: return 0x49;  // Page Up
        case 105: return 0x4B;  // Left
        case 106: return 0x4D;  // Right
        case 107: return 0x4F;  // End
        case 108: return 0x50;  // Down
        case 109: return 0x51;  // Page Down
        case 110: return 0x52;  // Insert
        case 111: return 0x53;  // Delete
        case 119: return 0x45;  // Pause
        default: return 0;
    }
}

}  // namespace platform::host
