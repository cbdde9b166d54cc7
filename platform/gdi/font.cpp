#include "platform/gdi/font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <future>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gdi/fontconfig_library.h"
#include "platform/text/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace platform::gdi {

namespace {

constexpr int default_cell_height = 16;
constexpr int max_cell_height = 512;  // keeps a wild LOGFONT from rendering gigantic glyphs
constexpr size_t face_cache_size = 12;

size_t glyphs_rendered = 0;  // since the process started

struct FontRequest {
    std::string family;  // a fontconfig family
    int weight = FW_NORMAL;
    bool italic = false;
    bool system = false;  // the System font, which a narrowed sans face stands in for
    bool operator<(const FontRequest& o) const {
        return std::tie(family, weight, italic) < std::tie(o.family, o.weight, o.italic);
    }
};

struct FontFile {
    std::string path;
    int index = 0;
};

struct FaceKey {
    std::string path;
    int index = 0;
    int height = 0;  // device height as requested: sign kept
    int width = 0;   // average character width asked for, device pixels; 0: the face's own
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    bool operator==(const FaceKey&) const = default;
};

std::string lower(const char* s, size_t max) {
    std::string out;
    for (size_t i = 0; i < max && s[i]; ++i) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(s[i]))));
    return out;
}

// The Windows 3.1 face names programs ask for, as the families on this machine.
FontRequest request_for(const LOGFONT& lf) {
    FontRequest r;
    const std::string face = lower(lf.lfFaceName, LF_FACESIZE);
    r.weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    r.italic = lf.lfItalic != 0;
    if (face == "system") {
        r.family = "DejaVu Sans";
        r.weight = std::max(r.weight, static_cast<int>(FW_BOLD));  // the System font exists in bold only
        r.system = true;
    } else if (face == "terminal" || face == "fixedsys" || face == "courier" || face == "courier new") {
        r.family = "DejaVu Sans Mono";
    } else if (face == "tms rmn" || face == "ms serif" || face == "times new roman" || face == "times") {
        r.family = "DejaVu Serif";
    } else if (face.empty() || face == "helv" || face == "ms sans serif" || face == "arial" ||
               face == "helvetica" || face == "small fonts") {
        if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) {
            r.family = "DejaVu Sans Mono";
        } else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) {
            r.family = "DejaVu Serif";
        } else {
            r.family = "DejaVu Sans";
        }
    } else {
        r.family = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    }
    return r;
}

class GlyphlessFace final : public FontFace {
public:
    explicit GlyphlessFace(int height, const LOGFONT& lf) {
        metrics_.height = height;
        metrics_.ascent = height * 4 / 5;
        metrics_.descent = height - metrics_.ascent;
        metrics_.ave_char_width = std::max(1, height / 2);
        metrics_.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
        metrics_.italic = lf.lfItalic != 0;
        metrics_.underline = lf.lfUnderline != 0;
        metrics_.strike_out = lf.lfStrikeOut != 0;
        metrics_.strike_offset = metrics_.ascent / 3;
        empty_.advance = metrics_.ave_char_width;
    }
    const Glyph& glyph(uint32_t) override { return empty_; }

private:
    Glyph empty_;
};

// The average advance of the letters a to z, in font units; 0 when the face lacks them.
long lowercase_average_units(FT_Face face) {
    long sum = 0;
    for (char c = 'a'; c <= 'z'; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_NO_SCALE) != 0) return 0;
        sum += face->glyph->advance.x;
    }
    return sum / 26;
}

// A font file that FreeType reads with pread into buffers of its own, instead of the mapping
// FT_New_Face makes: every page of a mapping that is touched stays resident in the clock, and
// the kernel maps the pages around each one too, so a face drawing a few characters kept most
// of its file (half a megabyte each) resident. Read like this, only the tables FreeType keeps
// and the outline being loaded are in memory. Freed by FreeType, through close, with the face.
struct FileStream {
    FT_StreamRec stream{};
    int fd = -1;
};

