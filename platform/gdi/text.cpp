// Fonts and text output.
#include <algorithm>

#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/text/utf8.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The DC's font at the height its mapping gives it on the device.
FontFace* dc_font(const DeviceContext& dc) {
    const FontObject* font = find<FontObject>(dc.state.font.value);
    // With no font object behind the DC's font handle there is no face; the callers then return
    // FALSE or 0 before they draw or measure anything.
    if (!font) return nullptr;
    const int logical = font->logfont.lfHeight;
    // device_length_y drops the sign, so it is put back: in a LOGFONT a negative height asks for a
    // character height and a positive one for a cell height. Zero stays zero, the request for a
    // default size, and any other height keeps at least one pixel so that scaling cannot turn it
    // into that request. With a window extent of 100 and a viewport extent of 200, -12 becomes
    // -24.
    const int device = logical == 0 ? 0 : (logical < 0 ? -1 : 1) * std::max(1, device_length_y(dc, logical));
    if (font->logfont.lfWidth == 0) return &font_face(font->logfont, device);
    LOGFONT mapped = font->logfont;
    // The floor of 1 keeps a narrow width from rounding to 0, which would mean the face's natural
    // width.
    mapped.lfWidth = static_cast<int16_t>(std::max(1, device_length_x(dc, std::abs(mapped.lfWidth))));
    return &font_face(mapped, device);
}

// Blends coverage of a glyph in colour onto the canvas, clipped. Returns the box of the
// pixels it changed: a readout drawn again over itself (the date, each minute) is no damage.
Rect draw_glyph(const Canvas& canvas, const Rect& clip, const Glyph& g, int x, int y, uint32_t color) {
    const Rect box = Rect::from_size(x, y, g.width, g.height);
    const Rect visible = box.intersect(clip);
    if (visible.empty()) return {};
    const uint32_t cr = (color >> 16) & 0xFF;
    const uint32_t cg = (color >> 8) & 0xFF;
    const uint32_t cb = color & 0xFF;
    Rect changed;
    for (int py = visible.top; py < visible.bottom; ++py) {
        uint32_t* row = canvas.row(py);
        // The pointer is shifted back by x so that cover can be indexed by surface column:
        // cover[px] is the glyph's column px - x. Only columns inside visible are read, which
        // keeps the index within the glyph's row.
        const uint8_t* cover = g.coverage.data() + static_cast<size_t>(py - y) * static_cast<size_t>(g.width) - x;
        // first > last stands for a row with no changed pixel, tested after the inner loop.
        int first = visible.right;
        int last = visible.left - 1;
        for (int px = visible.left; px < visible.right; ++px) {
            const uint32_t a = cover[px];
            if (a == 0) continue;
            uint32_t value = color;
            if (a != 255) {
                const uint32_t d = row[px];
                const uint32_t na = 255 - a;
                // Adding 127 before dividing by 255 rounds to nearest. Black at coverage 128 over
                // a channel of 255 gives (255 * 127 + 127) / 255 = 127. The sum is at most 255 *
                // 255 + 127, so a channel stays within 255 and cannot spill into its neighbour
                // when packed.
                const uint32_t r = (((d >> 16) & 0xFF) * na + cr * a + 127) / 255;
                const uint32_t gg = (((d >> 8) & 0xFF) * na + cg * a + 127) / 255;
                const uint32_t b = ((d & 0xFF) * na + cb * a + 127) / 255;
                value = (r << 16) | (gg << 8) | b;
            }
            if (row[px] == value) continue;
            row[px] = value;
            first = std::min(first, px);
            last = px;
        }
        if (first <= last) changed = changed.unite({first, py, last + 1, py + 1});
    }
    return changed;
}

// Does no clipping of its own: callers must intersect rect with the clip first, or rows outside
// the canvas would be written.
void fill_solid(const Canvas& canvas, const Rect& rect, uint32_t pixel) {
    for (int y = rect.top; y < rect.bottom; ++y) std::fill(canvas.row(y) + rect.left, canvas.row(y) + rect.right, pixel);
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT* logfont) {
    // Any LOGFONT gives a font: what cannot be matched is drawn in the nearest face.
    if (!logfont) return nullptr;
    FontObject font{*logfont};
    // The caller's name may fill the whole array, so the copy is terminated here.
    font.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return HFONT(create_object(font));
}

