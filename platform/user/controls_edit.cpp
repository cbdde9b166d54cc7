// The "EDIT" class, single line: typing, selection by mouse and keys, one level of undo,
// the clipboard through the host, limits by bytes and by width, and the notifications in
// the order a Windows 3.1 dialog procedure hears them. The text is UTF-8; every position is
// a byte offset at the start of a character. Characters arrive one WM_CHAR per byte, lead
// byte first, and are assembled here.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/text/utf8.h"
#include "platform/user/controls.h"
#include "platform/user/controls_edit.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr const char* EDIT_CLASS = "EDIT";
constexpr UINT CARET_TIMER = 0xE417;    // the edit's own timer id, on its own window
// A second, which the timers lock to the clock's second: each blink rides on the wake-up
// of the clock's own tick. (Half a second locks to the half-seconds, but the wake-up
// between ticks costs as much as a tick.)
constexpr UINT CARET_BLINK_MS = 1000;
constexpr size_t DEFAULT_LIMIT = 30000;
constexpr int MARGIN = 1;               // pixels between the border and the text
constexpr COLORREF HIGHLIGHT = RGB(0, 0, 128);
constexpr COLORREF HIGHLIGHT_TEXT = RGB(255, 255, 255);

struct EditData : ClassData {
    HFONT font;
    std::string text;
    size_t anchor = 0;   // the fixed end of the selection
    size_t caret = 0;    // the moving end, where the caret is
    size_t first = 0;    // the first character shown (sideways scrolling)
    size_t limit = DEFAULT_LIMIT;
    bool border = false;
    bool focused = false;
    bool caret_shown = true;  // the blink's phase
    RECT caret_box{};         // client coordinates: the caret's place at the last paint, empty when none shows
    bool tracking = false;    // the mouse selects while held
    bool modified = false;
    bool can_undo = false;
    bool typing = false;      // a run of typed characters undoes as one
    std::string undo_text;
    size_t undo_anchor = 0;
    size_t undo_caret = 0;
    std::string pending;      // the bytes of a character still arriving
    size_t pending_length = 0;
};

size_t sel_start(const EditData& d) { return std::min(d.anchor, d.caret); }
size_t sel_end(const EditData& d) { return std::max(d.anchor, d.caret); }

