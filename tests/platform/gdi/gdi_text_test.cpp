// Text: fonts by LOGFONT, metrics and extents, alignment, background modes.
#include <cstring>
#include <string>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/win16.h"
#include "tests/support/golden.h"

using namespace platform;
using namespace platform::gdi;
using testing_support::matches_golden;

namespace {

// Draws text through a DC onto a white surface in memory, then checks metrics, extents, pixels and
// damage. The fixture makes a new surface and DC for each test. Fonts go through use_font, and
// from then on metrics, width_of and TextOut work with the font selected last. Drawing leaves its
// traces in surface.pixels, which at, painted and painted_since examine, and in surface.dirty,
// which records the damage. The test of the default font files uses no DC and compares face_file
// with fontconfig's own matches.
constexpr uint32_t white = 0xFFFFFF;

// A positive height asks for the whole cell, a negative one for the character height, and 0 for a
// default size. Slant, underline, width and family have no parameter here, so a test that needs
// them assigns them to the result.
LOGFONT logfont(int height, int weight = FW_NORMAL, const char* face = "") {
    LOGFONT lf;
    lf.lfHeight = static_cast<int16_t>(height);
    lf.lfWeight = static_cast<int16_t>(weight);
    // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut; a shorter one is padded
    // with zeros.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::use_private_environment();
        surface.resize(160, 100, white);
        // Comes after the resize so that dirty holds nothing but the damage of the test's own
        // drawing; a test below reads its first rectangle.
        surface.dirty.clear();
        hdc = create_window_dc(&surface, {0, 0}, surface.bounds());
    }
    // The order matters: the stock font goes back into the DC first, so that none of the test's
    // fonts is still selected when it is deleted.
    void TearDown() override {
        SelectObject(hdc, HFONT(GetStockObject(SYSTEM_FONT)));
        delete_dc(hdc);
        for (HFONT f : fonts) DeleteObject(f);
    }
    // The previous font is deselected but stays alive, since fonts keeps each handle until
    // TearDown. Tests can therefore call this repeatedly without deleting anything.
    HFONT use_font(const LOGFONT& lf) {
        fonts.push_back(CreateFontIndirect(&lf));
        SelectObject(hdc, fonts.back());
        return fonts.back();
    }
    TEXTMETRIC metrics() {
        TEXTMETRIC tm;
        EXPECT_TRUE(GetTextMetrics(hdc, &tm));
        return tm;
    }
    // The extent packs the width in the low word and the height in the high word. The count passed
    // is strlen, so it is bytes, not characters.
    int width_of(const char* s) { return LOWORD(GetTextExtent(hdc, s, static_cast<int>(std::strlen(s)))); }
    // Pixels lie row by row: at(2, 1) reads index 1 * 160 + 2 = 162. The point must lie inside the
    // surface.
    uint32_t at(int x, int y) const { return surface.pixels[static_cast<size_t>(y * surface.width + x)]; }
    Rect painted() const { return testing_support::painted_bounds(surface); }
    // The box of the pixels that differ from before.
    Rect painted_since(const std::vector<uint32_t>& before) const {
        Rect box;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                // The same index serves both pictures, so before must be a copy taken at the
                // surface's present size.
                const size_t i = static_cast<size_t>(y * surface.width + x);
                if (surface.pixels[i] != before[i]) box = box.unite(Rect{x, y, x + 1, y + 1});
            }
        }
        return box;
    }
    Surface surface;
    HDC hdc;
    std::vector<HFONT> fonts;
};