unsigned long read_font_file(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    // A count of 0 is a seek: nonzero means the offset lies past the end.
    if (count == 0) return offset > stream->size ? 1 : 0;
    const int fd = static_cast<FileStream*>(stream->descriptor.pointer)->fd;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

void close_font_file(FT_Stream stream) {
    auto* file = static_cast<FileStream*>(stream->descriptor.pointer);
    close(file->fd);
    delete file;
}

// The face of a font file read through a FileStream, or an error.
FT_Error open_streamed_face(FT_Library library, const std::string& path, int index, FT_Face* face) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FT_Err_Cannot_Open_Resource;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return FT_Err_Cannot_Open_Resource;
    }
    auto* file = new FileStream;
    file->fd = fd;
    file->stream.size = static_cast<unsigned long>(st.st_size);
    file->stream.descriptor.pointer = file;
    file->stream.read = read_font_file;
    file->stream.close = close_font_file;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &file->stream;
    return FT_Open_Face(library, &args, index, face);  // closes the stream when it fails
}

// A face of the machine's fonts that has the character, null when none has it.
FT_Face fallback_face(uint32_t code_point);

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(FT_Face face, const LOGFONT& lf, int device_height) : face_(face) {
        const FT_Long upem = face->units_per_EM ? face->units_per_EM : 2048;
        long ascender = face->ascender;
        long descender = -face->descender;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
        }
        if (ascender + descender <= 0) {
            ascender = upem * 4 / 5;
            descender = upem - ascender;
        }
        const double cell_units = static_cast<double>(ascender + descender);
        // Positive heights ask for the cell, negative ones for the character (em) height.
        double em;
        int cell;
        if (device_height > 0) {
            cell = device_height;
            em = cell * static_cast<double>(upem) / cell_units;
        } else {
            em = -device_height;
            cell = std::max(1, static_cast<int>(std::lround(cell_units * em / upem)));
        }
        scale_ = em / upem;
        em_26_6_ = std::max<FT_F26Dot6>(64, std::lround(em * 64));
        // A width asks for that average width of the small letters: the glyphs are narrowed or
        // widened to it.
        const long average_units = lf.lfWidth > 0 ? lowercase_average_units(face) : 0;
        const double em_x = lf.lfWidth > 0 && average_units > 0 ? lf.lfWidth * static_cast<double>(upem) / average_units : em;
        em_x_26_6_ = std::max<FT_F26Dot6>(64, std::lround(em_x * 64));
        FT_Set_Char_Size(face_, em_x_26_6_, em_26_6_, 72, 72);

        const int want_weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
        embolden_ = want_weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        oblique_ = lf.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);

        FontMetrics& m = metrics_;
        m.height = cell;
        m.ascent = std::min(cell, static_cast<int>(std::lround(ascender * scale_)));
        m.descent = cell - m.ascent;
        m.internal_leading = std::max(0, cell - static_cast<int>(std::lround(em)));
        if (hhea) {
            const long hhea_height = hhea->Ascender - hhea->Descender;
            const long gap = hhea->Line_Gap - ((ascender + descender) - hhea_height);
            m.external_leading = std::max(0, static_cast<int>(std::lround(gap * scale_)));
        }
        m.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) || embolden_ ? std::max(want_weight, 700) : want_weight;
        m.italic = lf.lfItalic != 0;
        m.underline = lf.lfUnderline != 0;
        m.strike_out = lf.lfStrikeOut != 0;
        m.fixed_pitch = FT_IS_FIXED_WIDTH(face);
        m.underline_thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale_)));
        m.underline_offset = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale_)) -
                                             m.underline_thickness / 2);
        m.underline_offset = std::min(m.underline_offset, std::max(0, m.descent - m.underline_thickness));
        m.strike_offset = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0
                              ? static_cast<int>(std::lround(os2->yStrikeoutPosition * scale_))
                              : m.ascent / 3;
        if (lf.lfWidth > 0 && average_units > 0) {
            m.ave_char_width = lf.lfWidth;
        } else if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
            m.ave_char_width = std::max(1, static_cast<int>(std::lround(os2->xAvgCharWidth * scale_)));
        } else {
            m.ave_char_width = std::max(1, glyph('x').advance);
        }
    }
    ~FreeTypeFace() override { FT_Done_Face(face_); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    const Glyph& glyph(uint32_t c) override {
        std::unique_ptr<Glyph>& slot = c < glyphs_.size() ? glyphs_[c] : others_[c];
        if (!slot) slot = std::make_unique<Glyph>(render(c));
        return *slot;
    }

private:
    Glyph render(uint32_t c) {
        ++glyphs_rendered;
        Glyph g;
        FT_Face face = face_;
        FT_UInt index = FT_Get_Char_Index(face_, c);
        if (index == 0 && c >= 0x80) {
            // Another face on the machine that has the character, at the same em size.
            if (FT_Face other = fallback_face(c)) {
                face = other;
                index = FT_Get_Char_Index(face, c);
                FT_Set_Char_Size(face, em_x_26_6_, em_26_6_, 72, 72);
            }
        }
        // Hinted for a two-level raster, so that stems land on whole pixels.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) {
            g.advance = metrics_.ave_char_width;
            return g;
        }
        FT_GlyphSlot slot = face->glyph;
        if (embolden_) FT_GlyphSlot_Embolden(slot);
        if (oblique_) FT_GlyphSlot_Oblique(slot);
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (c < 0x20) return g;  // control characters take space but show nothing
        // Two levels, no blending: text drawn twice over itself gives the same pixels.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
            for (int x = 0; x < g.width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
        return g;
    }

    FT_Face face_;
    double scale_ = 1;
    bool embolden_ = false;
    bool oblique_ = false;
    // Pointers, so that a face holds only the glyphs it has drawn (a table of the glyphs
    // themselves took 14 KB a face).
    std::array<std::unique_ptr<Glyph>, 256> glyphs_;
    std::unordered_map<uint32_t, std::unique_ptr<Glyph>> others_;
    FT_F26Dot6 em_26_6_ = 64;
    FT_F26Dot6 em_x_26_6_ = 64;
};

