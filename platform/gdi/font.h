// Faces for LOGFONTs: the default families opened from their usual files, others found with
// fontconfig, drawn with FreeType, cached so that drawing the same text again costs no glyph
// rendering.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win16/gdi.h"

namespace platform::gdi {

// One rendered character: coverage rows of 0 or 255 (two-level glyphs), placed relative to
// the pen position on the baseline (left: pixels right of the pen; top: pixels above the baseline).
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;  // whole pixels, so that text widths add up exactly
    std::vector<uint8_t> coverage;
};

// Device pixels.
struct FontMetrics {
    int height = 0;  // the cell: ascent + descent
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int ave_char_width = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    bool fixed_pitch = false;
    int underline_offset = 0;  // top of the underline, pixels below the baseline
    int underline_thickness = 1;
    int strike_offset = 0;     // top of the strike-out line, pixels above the baseline
};

class FontFace {
public:
    virtual ~FontFace() = default;
    const FontMetrics& metrics() const { return metrics_; }
    // A Unicode character; faces without it draw it from a face that has it.
    virtual const Glyph& glyph(uint32_t code_point) = 0;
    // The width of UTF-8 text (stray bytes count as code page 1252).
    int text_width(const char* text, int count);
    int max_char_width();

protected:
    FontMetrics metrics_;
    int max_char_width_ = -1;
};

// The face for logfont at a device height (the LOGFONT height mapped to device pixels:
// positive = cell height, negative = character height, 0 = the default size). Never fails:
// a font that cannot be found or loaded becomes the default face, and without any font
// file a face that draws nothing. The reference stays valid until the next call.
FontFace& font_face(const LOGFONT& logfont, int device_height);

// Starts reading the font configuration on a thread of its own, so that it is ready (or
// nearly) when the first text is drawn; the first text waits for what is left.
void prepare_fonts();

// The font file the face for logfont comes from; empty when there is none.
std::string face_file(const LOGFONT& logfont);

// Faces currently cached; they are bounded, and freed when the runtime stops.
size_t cached_face_count();

// Glyphs rendered since the process started: each brings the font engine's code back in.
size_t rendered_glyph_count();

// The faces of the running runtime, which owns them (the font configuration is read once per process).
class FontEngine;
struct FontEngineDeleter {
    void operator()(FontEngine* engine) const;
};
std::unique_ptr<FontEngine, FontEngineDeleter>& font_engine_slot();

}  // namespace platform::gdi