// Measures with the edit's font on a memory DC (no painting needed).
class Measure {
public:
    explicit Measure(const EditData& d) : dc_(CreateCompatibleDC(nullptr)) {
        if (d.font) previous_ = SelectObject(dc_, d.font);
    }
    ~Measure() {
        if (previous_) SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    int width(const std::string& s, size_t from, size_t to) const {
        if (to <= from) return 0;
        return LOWORD(GetTextExtent(dc_, s.data() + from, static_cast<int>(to - from)));
    }
    int height() const {
        TEXTMETRIC tm;
        GetTextMetrics(dc_, &tm);
        return tm.tmHeight;
    }

private:
    HDC dc_;
    HFONT previous_;
};

// Where the text goes inside the control, client coordinates.
RECT text_area(HWND hwnd, const EditData& d, int font_height) {
    RECT r;
    GetClientRect(hwnd, &r);
    const int inset = (d.border ? 1 : 0) + MARGIN;
    RECT area{r.left + inset, r.top, r.right - inset, r.bottom};
    const int top = std::max(d.border ? 1 : 0, (r.bottom - font_height) / 2);
    area.top = top;
    area.bottom = std::min<int>(r.bottom - (d.border ? 1 : 0), top + font_height);
    return area;
}

int area_width(const RECT& area) { return std::max(1, static_cast<int>(area.right - area.left) - 1); }

// Where each character boundary from the first shown one is drawn, client coordinates.
struct Layout {
    RECT area{};
    std::vector<size_t> positions;  // byte offsets, from d.first to the end
    std::vector<int> xs;            // their x
    int x_of(size_t pos) const {
        for (size_t i = 0; i < positions.size(); ++i) {
            if (positions[i] >= pos) return xs[i];
        }
        return xs.empty() ? area.left : xs.back();
    }
};

Layout layout(HWND hwnd, const EditData& d) {
    const Measure m(d);
    Layout l;
    l.area = text_area(hwnd, d, m.height());
    const size_t first = std::min(d.first, d.text.size());
    int run = 0;
    for (size_t i = first;; i = text::next_char(d.text, i)) {
        l.positions.push_back(i);
        l.xs.push_back(static_cast<int>(l.area.left) + run);
        if (i >= d.text.size()) break;
        run += m.width(d.text, i, text::next_char(d.text, i));
    }
    return l;
}

// Keeps the caret inside the visible part, scrolling by a quarter of the width at a time.
void scroll_to_caret(HWND hwnd, EditData& d) {
    if (!(style_of(hwnd) & ES_AUTOHSCROLL)) {
        d.first = 0;
        return;
    }
    const Measure m(d);
    const RECT area = text_area(hwnd, d, m.height());
    const int width = area_width(area);
    d.first = std::min(d.first, d.text.size());
    if (d.caret < d.first) {
        d.first = d.caret;
        while (d.first > 0 && m.width(d.text, text::previous_char(d.text, d.first), d.caret) <= width / 4) {
            d.first = text::previous_char(d.text, d.first);
        }
    }
    if (m.width(d.text, d.first, d.caret) > width) {
        while (d.first < d.caret && m.width(d.text, d.first, d.caret) > width * 3 / 4) {
            d.first = text::next_char(d.text, d.first);
        }
    }
    // No blank space at the right while earlier text is hidden.
    while (d.first > 0 && m.width(d.text, text::previous_char(d.text, d.first), d.text.size()) <= width) {
        d.first = text::previous_char(d.text, d.first);
    }
}

// The character boundary nearest to x (client coordinates).
size_t position_at(HWND hwnd, const EditData& d, int x) {
    const Layout l = layout(hwnd, d);
    if (x < l.area.left) return d.first > 0 ? text::previous_char(d.text, d.first) : 0;
    for (size_t i = 0; i + 1 < l.positions.size(); ++i) {
        if (x < (l.xs[i] + l.xs[i + 1] + 1) / 2) return l.positions[i];
    }
    return d.text.size();
}

bool is_blank(const std::string& s, size_t at) { return at < s.size() && (s[at] == ' ' || s[at] == '\t'); }

// Ctrl+Right: past the word, then past the blanks after it.
size_t next_word(const std::string& s, size_t at) {
    while (at < s.size() && !is_blank(s, at)) at = text::next_char(s, at);
    while (at < s.size() && is_blank(s, at)) at = text::next_char(s, at);
    return at;
}

// Ctrl+Left: back over blanks, then to the start of the word before them.
size_t previous_word(const std::string& s, size_t at) {
    while (at > 0 && is_blank(s, text::previous_char(s, at))) at = text::previous_char(s, at);
    while (at > 0 && !is_blank(s, text::previous_char(s, at))) at = text::previous_char(s, at);
    return at;
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void restart_blink(HWND hwnd, EditData& d) {
    d.caret_shown = true;
    if (d.focused) SetTimer(hwnd, CARET_TIMER, CARET_BLINK_MS, nullptr);
}

void tell_host_caret(HWND hwnd, const EditData& d, bool active) {
    Window* w = find_window(hwnd);
    Window* root = w ? root_of(w) : nullptr;
    if (!root || !root->host_window) return;
    const Layout l = layout(hwnd, d);
    const Point origin = client_origin_on_surface(*w);
    const int x = origin.x + l.x_of(d.caret);
    const Rect caret{x, origin.y + static_cast<int>(l.area.top), x + 1, origin.y + static_cast<int>(l.area.bottom)};
    state().host->set_text_input(root->host_window, active, caret);
}

void move_caret(HWND hwnd, EditData& d, size_t to, bool extend) {
    d.caret = std::min(to, d.text.size());
    if (!extend) d.anchor = d.caret;
    d.typing = false;
    scroll_to_caret(hwnd, d);
    if (d.focused) tell_host_caret(hwnd, d, true);  // an input method shows its word there
    restart_blink(hwnd, d);
    redraw(hwnd);
}

void remember_undo(EditData& d) {
    d.undo_text = d.text;
    d.undo_anchor = d.anchor;
    d.undo_caret = d.caret;
    d.can_undo = true;
}

// A change of the text: scrolled into view, EN_UPDATE before the field is drawn again and
// EN_CHANGE after.
void changed(HWND hwnd, EditData& d) {
    d.modified = true;
    scroll_to_caret(hwnd, d);
    if (d.focused) tell_host_caret(hwnd, d, true);
    restart_blink(hwnd, d);
    notify_parent(hwnd, EN_UPDATE);
    redraw(hwnd);
    UpdateWindow(hwnd);
    notify_parent(hwnd, EN_CHANGE);
}

bool read_only(HWND hwnd) { return (style_of(hwnd) & ES_READONLY) != 0; }

// Replaces the selection with what fits of insert: the byte limit, and without sideways
// scrolling the width of the field. EN_MAXTEXT when some of it did not fit.
void replace_selection(HWND hwnd, EditData& d, std::string insert, bool typed) {
    if (read_only(hwnd)) return;
    const size_t start = sel_start(d), end = sel_end(d);
    const size_t kept = d.text.size() - (end - start);
    const size_t room = d.limit > kept ? d.limit - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(text::fit_bytes(insert, room));
        cut = true;
    }
    if (!(style_of(hwnd) & ES_AUTOHSCROLL) && !insert.empty()) {
        const Measure m(d);
        const RECT area = text_area(hwnd, d, m.height());
        // Full when the text reaches the border's margin; the caret may stand on the margin.
        const int width = static_cast<int>(area.right - area.left);
        std::string rest = d.text.substr(0, start) + d.text.substr(end);
        while (!insert.empty()) {
            std::string candidate = rest;
            candidate.insert(start, insert);
            if (m.width(candidate, 0, candidate.size()) <= width) break;
            insert.resize(text::previous_char(insert, insert.size()));
            cut = true;
        }
    }
    if (insert.empty() && (cut || start == end)) {
        // Nothing of it fits: the selection stays as it is.
        if (cut) notify_parent(hwnd, EN_MAXTEXT);
        return;
    }
    if (!typed || !d.typing || start != end) remember_undo(d);
    d.typing = typed;
    d.text.replace(start, end - start, insert);
    d.anchor = d.caret = start + insert.size();
    changed(hwnd, d);
    if (cut) notify_parent(hwnd, EN_MAXTEXT);
}

void delete_range(HWND hwnd, EditData& d, size_t from, size_t to) {
    if (read_only(hwnd) || from >= to) return;
    remember_undo(d);
    d.typing = false;
    d.text.erase(from, to - from);
    d.anchor = d.caret = from;
    changed(hwnd, d);
}

void delete_selection(HWND hwnd, EditData& d) { delete_range(hwnd, d, sel_start(d), sel_end(d)); }

void copy(const EditData& d) {
    if (sel_start(d) == sel_end(d)) return;
    state().host->set_clipboard_text(d.text.substr(sel_start(d), sel_end(d) - sel_start(d)));
}

void paste(HWND hwnd, EditData& d) {
    std::string clip = state().host->clipboard_text();
    // One line: what comes before the first line break.
    clip = clip.substr(0, clip.find_first_of("\r\n"));
    for (char& c : clip) {
        if (c == '\t') c = ' ';
    }
    if (!clip.empty()) replace_selection(hwnd, d, clip, false);
}

void undo(HWND hwnd, EditData& d) {
    if (!d.can_undo || read_only(hwnd)) return;
    // Undoing twice puts the change back, as one level of undo does.
    std::swap(d.text, d.undo_text);
    std::swap(d.anchor, d.undo_anchor);
    std::swap(d.caret, d.undo_caret);
    d.typing = false;
    changed(hwnd, d);
}

// A character arrives one byte at a time; a sequence that breaks off keeps its bytes as
// they came (shown as code page 1252) rather than losing them.
void flush_pending(HWND hwnd, EditData& d) {
    if (d.pending.empty()) return;
    std::string bytes;
    bytes.swap(d.pending);
    d.pending_length = 0;
    replace_selection(hwnd, d, bytes, true);
}

void typed_byte(HWND hwnd, EditData& d, unsigned char c) {
    if (!d.pending.empty()) {
        if ((c & 0xC0) == 0x80) {
            d.pending += static_cast<char>(c);
            if (d.pending.size() < d.pending_length) return;
            std::string whole;
            whole.swap(d.pending);
            d.pending_length = 0;
            replace_selection(hwnd, d, whole, true);
            return;
        }
        flush_pending(hwnd, d);
    }
    const size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    if (length > 1) {
        d.pending.assign(1, static_cast<char>(c));
        d.pending_length = length;
        return;
    }
    replace_selection(hwnd, d, std::string(1, static_cast<char>(c)), true);
}

void on_char(HWND hwnd, EditData& d, WPARAM ch) {
    const unsigned char c = static_cast<unsigned char>(ch & 0xFF);
    switch (c) {
    case 0x08:  // Backspace
        flush_pending(hwnd, d);
        if (sel_start(d) != sel_end(d)) {
            delete_selection(hwnd, d);
        } else if (d.caret > 0) {
            delete_range(hwnd, d, text::previous_char(d.text, d.caret), d.caret);
        }
        return;
    case 0x03: copy(d); return;                                          // Ctrl+C
    case 0x16: flush_pending(hwnd, d); paste(hwnd, d); return;           // Ctrl+V
    case 0x18: copy(d); delete_selection(hwnd, d); return;               // Ctrl+X
    case 0x1A: flush_pending(hwnd, d); undo(hwnd, d); return;            // Ctrl+Z
    default: break;
    }
    if (c < 0x20 || c == 0x7F) return;  // Tab, Enter, Esc and the other control keys type nothing here
    typed_byte(hwnd, d, c);
}

void on_key(HWND hwnd, EditData& d, WPARAM vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    flush_pending(hwnd, d);
    const bool selection = sel_start(d) != sel_end(d);
    switch (vk) {
    case VK_LEFT:
        if (control) {
            move_caret(hwnd, d, previous_word(d.text, d.caret), shift);
        } else if (!shift && selection) {
            move_caret(hwnd, d, sel_start(d), false);
        } else {
            move_caret(hwnd, d, text::previous_char(d.text, d.caret), shift);
        }
        break;
    case VK_RIGHT:
        if (control) {
            move_caret(hwnd, d, next_word(d.text, d.caret), shift);
        } else if (!shift && selection) {
            move_caret(hwnd, d, sel_end(d), false);
        } else {
            move_caret(hwnd, d, text::next_char(d.text, d.caret), shift);
        }
        break;
    case VK_HOME: move_caret(hwnd, d, 0, shift); break;
    case VK_END: move_caret(hwnd, d, d.text.size(), shift); break;
    case VK_DELETE:
        if (shift) {
            copy(d);
            delete_selection(hwnd, d);
        } else if (selection) {
            delete_selection(hwnd, d);
        } else if (d.caret < d.text.size()) {
            delete_range(hwnd, d, d.caret, text::next_char(d.text, d.caret));
        }
        break;
    case VK_INSERT:
        if (control) copy(d);
        if (shift && !control) paste(hwnd, d);
        break;
    default: break;
    }
}

void select_word(HWND hwnd, EditData& d, size_t at) {
    const std::string& s = d.text;
    size_t from = std::min(at, s.size()), to = from;
    if (from == s.size() && from > 0) from = to = text::previous_char(s, from);
    const bool blank = is_blank(s, from);
    while (from > 0 && is_blank(s, text::previous_char(s, from)) == blank) from = text::previous_char(s, from);
    while (to < s.size() && is_blank(s, to) == blank) to = text::next_char(s, to);
    d.anchor = from;
    move_caret(hwnd, d, to, true);
}

void set_text(HWND hwnd, EditData& d, const char* text) {
    d.pending.clear();
    d.pending_length = 0;
    d.text = text ? text : "";
    d.anchor = d.caret = 0;
    d.first = 0;
    d.can_undo = false;
    d.typing = false;
    d.modified = false;
    changed(hwnd, d);
    d.modified = false;
}

void invert(HDC hdc, const RECT& r) { PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT); }

