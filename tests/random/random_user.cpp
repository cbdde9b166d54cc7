/*
 * Plays a random user against a running program. attach() binds it to a run and has to come first,
 * since the actions send their input through run_. next() then looks at the window in front and
 * returns an Action: a line for the log, and a closure that injects the events later. Random
 * choices are drawn while the Action is built, not while it is performed, so the log line tells
 * what will be done and a seed gives its sequence again. key(), mouse() and click() turn the
 * closures into host events, settling the run after each one. observe() compares the open windows
 * with those in seen_ and counts the new ones in reached_.
 */
#include "tests/random/random_user.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime.h"
#include "platform/user/dialog.h"
#include "platform/user/state.h"

namespace random_run {

namespace {

using platform::host::Event;
using platform::host::EventKind;
using platform::host::MouseButton;

// Gives four characters, so 0x0a becomes \x0a; the two-digit padding keeps a following digit from
// being read as part of the byte.
std::string hex_byte(unsigned char c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
    return buffer;
}

// Empty when the handle names no window or the window has no class, so callers can compare the
// result without a check of their own.
std::string class_of(HWND window) {
    const platform::user::Window* w = platform::user::find_window(window);
    return w && w->window_class ? w->window_class->name : "";
}

// A caption of more than 511 bytes is cut to fit the buffer and its terminator.
std::string text_of(HWND window) {
    char buffer[512];
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// Recognised by its controls, not its caption: it must hold both the Directories list (lst2) and
// the drives box (cmb2).
bool is_open_dialog(HWND window) { return GetDlgItem(window, lst2) && GetDlgItem(window, cmb2); }

// The folder an Open dialog shows, read from its Directories list: the items from the root
// down to the open one carry bit 15 in their data.
std::string shown_folder(HWND dialog) {
    // Starts at item 1 because item 0 is the root, which gives only the leading slash. With marked
    // items "/", "home", "music" and then an unmarked "old", the result is "/home/music"; with
    // only the root marked it is "/".
    const HWND list = GetDlgItem(dialog, lst2);
    std::string folder;
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 1; i < count; ++i) {
        if (!(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) & 0x8000)) break;
        char name[512] = {};
        ScopedFarPointer text(name);
        // LB_GETTEXT takes no buffer size, so the length is asked first. A name that would leave
        // no room for the terminator ends the walk, and the folders gathered so far are the
        // answer.
        if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(sizeof name)) break;
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), text.token());
        folder += "/" + std::string(name);
    }
    return folder.empty() ? "/" : folder;
}

bool is_within(const std::string& path, const std::string& folder) {
    // The added slash keeps "/t/tree2" from counting as inside "/t/tree". The empty check matters
    // when HOME is not set: "" plus "/" would be a prefix of every absolute path.
    return !folder.empty() && (path == folder || path.rfind(folder + "/", 0) == 0);
}

// A message box holds its text (a static that shows "&" as it is) and buttons, nothing else;
// a dialog's labels may share the text's id.
bool is_message_box(HWND window) {
    const platform::user::Window* text = platform::user::find_window(GetDlgItem(window, platform::user::MESSAGE_BOX_TEXT_ID));
    // The id alone does not settle it, as a dialog's label may carry the same one; SS_NOPREFIX on
    // that static is the second sign, and the loop below the third.
    if (!text || !(text->style & SS_NOPREFIX)) return false;
    for (HWND c : platform::user::dialog_controls(window)) {
        if (class_of(c) != "STATIC" && class_of(c) != "BUTTON") return false;
    }
    return true;
}

// A key to press, with the name it gets in the log; shift asks key() to hold Shift around it.
struct NamedKey {
    const char* name;
    int vk;
    bool shift;
};

// The keys pressed besides letters and digits.
const std::vector<NamedKey> KEYS = {
    {"Tab", VK_TAB, false},      {"Shift+Tab", VK_TAB, true}, {"Left", VK_LEFT, false},
    {"Right", VK_RIGHT, false},  {"Up", VK_UP, false},        {"Down", VK_DOWN, false},
    {"Home", VK_HOME, false},    {"End", VK_END, false},      {"PgUp", VK_PRIOR, false},
    {"PgDn", VK_NEXT, false},    {"Enter", VK_RETURN, false}, {"Esc", VK_ESCAPE, false},
    {"Space", VK_SPACE, false},  {"F4", VK_F4, false},        {"Insert", VK_INSERT, false},
    {"Backspace", VK_BACK, false}, {"Delete", VK_DELETE, false}, {"Shift+Down", VK_DOWN, true},
    {"Shift+End", VK_END, true},
};