TEST_F(Text, HeightSelectsTheCellOrTheCharacterHeight) {
    struct Case { const char* name; LOGFONT lf; };
    const Case cases[] = {{"cell 24", logfont(24)},   {"cell 11 bold", logfont(11, FW_BOLD)},
                          {"character 30", logfont(-30)}, {"cell 120", logfont(120, FW_MEDIUM)},
                          {"default size", logfont(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_font(c.lf);
        const TEXTMETRIC tm = metrics();
        if (c.lf.lfHeight > 0) {
            EXPECT_EQ(tm.tmHeight, c.lf.lfHeight);
        } else if (c.lf.lfHeight < 0) {
            // The cell height includes the internal leading, so that is taken off first. For -30
            // the rest must be 29 to 31, which leaves one pixel for rounding.
            EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -c.lf.lfHeight, 1);
        } else {
            EXPECT_GT(tm.tmHeight, 8);
        }
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_GT(tm.tmDescent, 0);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_EQ(HIWORD(GetTextExtent(hdc, "Hg", 2)), tm.tmHeight);
        // Widths add up: no kerning, whole-pixel advances.
        EXPECT_EQ(width_of("12:45"), width_of("12") + width_of(":") + width_of("45"));
        // Compares two yes-or-no answers: the bold request must report bold, and the normal and
        // medium ones must not.
        EXPECT_EQ(c.lf.lfWeight >= FW_BOLD, tm.tmWeight >= FW_BOLD);
    }
}

TEST_F(Text, SystemFontIsABoldSixteenPixelCell) {
    // No font has been selected yet, so this measures the one a new DC starts with.
    const TEXTMETRIC tm = metrics();
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_GE(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    use_font(logfont(0, FW_NORMAL, "System"));  // the dialog font name maps to the same face
    EXPECT_EQ(metrics().tmHeight, 16);
    EXPECT_GE(metrics().tmWeight, FW_BOLD);
    EXPECT_EQ(metrics().tmAveCharWidth, 7);
}

// Dialog templates give their labels boxes sized for the System font's narrow letters.
TEST_F(Text, SystemFontLabelsFitTheBoxesTemplatesGiveThem) {
    const struct {
        const char* label;
        int box;  // pixels: dialog units x 2
    } cases[] = {{"year", 32}, {"hour", 32}, {"mon", 28}, {"date", 30}, {"min", 24}, {"sec", 26}};
    // Also measured with the DC's initial font. A label may fill its box exactly, and each one
    // that is too wide is reported by name.
    for (const auto& c : cases) EXPECT_LE(width_of(c.label), c.box) << c.label;
}

TEST_F(Text, AWidthNarrowsTheLettersOfAnyFace) {
    LOGFONT lf = logfont(20, FW_NORMAL, "Helv");
    use_font(lf);
    // Taken before lfWidth is set, as the yardstick for the narrowed letters below.
    const int natural = width_of("mmmm");
    lf.lfWidth = 5;
    use_font(lf);
    EXPECT_EQ(metrics().tmAveCharWidth, 5);
    EXPECT_EQ(metrics().tmHeight, 20) << "the height stays";
    EXPECT_LT(width_of("mmmm"), natural);
}

TEST_F(Text, AlignmentsAndBackgroundModesMatchTheGolden) {
    use_font(logfont(18));
    // Draws a red cross seven pixels wide and high, centred on the reference point. It is called
    // after TextOut so that the cross lies over the text and the golden shows how each alignment
    // places the text around its point.
    auto mark = [&](int x, int y) {
        for (int d = -3; d <= 3; ++d) {
            SetPixel(hdc, x + d, y, RGB(255, 0, 0));
            SetPixel(hdc, x, y + d, RGB(255, 0, 0));
        }
    };
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    TextOut(hdc, 6, 4, "Left top", 8);
    mark(6, 4);
    SetTextAlign(hdc, TA_RIGHT | TA_BOTTOM);
    TextOut(hdc, 154, 44, "Right bottom", 12);
    mark(154, 44);
    SetTextAlign(hdc, TA_CENTER | TA_BASELINE);
    SetTextColor(hdc, RGB(0, 0, 160));
    // With TA_BASELINE, y = 64 is the line the letters stand on, so descenders would go below the
    // cross.
    TextOut(hdc, 80, 64, "Centre base", 11);
    mark(80, 64);
    SetBkMode(hdc, OPAQUE);
    SetBkColor(hdc, RGB(255, 255, 0));
    SetTextColor(hdc, RGB(0, 0, 0));
    SetTextAlign(hdc, TA_CENTER | TA_TOP);
    SelectObject(hdc, HFONT(GetStockObject(SYSTEM_FONT)));
    TextOut(hdc, 80, 76, "12:45 Opaque", 12);
    EXPECT_TRUE(matches_golden(surface.canvas(), "gdi_text_alignment"));
}

TEST_F(Text, OpaqueFillsExactlyTheTextBoxAndTransparentOnlyInks) {
    use_font(logfont(20));
    const int width = width_of("Wm.");
    const int height = metrics().tmHeight;
    SetBkColor(hdc, RGB(0, 255, 0));
    SetTextAlign(hdc, TA_RIGHT | TA_BOTTOM);
    TextOut(hdc, 100, 60, "Wm.", 3);
    // No background mode has been set, so this relies on a new DC being opaque. The point (100,
    // 60) is the right bottom corner and rectangles exclude that edge: with a height of 20 the
    // fill covers rows 40 to 59.
    EXPECT_EQ(painted(), (Rect{100 - width, 60 - height, 100, 60}));
    EXPECT_EQ(at(100 - width, 60 - height), 0x00FF00u);
    EXPECT_EQ(surface.dirty.rects().at(0), (Rect{100 - width, 60 - height, 100, 60}));

    // Wipes the pixels directly rather than through the DC, so that painted sees just the
    // transparent drawing that follows.
    std::fill(surface.pixels.begin(), surface.pixels.end(), white);
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, 100, 60, "Wm.", 3);
    const Rect ink = painted();
    EXPECT_FALSE(ink.empty());
    // An intersection equal to the ink itself means that no ink lies outside the text box.
    EXPECT_EQ(ink.intersect(Rect{100 - width, 60 - height, 100, 60}), ink);
    EXPECT_EQ(at(100 - width, 60 - height), white);
}

// Two-level glyphs: a pixel is either left alone or takes the text colour, so drawing the
// same text again over itself changes nothing (the clock redraws its readouts that way).
TEST_F(Text, GlyphsAreTwoLevelSoTextDrawnTwiceIsTextDrawnOnce) {
    struct Case { const char* name; LOGFONT lf; };
    LOGFONT italic = logfont(31, FW_MEDIUM);
    italic.lfItalic = 1;
    const Case cases[] = {{"readout medium", logfont(25, FW_MEDIUM)}, {"readout bold", logfont(60, FW_BOLD)},
                          {"italic", italic}, {"small", logfont(9)}, {"system", logfont(0, FW_NORMAL, "System")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_font(c.lf);
        // A background of many colours, so that any blending would show.
        for (int y = 0; y < surface.height; ++y) {
            // Every step in x or y changes all three channels: pixel (1, 0) is 0x010203, (0, 1) is
            // 0x030201. The mask keeps the result within 24 bits.
            for (int x = 0; x < surface.width; ++x) surface.pixels[static_cast<size_t>(y * surface.width + x)] = static_cast<uint32_t>(x * 0x010203 + y * 0x030201) & 0xFFFFFF;
        }
        const std::vector<uint32_t> background = surface.pixels;
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(128, 0, 0));
        SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
        TextOut(hdc, 80, 90, " 11/17/94 Thu ", 14);
        const std::vector<uint32_t> once = surface.pixels;
        // Forgets the damage of the first drawing, so that the check for an empty list speaks of
        // the second alone.
        surface.dirty.clear();
        TextOut(hdc, 80, 90, " 11/17/94 Thu ", 14);
        EXPECT_EQ(surface.pixels, once);
        EXPECT_TRUE(surface.dirty.empty()) << "the screen shows it already";
        // One digit differs, and in transparent mode the old 4 is not erased. The pixels that
        // change are therefore those the 5 inks and the 4 did not.
        TextOut(hdc, 80, 90, " 11/17/95 Thu ", 14);
        const Rect inked_anew = painted_since(once);
        ASSERT_FALSE(surface.dirty.empty());
        // The first damage rectangle may be larger than the new ink but must contain all of it.
        EXPECT_EQ(surface.dirty.rects().front().intersect(inked_anew), inked_anew) << "a new digit is damage";
        int inked = 0;
        for (size_t i = 0; i < once.size(); ++i) {
            if (once[i] == background[i]) continue;
            ++inked;
            // RGB(128, 0, 0) reads 0x800000 in the surface, with red in the high byte. A blended
            // edge would give some other value and fail here.
            ASSERT_EQ(once[i], 0x800000u) << "pixel " << i % surface.width << "," << i / surface.width;
        }
        // Keeps the loop above from passing merely because nothing was drawn.
        EXPECT_GT(inked, 20);
    }
}

TEST_F(Text, UpdateCpDrawsAtTheCurrentPositionAndMovesItAlong) {
    use_font(logfont(16));
    SetTextAlign(hdc, TA_UPDATECP);
    MoveTo(hdc, 10, 20);
    // With TA_UPDATECP the coordinates passed are ignored. 90, 90 lies far from the current
    // position, so text drawn there would break the bounds checked below.
    TextOut(hdc, 90, 90, "ab", 2);
    TextOut(hdc, 90, 90, "c", 1);
    // Each call moves the position right by its text's width, so the second text starts where the
    // first ended; y stays at 20.
    EXPECT_EQ(LOWORD(GetCurrentPosition(hdc)), 10 + width_of("ab") + width_of("c"));
    EXPECT_EQ(HIWORD(GetCurrentPosition(hdc)), 20);
    EXPECT_LT(painted().right, 10 + width_of("abc") + 2);
    EXPECT_GE(painted().top, 20);
}

TEST_F(Text, UnderlineRunsAcrossTheTextBelowTheBaseline) {
    LOGFONT lf = logfont(24);
    lf.lfUnderline = 1;
    use_font(lf);
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_BASELINE);
    // Hyphens and a space leave no ink at or below the baseline, so a row that is black across the
    // whole width can come only from the underline.
    TextOut(hdc, 10, 40, "- -", 3);
    const int width = width_of("- -");
    int underline_row = -1;
    // Searches the descent from the baseline row down and stops at the first full row. If there is
    // none, underline_row stays -1 and the check after the loop fails.
    for (int y = 40; y < 40 + metrics().tmDescent && underline_row < 0; ++y) {
        bool full = true;
        for (int x = 10; x < 10 + width; ++x) full = full && at(x, y) == 0;
        if (full) underline_row = y;
    }
    // Strictly greater: a line on the baseline row itself, 40, does not pass.
    EXPECT_GT(underline_row, 40);
}

