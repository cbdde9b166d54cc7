// Text in controls: line breaks, word wrap and & mnemonics; and the colours a control asks
// of its parent.
#include <cctype>

#include "platform/user/controls.h"

namespace platform::user {

namespace {

// Text becomes a list of lines in layout_text, which splits at newlines, strips the & marks and
// wraps if asked; measure_lines and draw_text_lines then work from that list. Widths come from the
// font selected in hdc, so the same font must be selected for layout, measuring and drawing.
// Mnemonics travel as byte offsets into the stripped text, negative for none. The colour functions
// prepare hdc and supply the background brush, from the parent if it gives one.
int text_width(HDC hdc, const std::string& text) {
    return LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
}

// Strips the & marks; the mnemonic is the character after a single &.
TextLine strip_prefix(const std::string& raw, bool prefix) {
    TextLine line;
    if (!prefix) {
        line.text = raw;
        return line;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        // A & at the very end has nothing to mark and stays as text.
        if (raw[i] == '&' && i + 1 < raw.size()) {
            ++i;
            // Only the first single & counts, though later ones are still removed: "&Save &&
            // E&xit" becomes "Save & Exit" with mnemonic 0.
            if (raw[i] != '&' && line.mnemonic < 0) line.mnemonic = static_cast<int>(line.text.size());
        }
        line.text += raw[i];
    }
    return line;
}

// Breaks one paragraph into lines no wider than width, at blanks; a word longer than the
// width stands on a line of its own, cut where it must be.
void wrap_paragraph(HDC hdc, const TextLine& paragraph, int width, std::vector<TextLine>& out) {
    const std::string& t = paragraph.text;
    size_t start = 0;
    while (start < t.size()) {
        size_t end = t.size();
        if (text_width(hdc, t.substr(start)) > width) {
            size_t fit = start;  // longest prefix that fits
            while (fit < t.size() && text_width(hdc, t.substr(start, fit + 1 - start)) <= width) ++fit;
            // The search includes the first character that did not fit, so a word ending exactly
            // at the edge stays whole. With one unit per character, "one two three" at width 7
            // gives fit 7, a blank there, and the line "one two"; at width 6 the blank found is 3,
            // giving "one".
            size_t blank = t.rfind(' ', fit);
            // The search can run back into earlier lines, hence the test against start. Taking at
            // least one character keeps the loop advancing even when width is less than a single
            // character.
            end = blank != std::string::npos && blank > start ? blank : std::max(fit, start + 1);
        }
        TextLine line{t.substr(start, end - start), -1};
        // The offset is rebased to the line that holds it: mnemonic 8 in a line starting at 8
        // becomes 0.
        if (paragraph.mnemonic >= static_cast<int>(start) && paragraph.mnemonic < static_cast<int>(end)) {
            line.mnemonic = paragraph.mnemonic - static_cast<int>(start);
        }
        out.push_back(std::move(line));
        start = end;
        while (start < t.size() && t[start] == ' ') ++start;
    }
}

}  // namespace

char mnemonic_of(const std::string& text) {
    const TextLine line = strip_prefix(text, true);
    if (line.mnemonic < 0) return 0;
    // The cast matters because toupper is undefined for negative char values, which bytes above
    // 127 may be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(line.text[line.mnemonic])));
}

std::vector<TextLine> layout_text(HDC hdc, const std::string& text, int width, bool wrap, bool prefix) {
    std::vector<TextLine> lines;
    size_t start = 0;
    // The body runs before the end test, so empty text still yields one empty line, and a trailing
    // newline adds one.
    for (;;) {
        size_t end = text.find('\n', start);
        std::string raw = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const TextLine paragraph = strip_prefix(raw, prefix);
        // Empty paragraphs bypass wrapping because wrap_paragraph adds no line for them, and blank
        // lines would vanish.
        if (wrap && !paragraph.text.empty() && width > 0) {
            wrap_paragraph(hdc, paragraph, width, lines);
        } else {
            lines.push_back(paragraph);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

void measure_lines(HDC hdc, const std::vector<TextLine>& lines, int* width, int* height) {
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, text_width(hdc, line.text));
    if (width) *width = widest;
    if (height) *height = tm.tmHeight * static_cast<int>(lines.size());
}

int draw_text_lines(HDC hdc, const std::vector<TextLine>& lines, int left, int top, int right, UINT align) {
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    // The x positions below are computed as left edges, so any alignment already set in hdc would
    // shift them; it is put back at the end.
    const UINT old_align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    int y = top;
    for (const TextLine& line : lines) {
        const int w = text_width(hdc, line.text);
        int x = left;
        // A 40-pixel line between 0 and 100 starts at 30 when centred and at 60 when
        // right-aligned. A line wider than the space starts left of it.
        if (align == TA_CENTER) x = left + (right - left - w) / 2;
        if (align == TA_RIGHT) x = right - w;
        TextOut(hdc, x, y, line.text.c_str(), static_cast<int>(line.text.size()));
        if (line.mnemonic >= 0) {
            const int before = text_width(hdc, line.text.substr(0, line.mnemonic));
            const int under = text_width(hdc, line.text.substr(line.mnemonic, 1));
            // The underline is one pixel high, just below the baseline: with y 0 and ascent 12 it
            // fills row 13. It takes hdc's text colour, so greyed text gets a grey underline.
            const RECT bar{x + before, y + tm.tmAscent + 1, x + before + under, y + tm.tmAscent + 2};
            fill_solid(hdc, bar, GetTextColor(hdc));
        }
        y += tm.tmHeight;
    }
    SetTextAlign(hdc, old_align);
    return y - top;
}

HBRUSH control_color(HWND control, HDC hdc, WORD type) {
    HWND parent = GetParent(control);
    LRESULT answer = 0;
    if (parent) answer = SendMessage(parent, WM_CTLCOLOR, hdc.value, MAKELPARAM(control.value, type));
    HBRUSH brush(static_cast<uint16_t>(answer));
    // A parent that sets colours but returns no brush loses those colours, since the default sets
    // both again.
    return brush ? brush : default_control_color(hdc, type);
}

HBRUSH default_control_color(HDC hdc, WORD type) {
    SetTextColor(hdc, WINDOW_TEXT);
    SetBkColor(hdc, WINDOW_COLOR);
    // A scroll bar's shaft is the scroll-bar colour, everything else the window colour.
    return HBRUSH(GetStockObject(type == CTLCOLOR_SCROLLBAR ? LTGRAY_BRUSH : WHITE_BRUSH));
}

void fill_solid(HDC hdc, const RECT& r, COLORREF color) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void frame_solid(HDC hdc, const RECT& r, COLORREF color, int t) {
    // The top and bottom strips take the corners and the sides fit between them. If the height is
    // 2t or less, the sides are empty and fill_solid skips them.
    fill_solid(hdc, {r.left, r.top, r.right, r.top + t}, color);
    fill_solid(hdc, {r.left, r.bottom - t, r.right, r.bottom}, color);
    fill_solid(hdc, {r.left, r.top + t, r.left + t, r.bottom - t}, color);
    fill_solid(hdc, {r.right - t, r.top + t, r.right, r.bottom - t}, color);
}

}  // namespace platform::user