// A blink inverts the caret's pixels where the last paint put it; a paint still to come
// covers the whole field, and draws the caret in the phase the blink left.
void blink(HWND hwnd, EditData& d) {
    d.caret_shown = !d.caret_shown;
    if (!d.focused) {
        KillTimer(hwnd, CARET_TIMER);
        return;
    }
    if (d.caret_box.right <= d.caret_box.left) return;
    HDC hdc = GetDC(hwnd);
    if (!hdc) return;
    invert(hdc, d.caret_box);
    ReleaseDC(hwnd, hdc);
}

void paint(HWND hwnd, HDC hdc, EditData& d) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH background = control_color(hwnd, hdc, CTLCOLOR_EDIT);
    FillRect(hdc, &r, background);
    HFONT previous = d.font ? SelectObject(hdc, d.font) : HFONT();
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    const RECT area = text_area(hwnd, d, tm.tmHeight);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const COLORREF text_color = enabled ? GetTextColor(hdc) : GRAY_TEXT;
    // The selection shows only while the field has the focus.
    const bool show_selection = (d.focused || (style_of(hwnd) & ES_NOHIDESEL)) && sel_start(d) != sel_end(d);
    const size_t a = show_selection ? std::max(sel_start(d), d.first) : d.text.size();
    const size_t b = show_selection ? std::max(sel_end(d), d.first) : d.text.size();
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    const Layout l = layout(hwnd, d);
    for (size_t i = 0; i + 1 < l.positions.size(); ++i) {
        const size_t at = l.positions[i];
        const int n = static_cast<int>(l.positions[i + 1] - at);
        if (at >= a && at < b) {
            fill_solid(hdc, {l.xs[i], area.top, l.xs[i + 1], area.bottom}, HIGHLIGHT);
            SetTextColor(hdc, HIGHLIGHT_TEXT);
        } else {
            SetTextColor(hdc, text_color);
        }
        SetBkMode(hdc, TRANSPARENT);
        if (l.xs[i] >= area.right) break;
        TextOut(hdc, l.xs[i], area.top, d.text.data() + at, n);
    }
    // What ran past the text area is covered again: the margin, the border.
    RECT right_margin{area.right, r.top, r.right, r.bottom};
    FillRect(hdc, &right_margin, background);
    if (d.border) frame_solid(hdc, r, WINDOW_FRAME);
    // The caret inverts what is under it, so that each blink inverts it again and draws
    // nothing else.
    d.caret_box = {};
    if (d.focused && sel_start(d) == sel_end(d) && enabled) {
        const int cx = l.x_of(d.caret);
        d.caret_box = {cx, area.top, cx + 1, area.bottom};
        if (d.caret_shown) invert(hdc, d.caret_box);
    }
    if (previous) SelectObject(hdc, previous);
}

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the whole call: a notification may destroy the field under us.
    const std::shared_ptr<EditData> data = class_data<EditData>(hwnd);
    Window* w = find_window(hwnd);
    if (!data || !w) return 0;
    EditData& d = *data;
    switch (message) {
    case WM_NCCREATE:
        // The field draws its own border inside its rectangle.
        d.border = (w->style & WS_BORDER) != 0;
        w->style &= ~WS_BORDER;
        return TRUE;
    case WM_CREATE:
        // The text is the field's own; the window's would make it a mnemonic.
        d.text = w->text;
        w->text.clear();
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        d.font = HFONT(wParam);
        scroll_to_caret(hwnd, d);
        if (LOWORD(static_cast<DWORD>(lParam))) redraw(hwnd);
        return 0;
    case WM_GETFONT: return d.font.value;
    case WM_SETTEXT: set_text(hwnd, d, PointerFromLParam<const char>(lParam)); return TRUE;
    case WM_GETTEXT: {
        char* buffer = PointerFromLParam<char>(lParam);
        if (!buffer || wParam == 0) return 0;
        const size_t n = text::fit_bytes(d.text, wParam - 1u);
        std::memcpy(buffer, d.text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(d.text.size());
    case WM_ENABLE: redraw(hwnd); return 0;
    case WM_SETFOCUS:
        d.focused = true;
        restart_blink(hwnd, d);
        tell_host_caret(hwnd, d, true);
        redraw(hwnd);
        notify_parent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        flush_pending(hwnd, d);
        d.focused = false;
        d.tracking = false;
        KillTimer(hwnd, CARET_TIMER);
        tell_host_caret(hwnd, d, false);
        redraw(hwnd);
        notify_parent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_TIMER:
        if (wParam == CARET_TIMER) blink(hwnd, d);
        return 0;
    case WM_LBUTTONDOWN: {
        if (!d.focused) SetFocus(hwnd);
        const int x = SignedLowWord(lParam);
        move_caret(hwnd, d, position_at(hwnd, d, x), (wParam & MK_SHIFT) != 0);
        d.tracking = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        if (!d.focused) SetFocus(hwnd);
        select_word(hwnd, d, position_at(hwnd, d, SignedLowWord(lParam)));
        return 0;
    }
    case WM_MOUSEMOVE:
        if (d.tracking) {
            const size_t at = position_at(hwnd, d, SignedLowWord(lParam));
            if (at != d.caret) move_caret(hwnd, d, at, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (d.tracking) {
            d.tracking = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN: on_key(hwnd, d, wParam); return 0;
    case WM_CHAR: on_char(hwnd, d, wParam); return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (static_cast<DWORD>(lParam) & (1u << 29))) {  // Alt+Backspace
            undo(hwnd, d);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case EM_GETSEL: return MAKELONG(static_cast<WORD>(sel_start(d)), static_cast<WORD>(sel_end(d)));
    case EM_SETSEL: {
        const DWORD range = static_cast<DWORD>(lParam);
        d.anchor = text::fit_bytes(d.text, LOWORD(range));
        move_caret(hwnd, d, text::fit_bytes(d.text, HIWORD(range)), true);
        return 0;
    }
    case EM_LIMITTEXT: d.limit = wParam ? wParam : 0xFFFF; return 0;
    case EM_REPLACESEL: {
        const char* insert = PointerFromLParam<const char>(lParam);
        replace_selection(hwnd, d, insert ? insert : "", false);
        return 0;
    }
    case EM_GETMODIFY: return d.modified;
    case EM_SETMODIFY: d.modified = wParam != 0; return 0;
    case EM_LINELENGTH: return static_cast<LRESULT>(d.text.size());
    case EM_CANUNDO: return d.can_undo;
    case EM_UNDO:
    case WM_UNDO: undo(hwnd, d); return d.can_undo;
    case EM_EMPTYUNDOBUFFER: d.can_undo = false; return 0;
    case EM_SETREADONLY:
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        return TRUE;
    case WM_CUT: copy(d); delete_selection(hwnd, d); return 0;
    case WM_COPY: copy(d); return 0;
    case WM_PASTE: paste(hwnd, d); return 0;
    case WM_CLEAR: delete_selection(hwnd, d); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint(hwnd, hdc, d);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        if (d.focused) tell_host_caret(hwnd, d, false);
        KillTimer(hwnd, CARET_TIMER);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

namespace platform::user {

void register_edit_class() {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;  // a double-click selects a word
    wc.lpfnWndProc = edit_proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = EDIT_CLASS;
    register_class(wc, make_class_data<EditData>);
}

}  // namespace platform::user