TEST_F(Text, AnUnknownFaceStillGivesAUsableFont) {
    use_font(logfont(22, FW_BOLD, "No Such Face 3.1"));
    EXPECT_EQ(metrics().tmHeight, 22);
    SetBkMode(hdc, TRANSPARENT);
    EXPECT_TRUE(TextOut(hdc, 5, 5, "Horo", 4));
    EXPECT_FALSE(painted().empty());
    // A null text with a positive count and a negative count are both refused with a false result.
    EXPECT_FALSE(TextOut(hdc, 5, 5, nullptr, 3));
    EXPECT_FALSE(TextOut(hdc, 5, 5, "x", -1));
}

// The default faces opened straight from their files are the very files the font
// configuration would have matched, at every weight and slant they are opened for.
TEST(FontFiles, DefaultFacesAreTheFilesTheConfigurationMatches) {
    testing_support::use_private_environment();
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    // Asks fontconfig for the file it would choose. The configuration's rules and then the
    // defaults must be filled into the pattern before the match. Without a match the path stays
    // empty.
    auto matched = [config](const char* family, int weight, bool italic) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        // LOGFONT weights run on the OpenType scale, where 400 is normal; fontconfig has a scale
        // of its own, so the weight is converted.
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        std::string path;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            // The file string belongs to match, so it is copied into path before that pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return path;
    };
    struct Case {
        const char* face;
        BYTE pitch_and_family;
        const char* family;
    };
    // The family bits can outweigh the name, as Helv with FF_ROMAN gives the serif face. With no
    // family bits the name decides, as for Courier and Tms Rmn.
    const Case cases[] = {
        {"", 0, "DejaVu Sans"},
        {"Helv", 0, "DejaVu Sans"},
        {"Helv", FF_ROMAN, "DejaVu Serif"},
        {"Courier", 0, "DejaVu Sans Mono"},
        {"Tms Rmn", 0, "DejaVu Serif"},
        {"DejaVu Sans", 0, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        for (int weight : {100, 300, 400, 500, 549, 550, 600, 700, 900}) {
            for (bool italic : {false, true}) {
                LOGFONT lf = logfont(16, weight, c.face);
                lf.lfPitchAndFamily = c.pitch_and_family;
                lf.lfItalic = italic;
                EXPECT_EQ(face_file(lf), matched(c.family, weight, italic))
                    << c.face << " weight " << weight << (italic ? " italic" : "");
            }
        }
    }
    FcConfigDestroy(config);
}