// Pieces of typed text: plain, numbers at the ends of ranges, several bytes a character,
// bytes that are not UTF-8, control characters, patterns and paths.
const std::vector<std::string> TEXT_PIECES = {
    "a", "Wake up", "12:30", "0", "59", "60", "-1", "99999", "2038", "1/19", "  ",
    "\xc3\xa9", "\xc3\x9f", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "\xf0\x9f\x98\x80", "e\xcc\x81",
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "\xff\xfe", "\xc0\xaf", "\x80", "\xed\xa0\x80", "\xe6\x97",
    "\t", "\n", "\r\n", "\x01", "\x7f", "&", "%s%n", "\\", "*.wav", "*.*", "?", "..", "../", "/", "~",
    "~/", "big", "../big", "one/big", "odd", "four/five", "locked", "loop/loop/loop", "bell.wav", "up",
};

// Drawn once for each usable Browse button in next(), not once for the dialog: with two buttons
// the share is 15% plus 15% of the remaining 85%, about 28%.
constexpr int BROWSE_SHARE_PERCENT = 15;

}  // namespace

// The backslash is doubled so that a typed backslash followed by n can be told from a newline in
// the log.
std::string escaped(const std::string& text) {
    std::string out;
    // Read as unsigned, bytes run from 0 to 255 whatever the sign of plain char, so 0xc3 meets the
    // test for 0x7f and above and comes out as \xc3.
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7f || c == '\\') {
            out += c == '\\' ? std::string("\\\\") : hex_byte(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A missing HOME becomes an empty string, which is_within() takes as no folder at all.
RandomUser::RandomUser(uint64_t seed, const FixtureTree& tree)
    : rng_(seed), tree_(tree), home_(getenv("HOME") ? getenv("HOME") : "") {}

// Keeps only a pointer, so the run must outlive the actions performed on it.
void RandomUser::attach(testing_support::PlatformRun& run) {
    run_ = &run;
    const auto windows = platform::top_level_windows();
    // The list goes from the front window to the rearmost, so its last entry is taken as the
    // clock. This holds only if attach() is called before another window can lie behind it.
    clock_ = windows.empty() ? HWND() : windows.back();
    // Windows already open are marked as seen, so observe() does not count them as reached.
    seen_ = windows;
}

// The tests go from the special to the general: whatever is not the clock, a menu, a message box
// or an Open dialog is called a plain dialog. The result is also the key in reached_, so windows
// of one kind with different captions are counted apart.
std::string RandomUser::label_of(HWND window) const {
    if (window == clock_) return "clock";
    const platform::user::Window* w = platform::user::find_window(window);
    if (w && platform::user::is_menu_window(*w)) return class_of(window) == "#ComboList" ? "combo list" : "popup menu";
    if (is_message_box(window)) return "message box \"" + text_of(window) + "\"";
    if (is_open_dialog(window)) return "Open dialog \"" + text_of(window) + "\"";
    return "dialog \"" + text_of(window) + "\"";
}

// seen_ is replaced, not added to, so a window that closes and is found open again at a later look
// counts twice. One that opens and closes between two looks is not counted.
void RandomUser::observe() {
    const auto windows = platform::top_level_windows();
    for (HWND w : windows) {
        if (std::find(seen_.begin(), seen_.end(), w) == seen_.end()) ++reached_[label_of(w)];
    }
    seen_ = windows;
}

void RandomUser::key(int vk, bool alt, bool shift, const std::string& text) {
    Event e;
    // Shift is pressed as a key of its own before the main key and released after it. Alt has no
    // such events and travels only as a flag on the key's press and release.
    if (shift) {
        e.kind = EventKind::key_down;
        e.virtual_key = VK_SHIFT;
        e.shift = true;
        run_->host().inject(e);
        run_->settle();
    }
    e.kind = EventKind::key_down;
    e.virtual_key = vk;
    e.alt = alt;
    e.shift = shift;
    e.text = text;
    run_->host().inject(e);
    run_->settle();
    e.kind = EventKind::key_up;
    // The text belongs to the press; left in place, it would go out a second time with the
    // release.
    e.text.clear();
    run_->host().inject(e);
    run_->settle();
    if (shift) {
        e.virtual_key = VK_SHIFT;
        e.alt = false;
        e.shift = false;
        run_->host().inject(e);
        run_->settle();
    }
}

// The point is measured from the top left corner of the outer frame, title bar included, not from
// the client area.
void RandomUser::mouse(HWND top, POINT p, EventKind kind, MouseButton button) {
    const platform::user::Window* w = platform::user::find_window(top);
    if (!w || !w->host_window) return;  // gone since the action was chosen
    Event e;
    e.kind = kind;
    e.window = w->host_window;
    e.button = button;
    e.x = p.x;
    e.y = p.y;
    run_->host().inject(e);
    run_->settle();
}

// A double-click is just two presses and releases at one point. If the first closes the window,
// mouse() drops the rest.
void RandomUser::click(HWND top, POINT p, MouseButton button, int times) {
    for (int i = 0; i < times; ++i) {
        mouse(top, p, EventKind::button_down, button);
        mouse(top, p, EventKind::button_up, button);
    }
}

// A point in a window's outer frame: anywhere in it, or inside one of its controls.
POINT RandomUser::random_point(HWND top, std::string* where) {
    RECT outer;
    GetWindowRect(top, &outer);
    RECT r = outer;
    *where = label_of(top);
    // Hidden controls are left out, as a point aimed at one would be logged under a name that is
    // not on the screen.
    std::vector<HWND> controls;
    for (HWND c : platform::user::dialog_controls(top)) {
        if (IsWindowVisible(c)) controls.push_back(c);
    }
    if (!controls.empty() && chance(0.6)) {
        const HWND c = pick(controls);
        GetWindowRect(c, &r);
        *where += " " + class_of(c) + " \"" + escaped(text_of(c)) + "\"";
    }
    // below() needs at least 1, so an empty rectangle is treated as one pixel wide or high.
    const int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
    // Turns screen coordinates into frame ones. With the frame at (100,50) and a control from
    // (130,90) to (210,110), x falls in 30 to 109 and y in 40 to 59. The braces fix the order of
    // the draws: x first, then y.
    return POINT{r.left - outer.left + below(width), r.top - outer.top + below(height)};
}

// Of 100 presses about 25 are plain letters, 25 Alt with a letter, 7.5 digits and 42.5 keys from
// KEYS, since the digit case passes 70% of its quarter on to them.
Action RandomUser::key_press() {
    const int kind = below(4);
    if (kind == 0) {
        const char letter = static_cast<char>('a' + below(26));
        const bool shift = chance(0.2);
        const char typed = shift ? static_cast<char>(letter - 'a' + 'A') : letter;
        return {std::string("key ") + typed, [this, letter, typed, shift] {
                    // The virtual key is the capital's code in both cases; only the text differs.
                    // For c it is 'C' with "c", or with Shift 'C' with "C".
                    key(letter - 'a' + 'A', false, shift, std::string(1, typed));
                }};
    }
    if (kind == 1) {
        const char letter = static_cast<char>('A' + below(26));
        return {std::string("key Alt+") + letter, [this, letter] { key(letter, true); }};
    }
    if (kind == 2 && chance(0.3)) {
        const char digit = static_cast<char>('0' + below(10));
        return {std::string("key ") + digit, [this, digit] { key(digit, false, false, std::string(1, digit)); }};
    }
    const NamedKey k = pick(KEYS);
    // Space is the one named key that also types a character; the others go out without text.
    return {std::string("key ") + k.name, [this, k] { key(k.vk, false, k.shift, k.vk == VK_SPACE ? " " : ""); }};
}

std::string RandomUser::random_text() {
    // One time in twenty, a single letter repeated 200 to 2199 times, to run past the length of
    // ordinary fields.
    if (chance(0.05)) return std::string(static_cast<size_t>(200 + below(2000)), static_cast<char>('A' + below(26)));
    std::string text;
    for (int n = 1 + below(4); n > 0; --n) text += pick(TEXT_PIECES);
    return text;
}

namespace {

// Text for the log: a long text by its start and its length.
std::string shown_text(const std::string& text) {
    // The limit counts raw bytes, before escaping. The cut at 20 may split a character, which does
    // no harm because escaped() prints such bytes one by one.
    if (text.size() <= 60) return "\"" + escaped(text) + "\"";
    return "\"" + escaped(text.substr(0, 20)) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

Action RandomUser::typed_text() {
    const std::string text = random_text();
    // Typed key by key, or committed at once as an input method does.
    if (chance(0.5)) {
        return {"type " + shown_text(text), [this, text] {
                    run_->host().type_text(text);
                    run_->settle();
                }};
    }
    // The whole text arrives in one event with no virtual key, so the program sees no key presses
    // for it.
    return {"commit " + shown_text(text), [this, text] {
                Event e;
                e.kind = EventKind::text;
                e.text = text;
                run_->host().inject(e);
                run_->settle();
            }};
}

Action RandomUser::pointer(HWND front) {
    // Mostly the window in front; sometimes the clock behind it.
    const HWND top = chance(0.8) ? front : clock_;
    std::string where;
    const POINT p = random_point(top, &where);
    const std::string at = " at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") on " + where;
    // Out of ten: one right click, two double-clicks, two drags and five single clicks.
    switch (below(10)) {
    case 0: return {"right click" + at, [this, top, p] { click(top, p, MouseButton::right, 1); }};
    case 1:
    case 2: return {"double-click" + at, [this, top, p] { click(top, p, MouseButton::left, 2); }};
    case 3:
    case 4: {
        std::string ignored;
        // Three drags in ten end up to 300 pixels away in each direction, which may lie outside
        // the window; the events still go to the window where the drag began.
        const POINT to = chance(0.7) ? random_point(top, &ignored) : POINT{p.x + below(600) - 300, p.y + below(600) - 300};
        const int steps = 1 + below(4);
        return {"drag" + at + " to (" + std::to_string(to.x) + "," + std::to_string(to.y) + ")",
                [this, top, p, to, steps] {
                    mouse(top, p, EventKind::button_down, MouseButton::left);
                    for (int i = 1; i <= steps; ++i) {
                        // Multiplying before dividing keeps the integer steps even: from x 10 to
                        // 50 in 4 steps gives 20, 30, 40, 50. The last step lands exactly on the
                        // end point, where the button is released.
                        const POINT q{p.x + (to.x - p.x) * i / steps, p.y + (to.y - p.y) * i / steps};
                        mouse(top, q, EventKind::mouse_move, MouseButton::left);
                    }
                    mouse(top, to, EventKind::button_up, MouseButton::left);
                }};
    }
    default: return {"click" + at, [this, top, p] { click(top, p, MouseButton::left, 1); }};
    }
}

// Time passes: mostly moments, sometimes minutes, now and then the computer's clock is set
// hours on (or one back), so that signals, alarms and the timer come due.
Action RandomUser::clock_step() {
    // In 100 steps about 1 sets the clock back an hour, 2 set it 1 to 12 hours on, 42 pass under a
    // second, 30 pass 1 to 10 seconds, 18 pass 10 to 299 seconds and 7 pass 5 to just under 30
    // minutes.
    const int kind = below(100);
    if (kind < 3) {
        const int64_t hours = kind < 1 ? -1 : 1 + below(12);
        return {"the computer's clock set " + std::to_string(hours) + " h on", [this, hours] {
                    run_->host().set_wall_clock(run_->host().wall_clock_us() + hours * 3600 * 1000000LL);
                    // Setting the clock passes no time by itself; 1.5 seconds is long enough to
                    // cross a full second under the new time.
                    run_->advance_seconds(1.5);
                }};
    }
    int64_t us = 0;
    if (kind < 45) {
        us = 1000 + below(999000);
    } else if (kind < 75) {
        us = 1000000LL * (1 + below(10));
    } else if (kind < 93) {
        us = 1000000LL * (10 + below(290));
    } else {
        us = 1000000LL * (300 + below(1500));
    }
    return {"time passes " + std::to_string(us / 1000) + " ms", [this, us] { run_->advance_us(us); }};
}

// The clock's popup menu, opened by Insert or a right click, and one of its items chosen by
// its letter or by the arrows.
Action RandomUser::menu_pick() {
    static const std::string LETTERS = "awjfsltcrp";
    // x is kept out of LETTERS and drawn only 3 times in 100; the other letters share the rest
    // equally.
    const char letter = chance(0.03) ? 'x' : LETTERS[static_cast<size_t>(below(static_cast<int>(LETTERS.size())))];
    const bool by_click = chance(0.3);
    const int downs = 1 + below(16);
    const bool by_letter = chance(0.7);
    RECT r;
    GetClientRect(clock_, &r);
    // Both ranges start inside the frame: a client area of 200 by 150 gives x from 8 to 199 and y
    // from 30 to 149. With no client area, as when minimised, the point is (8,30).
    const POINT inside{8 + below(std::max<int>(1, r.right - 8)), 30 + below(std::max<int>(1, r.bottom - 30))};
    std::string what = std::string("menu: ") + (by_click ? "right click" : "Insert") + ", ";
    what += by_letter ? std::string("letter ") + letter : std::to_string(downs) + " x Down, Enter";
    return {what, [this, letter, by_click, by_letter, downs, inside] {
                if (by_click) {
                    click(clock_, inside, MouseButton::right, 1);
                } else {
                    key(VK_INSERT);
                }
                // Looks again, because the menu may not have opened; without this the letter or
                // the arrows would go to whatever window is in front.
                const auto windows = platform::top_level_windows();
                if (windows.empty() || label_of(windows.front()) != "popup menu") return;
                if (by_letter) {
                    key(letter - 'a' + 'A', false, false, std::string(1, letter));
                    return;
                }
                for (int i = 0; i < downs; ++i) key(VK_DOWN);
                key(VK_RETURN);
            }};
}

// next() calls this with a button it has just found in the front window, so both the window list
// and the lookup of the button have a result.
Action RandomUser::browse(HWND button) {
    const HWND dialog = platform::top_level_windows().front();
    if (chance(0.5)) {
        // The mnemonic does not say which Browse button is meant when a dialog has several, so the
        // log names only the dialog.
        return {"Browse by Alt+B on " + label_of(dialog), [this] { key('B', true); }};
    }
    return {"click on Browse " + std::to_string(platform::user::find_window(button)->id) + " of " + label_of(dialog), [this, dialog, button] {
                // Measured when the click is performed, not when it is chosen; the button's middle
                // is then taken relative to the frame, as click() expects.
                RECT outer, r;
                GetWindowRect(dialog, &outer);
                GetWindowRect(button, &r);
                click(dialog, POINT{(r.left + r.right) / 2 - outer.left, (r.top + r.bottom) / 2 - outer.top},
                      MouseButton::left, 1);
            }};
}

// The Open dialog's lists and fields, worked as a user does: a list focused, walked to an
// end and a folder opened; an item double-clicked; a folder typed; a drive chosen.
Action RandomUser::open_dialog_work(HWND dialog) {
    static const std::vector<NamedKey> WALK = {{"Home", VK_HOME, false}, {"End", VK_END, false},
                                               {"Up", VK_UP, false},     {"Down", VK_DOWN, false},
                                               {"PgUp", VK_PRIOR, false}, {"PgDn", VK_NEXT, false}};
    // Two in five work a list by keys, and one in five each double-click an item, type a place or
    // go to the drives.
    const int kind = below(5);
    if (kind <= 1) {
        const bool folders = chance(0.5);
        const bool by_mnemonic = chance(0.5);
        std::vector<NamedKey> keys;
        for (int n = 1 + below(3); n > 0; --n) keys.push_back(pick(WALK));
        const bool enter = chance(0.6);
        std::string what = std::string("Open dialog: ") + (folders ? "Directories" : "files") + " list by " +
                           (by_mnemonic ? "mnemonic" : "click") + ",";
        for (const NamedKey& k : keys) what += std::string(" ") + k.name;
        if (enter) what += " Enter";
        RECT outer, r;
        GetWindowRect(dialog, &outer);
        GetWindowRect(GetDlgItem(dialog, folders ? lst2 : lst1), &r);
        // Stays off the list's borders and its right edge, where a scroll bar would be: in a list
        // 120 wide and 100 high, x runs from 4 to 99 and y from 3 to 96 within it.
        const POINT p{r.left - outer.left + 4 + below(std::max<int>(1, r.right - r.left - 24)),
                      r.top - outer.top + 3 + below(std::max<int>(1, r.bottom - r.top - 6))};
        return {what, [this, dialog, folders, by_mnemonic, keys, enter, p] {
                    if (by_mnemonic && folders) {
                        key('D', true);
                    } else if (by_mnemonic) {
                        // The files list is reached through the name field: Alt+N goes there, and
                        // Tab moves on to the list.
                        key('N', true);
                        key(VK_TAB);
                    } else {
                        click(dialog, p, MouseButton::left, 1);
                    }
                    for (const NamedKey& k : keys) key(k.vk);
                    if (enter) key(VK_RETURN);
                }};
    }
    if (kind == 2) {
        const int list = chance(0.5) ? lst2 : lst1;
        const int top = static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETTOPINDEX, 0, 0));
        // One of the six rows from the first visible one. The row may not exist in a short list;
        // the rectangle query then fails and an ordinary action is chosen instead.
        const int item = std::max(0, top) + below(6);
        RECT cell{};
        ScopedFarPointer rect(&cell);
        if (SendDlgItemMessage(dialog, list, LB_GETITEMRECT, static_cast<WPARAM>(item), rect.token()) == LB_ERR) {
            return general(dialog);
        }
        POINT p{cell.left + 10 + below(20), (cell.top + cell.bottom) / 2};
        // The item's rectangle is relative to the list, so the point goes through screen
        // coordinates to reach the frame's.
        ClientToScreen(GetDlgItem(dialog, list), &p);
        RECT outer;
        GetWindowRect(dialog, &outer);
        p.x -= outer.left;
        p.y -= outer.top;
        return {std::string("Open dialog: double-click on item ") + std::to_string(item) + " of the " +
                    (list == lst2 ? "Directories" : "files") + " list",
                [this, dialog, p] { click(dialog, p, MouseButton::left, 2); }};
    }
    if (kind == 3) {
        // Relative, absolute and missing places, a pattern, and a path 311 bytes longer than the
        // root although each folder name in it has only 100.
        const std::vector<std::string> PLACES = {
            "..", "../..", "big", "../big", "one/big", "four/five/six/seven", "odd", "locked", "loop/loop",
            "up/up", "/", "~", tree_.root, tree_.root + "/one/big", tree_.root + "/odd", "*.txt", "nothing here",
            tree_.root + "/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c') + "/far.wav",
        };
        // pick() gives a reference into PLACES, which ends with this call; open_place() copies the
        // string into its closure before that.
        return open_place(pick(PLACES));
    }
    // With 0 the drives box only gets the focus and its choice stays as it is.
    const int downs = below(4);
    return {"Open dialog: drives, " + std::to_string(downs) + " x Down", [this, downs] {
                key('V', true);
                for (int i = 0; i < downs; ++i) key(VK_DOWN);
            }};
}

Action RandomUser::open_place(const std::string& place) {
    return {"Open dialog: name \"" + escaped(place) + "\", Enter", [this, place] {
                key('N', true);
                Event e;
                e.kind = EventKind::text;
                e.text = place;
                run_->host().inject(e);
                run_->settle();
                key(VK_RETURN);
            }};
}

Action RandomUser::general(HWND front) {
    // 48% keys, 12% text, 35% mouse, 5% time.
    const int kind = below(100);
    if (kind < 48) return key_press();
    if (kind < 60) return typed_text();
    if (kind < 95) return pointer(front);
    return clock_step();
}

Action RandomUser::next() {
    const auto windows = platform::top_level_windows();
    const HWND front = windows.empty() ? HWND() : windows.front();
    if (front == clock_) {
        // A minimised clock is restored from outside three times in ten; otherwise it gets the
        // same actions as an open one.
        if (IsIconic(clock_) && chance(0.3)) {
            return {"the window manager restores the clock", [this] {
                        Event e;
                        e.kind = EventKind::restored;
                        e.window = platform::user::find_window(clock_)->host_window;
                        run_->host().inject(e);
                        run_->settle();
                    }};
        }
        // 35% menu, 15% time, 50% anything.
        const int kind = below(100);
        if (kind < 35) return menu_pick();
        if (kind < 50) return clock_step();
        return general(front);
    }
    // Outside the tree and the home folder the Open dialog shows what other programs leave
    // there, which changes from run to run: the user goes straight back, so that a seed
    // replays, before anything chosen could depend on what is listed.
    if (is_open_dialog(front) && !is_within(shown_folder(front), tree_.root) && !is_within(shown_folder(front), home_)) {
        // No random number is drawn on the way here, so what lies outside cannot shift the
        // sequence.
        return open_place(tree_.start);
    }
    if (below(100) < 6) return clock_step();
    if (is_open_dialog(front) && chance(0.4)) return open_dialog_work(front);
    for (HWND c : platform::user::dialog_controls(front)) {
        // The draw comes last in the condition, so only a Browse button that can be used takes a
        // number from the generator.
        if (text_of(c) == "&Browse..." && IsWindowEnabled(c) && IsWindowVisible(c) && below(100) < BROWSE_SHARE_PERCENT) {
            return browse(c);
        }
    }
    return general(front);
}

}  // namespace random_run