// Measures the string, places its box by the alignment flags, then paints background, glyphs and
// lines in that order, and reports one rectangle of damage at the end. An empty string may come
// with a null pointer and still succeeds.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    DrawTarget target = draw_target(hdc);
    if (!target.dc || count < 0 || (count > 0 && !text)) return FALSE;
    DeviceContext& dc = *target.dc;
    FontFace* face = dc_font(dc);
    if (!face) return FALSE;
    const FontMetrics& m = face->metrics();
    const int width = face->text_width(text, count);
    const UINT align = dc.state.text_align;
    const bool update_cp = align & TA_UPDATECP;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts from the DC's current
    // position, which is in logical units just as they are.
    const Point reference = update_cp ? dc.state.current_position : Point{x, y};
    const Point at = to_surface(dc, reference.x, reference.y);

    // The text box: the union of the character cells, placed by the alignment.
    int left = at.x;
    // TA_CENTER contains the TA_RIGHT bit, so the full mask has to be compared first; otherwise
    // centred text would be taken for right-aligned. TA_BASELINE and TA_BOTTOM below overlap in
    // the same way.
    if ((align & TA_CENTER) == TA_CENTER) {
        left = at.x - width / 2;
    } else if (align & TA_RIGHT) {
        left = at.x - width;
    }
    int top = at.y;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top = at.y - m.ascent;
    } else if (align & TA_BOTTOM) {
        top = at.y - m.height;
    }
    const Rect box{left, top, left + width, top + m.height};
    // Glyphs and lines hang from the baseline whatever the vertical alignment was. For ascent 12
    // and height 15, TA_BOTTOM at y = 100 gives top 85 and baseline 97.
    const int baseline = top + m.ascent;
    Rect touched;
    // The background must go down before the glyphs, since their partly covered edges blend with
    // the pixels already there. The whole cell counts as touched, even where its colour did not
    // change.
    if (dc.state.bk_mode == OPAQUE) {
        const Rect cell = box.intersect(target.clip);
        fill_solid(target.canvas, cell, pixel_from_colorref(dc.state.bk_color));
        touched = cell;
    }
    const uint32_t color = pixel_from_colorref(dc.state.text_color);
    int pen_x = left;
    const std::string_view utf8(text, static_cast<size_t>(count));
    // The step is the decoded length, not one byte, as a character may take several bytes.
    for (size_t i = 0; i < utf8.size();) {
        const ::platform::text::Decoded d = ::platform::text::decode(utf8, i);
        const Glyph& g = face->glyph(d.code_point);
        // Clipped to the target, not to the text box, because a glyph may reach outside its cell;
        // its changed pixels are therefore united with the box.
        touched = touched.unite(draw_glyph(target.canvas, target.clip, g, pen_x + g.left, baseline - g.top, color));
        pen_x += g.advance;
        i += static_cast<size_t>(d.length);
    }
    if (m.underline && width > 0) {
        const Rect line = Rect{left, baseline + m.underline_offset, left + width,
                               baseline + m.underline_offset + m.underline_thickness}
                              .intersect(target.clip);
        fill_solid(target.canvas, line, color);
        touched = touched.unite(line);
    }
    if (m.strike_out && width > 0) {
        // The strike-out line sits above the baseline and borrows the underline's thickness.
        const Rect line = Rect{left, baseline - m.strike_offset, left + width,
                               baseline - m.strike_offset + m.underline_thickness}
                              .intersect(target.clip);
        fill_solid(target.canvas, line, color);
        touched = touched.unite(line);
    }
    target.touched(touched);

    if (update_cp) {
        // The width was measured in device pixels, while the current position is logical.
        const int advance = logical_length_x(dc, width);
        if ((align & TA_CENTER) == TA_CENTER) {
            // The centre stays where it was.
        } else if (align & TA_RIGHT) {
            // Right-aligned text moves the position back to its left edge, so that the next string
            // ends where this one began.
            dc.state.current_position.x -= advance;
        } else {
            dc.state.current_position.x += advance;
        }
    }
    return TRUE;
}

// Packs the logical width into the low word and the height into the high word: 70 by 16 gives
// 0x00100046. Each is cut to 16 bits, and 0 reports failure.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || count < 0 || (count > 0 && !text)) return 0;
    FontFace* face = dc_font(*dc);
    if (!face) return 0;
    const int width = logical_length_x(*dc, face->text_width(text, count));
    const int height = logical_length_y(*dc, face->metrics().height);
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
}

// Fills the structure from the face's device metrics, converted back to logical units; on failure
// tm is left untouched.
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !tm) return FALSE;
    FontFace* face = dc_font(*dc);
    if (!face) return FALSE;
    const FontMetrics& m = face->metrics();
    auto lx = [&](int v) { return static_cast<int16_t>(logical_length_x(*dc, v)); };
    auto ly = [&](int v) { return static_cast<int16_t>(logical_length_y(*dc, v)); };
    *tm = TEXTMETRIC{};
    tm->tmHeight = ly(m.height);
    tm->tmAscent = ly(m.ascent);
    // Derived from the rounded values so that ascent plus descent equals the height exactly. At
    // two device pixels per unit, height 16 and ascent 13 become 8 and 7, leaving 1, where a
    // descent of 3 converted alone would round to 2.
    tm->tmDescent = static_cast<int16_t>(tm->tmHeight - tm->tmAscent);
    tm->tmInternalLeading = ly(m.internal_leading);
    tm->tmExternalLeading = ly(m.external_leading);
    tm->tmAveCharWidth = lx(m.ave_char_width);
    tm->tmMaxCharWidth = lx(face->max_char_width());
    tm->tmWeight = static_cast<int16_t>(m.weight);
    tm->tmItalic = m.italic;
    tm->tmUnderlined = m.underline;
    tm->tmStruckOut = m.strike_out;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    // The low bit set means variable pitch, as Windows has it; 0x06 marks a TrueType device font.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixed_pitch ? 0 : 1) | 0x06 | (m.fixed_pitch ? FF_MODERN : FF_SWISS));
    tm->tmCharSet = ANSI_CHARSET;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}