// The clock makes, uses and deletes its readout font every minute: that must leave no
// object and no growing cache behind.
TEST_F(Text, MakingAndDeletingFontsLeavesNothingBehind) {
    const size_t before = live_object_count();
    for (int minute = 0; minute < 40; ++minute) {
        // Heights run from 12 to 31 and the weight alternates, so minute 20 repeats minute 0: 20
        // different fonts, each made twice. That is more than the 12 faces the cache may hold at
        // the end, so a cache that kept them all would fail.
        LOGFONT lf = logfont(12 + minute % 20, minute % 2 ? FW_BOLD : FW_MEDIUM);
        HFONT font = CreateFontIndirect(&lf);
        HFONT old = SelectObject(hdc, font);
        TextOut(hdc, 0, 0, "12:34", 5);
        // The font must leave the DC before it is deleted.
        SelectObject(hdc, old);
        EXPECT_TRUE(DeleteObject(font));
    }
    EXPECT_EQ(live_object_count(), before);
    EXPECT_LE(cached_face_count(), 12u);
}

// Text is UTF-8: a character measures and draws once whatever its length in bytes, a stray
// byte shows as its code page 1252 character, and characters the face lacks come from a
// face that has them.
TEST_F(Text, Utf8TextMeasuresByCharacterAndStrayBytesShowAsCodePage1252) {
    use_font(logfont(16));
    struct Case {
        const char* utf8;
        const char* same_as;
    };
    const Case cases[] = {
        {"\xC3\xA9", "\xE9"},              // é, and the byte é has in code page 1252
        {"\xE2\x82\xAC", "\x80"},          // the euro sign
        {"a\xC3\xA4" "b", "a\xE4" "b"},      // ä between two letters
        {"\xED\xA0\x80", "\xED\xA0\x80"}, // an encoded surrogate is three stray bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(width_of(c.utf8), width_of(c.same_as));
        EXPECT_GT(width_of(c.utf8), 0);
    }
    // Read as two stray bytes, the character would be exactly as wide as both together; being
    // narrower shows that it was decoded as one.
    EXPECT_LT(width_of("\xC3\xA9"), width_of("\xC3") + width_of("\xA9"));
    // Japanese: drawn from another face, with ink, one advance per character.
    const char* clock = "\xE6\x99\x82\xE8\xA8\x88";  // 時計
    // The count is in bytes: two characters of three bytes each.
    TextOut(hdc, 4, 4, clock, 6);
    const Rect ink = painted();
    EXPECT_FALSE(ink.empty()) << "a face with the characters draws them";
    EXPECT_GE(width_of(clock), 2 * metrics().tmAveCharWidth);
}

}  // namespace