// The font configuration being loaded ahead of the first text, if prepare_fonts() started it.
std::future<FcConfig*>& preloaded_config() {
    static std::future<FcConfig*> config;
    return config;
}

// The font configuration, read once for the process at its first use (or taken from
// prepare_fonts()), so that a fresh runtime need not read it again; null when it cannot be
// read. It is destroyed at exit: what a live one holds would look like a leak to a checker.
struct ProcessFontConfig {
    FcConfig* config = nullptr;
    bool tried = false;
    ~ProcessFontConfig() {
        if (config) fontconfig()->ConfigDestroy(config);
    }
};

FcConfig* font_config() {
    static ProcessFontConfig loaded;
    if (!loaded.tried) {
        loaded.tried = true;
        std::future<FcConfig*>& preloaded = preloaded_config();
        if (const FontconfigLibrary* fc = fontconfig()) {
            loaded.config = preloaded.valid() ? preloaded.get() : fc->InitLoadConfigAndFonts();
        }
    }
    return loaded.config;
}

// The default families' files where Debian puts them. Opening them directly spares the start
// the font configuration (its files, caches and a few hundred kilobytes of heap); it is read
// only when another family or a character these faces lack is asked for. The weights are
// those where the configuration's match is these same files; lighter ones ask it.
constexpr const char* dejavu_dir = "/usr/share/fonts/truetype/dejavu/";
constexpr int direct_min_weight = 400;
constexpr int direct_bold_weight = 550;
constexpr int direct_max_weight = 1000;
struct DirectFamily {
    const char* family;
    const char* files[4];  // regular, bold, slanted, bold slanted
};
constexpr DirectFamily direct_families[] = {
    {"DejaVu Sans", {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"}},
    {"DejaVu Sans Mono", {"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-Oblique", "DejaVuSansMono-BoldOblique"}},
    {"DejaVu Serif", {"DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif-BoldItalic"}},
};

std::optional<FontFile> direct_file(const FontRequest& request) {
    if (request.weight < direct_min_weight || request.weight > direct_max_weight) return std::nullopt;
    for (const DirectFamily& d : direct_families) {
        if (request.family != d.family) continue;
        const int variant = (request.weight >= direct_bold_weight ? 1 : 0) + (request.italic ? 2 : 0);
        std::string path = std::string(dejavu_dir) + d.files[variant] + ".ttf";
        if (access(path.c_str(), R_OK) != 0) return std::nullopt;
        return FontFile{std::move(path), 0};
    }
    return std::nullopt;
}

}  // namespace

class FontEngine {
public:
    FontEngine() {
        ft_ok_ = FT_Init_FreeType(&library_) == 0;
    }
    ~FontEngine() {
        faces_.clear();
        for (auto& [path, face] : fallbacks_) {
            if (face) FT_Done_Face(face);
        }
        if (ft_ok_) FT_Done_FreeType(library_);
        if (preloaded_config().valid()) font_config();  // the loading thread ends before the engine
    }
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    FontFace& face(const LOGFONT& lf, int device_height) {
        int height = device_height == 0 ? default_cell_height : device_height;
        height = std::clamp(height, -max_cell_height, max_cell_height);
        const FontRequest request = request_for(lf);
        std::optional<FontFile> file = find_file(request);
        LOGFONT effective = lf;
        effective.lfWeight = static_cast<int16_t>(request.weight);
        // The System font's letters average 7 pixels in its 16-pixel cell, and dialog templates
        // are laid out for that; the sans face standing in for it is narrowed to match.
        if (effective.lfWidth <= 0) effective.lfWidth = request.system ? std::max(1, (std::abs(height) * 7 + 8) / 16) : 0;
        FaceKey key{file ? file->path : std::string(), file ? file->index : 0, height, effective.lfWidth,
                    request.weight, request.italic, lf.lfUnderline != 0, lf.lfStrikeOut != 0};
        for (auto it = faces_.begin(); it != faces_.end(); ++it) {
            if (it->first == key) {
                faces_.splice(faces_.begin(), faces_, it);  // most recently used first
                return *faces_.front().second;
            }
        }
        std::unique_ptr<FontFace> made = open(file, effective, height);
        if (!made && file) {
            // The file would not load: the configuration's match, then the default face's.
            std::optional<FontFile> matched = configured_file(request);
            if (matched && matched->path != file->path) made = open(matched, effective, height);
            if (!made) made = open(configured_file(FontRequest{"DejaVu Sans", request.weight, request.italic}), effective, height);
        }
        if (!made) made = std::make_unique<GlyphlessFace>(std::abs(height), effective);
        faces_.emplace_front(key, std::move(made));
        if (faces_.size() > face_cache_size) faces_.pop_back();
        return *faces_.front().second;
    }

    size_t cached() const { return faces_.size(); }

    std::string file_for(const LOGFONT& lf) {
        const std::optional<FontFile> file = find_file(request_for(lf));
        return file ? file->path : std::string();
    }

    FT_Face fallback(uint32_t cp) {
        if (!ft_ok_ || !font_config()) return nullptr;
        if (auto it = fallback_of_.find(cp); it != fallback_of_.end()) return it->second;
        const FontconfigLibrary* fc = fontconfig();
        FT_Face found = nullptr;
        FcPattern* pattern = fc->PatternCreate();
        FcCharSet* chars = fc->CharSetCreate();
        fc->CharSetAddChar(chars, cp);
        fc->PatternAddCharSet(pattern, FC_CHARSET, chars);
        fc->CharSetDestroy(chars);  // the pattern holds its own reference
        if (std::optional<FontFile> file = best_match(pattern)) {
            const std::string key = file->path + ":" + std::to_string(file->index);
            auto it = fallbacks_.find(key);
            if (it == fallbacks_.end()) it = fallbacks_.emplace(key, open_scalable(*file)).first;
            if (it->second && FT_Get_Char_Index(it->second, cp) != 0) found = it->second;
        }
        fallback_of_[cp] = found;
        return found;
    }

private:
    std::unique_ptr<FontFace> open(const std::optional<FontFile>& file, const LOGFONT& lf, int height) {
        if (!file || !ft_ok_) return nullptr;
        FT_Face face = open_scalable(*file);
        if (!face) return nullptr;
        return std::make_unique<FreeTypeFace>(face, lf, height);
    }

    // A scalable face of the file with a Unicode map, or null.
    FT_Face open_scalable(const FontFile& file) {
        FT_Face face = nullptr;
        if (open_streamed_face(library_, file.path, file.index, &face) != 0) return nullptr;
        if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    // The scalable font file that best matches a pattern, which this destroys. Only called
    // with the configuration read.
    std::optional<FontFile> best_match(FcPattern* pattern) {
        std::optional<FontFile> found;
        FcConfig* config = font_config();
        const FontconfigLibrary* fc = fontconfig();
        fc->PatternAddBool(pattern, FC_SCALABLE, FcTrue);
        fc->ConfigSubstitute(config, pattern, FcMatchPattern);
        fc->DefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc->FontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            int index = 0;
            if (fc->PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                fc->PatternGetInteger(match, FC_INDEX, 0, &index);
                found = FontFile{reinterpret_cast<const char*>(path), index};
            }
            fc->PatternDestroy(match);
        }
        fc->PatternDestroy(pattern);
        return found;
    }

    std::optional<FontFile> find_file(const FontRequest& request) {
        if (auto it = files_.find(request); it != files_.end()) return it->second;
        std::optional<FontFile> found = direct_file(request);
        if (!found) found = configured_file(request);
        files_[request] = found;
        return found;
    }

    std::optional<FontFile> configured_file(const FontRequest& request) {
        if (!font_config()) return std::nullopt;
        const FontconfigLibrary* fc = fontconfig();
        FcPattern* pattern = fc->PatternCreate();
        fc->PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
        fc->PatternAddInteger(pattern, FC_WEIGHT, fc->WeightFromOpenType(request.weight));
        fc->PatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        return best_match(pattern);
    }

    FT_Library library_ = nullptr;
    bool ft_ok_ = false;
    std::map<FontRequest, std::optional<FontFile>> files_;
    std::list<std::pair<FaceKey, std::unique_ptr<FontFace>>> faces_;
    std::map<std::string, FT_Face> fallbacks_;            // by file and index, kept for the run
    std::unordered_map<uint32_t, FT_Face> fallback_of_;  // by character, null: none has it
};

void FontEngineDeleter::operator()(FontEngine* engine) const { delete engine; }

namespace {

// The running runtime's engine, made at the first text.
FontEngine& engine() {
    std::unique_ptr<FontEngine, FontEngineDeleter>& slot = font_engine_slot();
    if (!slot) slot.reset(new FontEngine);
    return *slot;
}

FT_Face fallback_face(uint32_t code_point) { return engine().fallback(code_point); }

}  // namespace

int FontFace::text_width(const char* text, int count) {
    const std::string_view s(text, static_cast<size_t>(std::max(0, count)));
    int width = 0;
    for (size_t i = 0; i < s.size();) {
        const ::platform::text::Decoded d = ::platform::text::decode(s, i);
        width += glyph(d.code_point).advance;
        i += static_cast<size_t>(d.length);
    }
    return width;
}

int FontFace::max_char_width() {
    if (max_char_width_ < 0) {
        max_char_width_ = 0;
        for (int c = 0x20; c <= 0xFF; ++c) {
            max_char_width_ = std::max(max_char_width_, glyph(::platform::text::cp1252_to_unicode(static_cast<unsigned char>(c))).advance);
        }
    }
    return max_char_width_;
}

FontFace& font_face(const LOGFONT& logfont, int device_height) { return engine().face(logfont, device_height); }

void prepare_fonts() {
    // The default faces found directly need no configuration at start.
    if (direct_file(FontRequest{"DejaVu Sans", FW_BOLD, false})) return;
    std::future<FcConfig*>& preloaded = preloaded_config();
    const FontconfigLibrary* fc = fontconfig();
    if (fc && !preloaded.valid()) preloaded = std::async(std::launch::async, [fc] { return fc->InitLoadConfigAndFonts(); });
}

std::string face_file(const LOGFONT& logfont) { return engine().file_for(logfont); }

size_t cached_face_count() { return engine().cached(); }

size_t rendered_glyph_count() { return glyphs_rendered; }

}  // namespace platform::gdi
