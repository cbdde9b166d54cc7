// Object lifetimes: the counted table, selection and deletion rules, DC state.
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "platform/gdi/png.h"
#include "platform/win16.h"
#include "tests/support/golden.h"

using namespace platform;
using namespace platform::gdi;

namespace {

class GdiObjects : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::use_private_environment();
        surface.resize(16, 16, 0xFFFFFF);
        hdc = create_window_dc(&surface, {0, 0}, surface.bounds());
        // A fatal failure here keeps the test body from running with a null DC.
        ASSERT_TRUE(hdc);
    }
    void TearDown() override { delete_dc(hdc); }

    Surface surface;
    HDC hdc;
};

// Counts the table's page pointers that are not null; each comparison adds 0 or 1.
size_t pages_made() {
    size_t made = 0;
    for (const auto& page : object_table().pages) made += page != nullptr;
    return made;
}

// Handles go round the whole table: every page of slots is made and freed again on the way
// (only the stock objects', the kept pen's and the one being filled remain), and the objects
// that stay are still found, the deleted ones not.
TEST_F(GdiObjects, HandlesGoRoundTheTableAndLiveObjectsStayFound) {
    // Counts are compared with this starting value, so whatever is already alive does not matter.
    const size_t before = live_object_count();
    // Past the page the stock objects hold, so that the pen has a page to itself.
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(DeleteObject(CreateSolidBrush(RGB(1, 1, 1))));
    HPEN kept = CreatePen(PS_SOLID, 2, RGB(9, 8, 7));
    ASSERT_TRUE(kept);
    std::vector<HBRUSH> stale;
    for (int i = 0; i < 0x4000 + 300; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(i & 0xFF, 0, 0));
        ASSERT_TRUE(brush);
        EXPECT_TRUE(DeleteObject(brush));
        // Keeps every 97th handle, 172 of them over the 16684 rounds, as a sample spread over the
        // whole trip round the table.
        if (i % 97 == 0) stale.push_back(brush);
    }
    EXPECT_LE(pages_made(), 3u);
    // A non-null answer shows that the pen's handle still resolves after all those other handles
    // were given out and freed.
    HPEN old = SelectObject(hdc, kept);
    ASSERT_TRUE(old);
    MoveTo(hdc, 0, 4);
    LineTo(hdc, 16, 4);
    EXPECT_NE(surface.pixels[4 * 16 + 8], 0xFFFFFFu);
    // The pen must leave the DC before it can be deleted, since a selected object is refused.
    SelectObject(hdc, old);
    // A stale handle must be refused even though its slot may have been used again; otherwise this
    // would delete somebody else's object.
    for (HBRUSH brush : stale) EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(kept));
    EXPECT_EQ(live_object_count(), before);
}

TEST_F(GdiObjects, CreateSelectDeleteLeavesTheCountWhereItWas) {
    const size_t before = live_object_count();
    for (int round = 0; round < 3; ++round) {
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
        HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
        LOGFONT lf;
        lf.lfHeight = 20;
        HFONT font = CreateFontIndirect(&lf);
        HBITMAP bitmap = CreateCompatibleBitmap(hdc, 8, 8);
        HBRUSH pattern = CreatePatternBrush(bitmap);
        HDC memory = CreateCompatibleDC(hdc);
        ASSERT_TRUE(pen && brush && font && bitmap && pattern && memory);
        // The six are the pen, the brush, the font, the bitmap, the pattern brush and the memory
        // DC, so a DC counts as a live object as well.
        EXPECT_EQ(live_object_count(), before + 6);

        HPEN old_pen = SelectObject(hdc, pen);
        HBRUSH old_brush = SelectObject(hdc, brush);
        HFONT old_font = SelectObject(hdc, font);
        HBITMAP old_bitmap = SelectObject(memory, bitmap);
        // The saved state brackets the pattern brush: RestoreDC puts the solid brush back and so
        // lets go of the pattern, which is never deselected by hand.
        SaveDC(hdc);
        SelectObject(hdc, pattern);
        RestoreDC(hdc, -1);
        // Draws with the new font still selected, so anything that text output creates on the way
        // must not remain in the count.
        TextOut(hdc, 0, 0, "x", 1);
        // Every created object is replaced by what was there before, as DeleteObject below refuses
        // anything still selected.
        SelectObject(hdc, old_pen);
        SelectObject(hdc, old_brush);
        SelectObject(hdc, old_font);
        SelectObject(memory, old_bitmap);
        EXPECT_TRUE(DeleteDC(memory));
        for (HGDIOBJ object : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font), HGDIOBJ(bitmap), HGDIOBJ(pattern)}) {
            EXPECT_TRUE(DeleteObject(object));
        }
        EXPECT_EQ(live_object_count(), before);
    }
}

// Window DCs given back wait for the next one: each comes again with every attribute at its
// default, whatever the last holder left, and lets go of what that holder selected.
TEST_F(GdiObjects, AWindowDcGivenBackComesAgainInItsDefaultState) {
    const size_t before = live_object_count();
    std::vector<HDC> given;
    std::vector<HGDIOBJ> left_selected;
    // More at once than are kept, so that some are made afresh and some deleted.
    for (int i = 0; i < 7; ++i) {
        HDC dc = create_window_dc(&surface, {1, 2}, surface.bounds());
        ASSERT_TRUE(dc);
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
        HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
        SelectObject(dc, pen);
        // The save sits between the two selections, so the pen is held by both the saved and the
        // current state and the brush by the current one alone. Giving the DC back has to release
        // both kinds of hold.
        SaveDC(dc);
        SelectObject(dc, brush);
        SetROP2(dc, R2_NOTXORPEN);
        SetBkColor(dc, RGB(7, 7, 7));
        SetTextColor(dc, RGB(8, 8, 8));
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_CENTER | TA_BASELINE);
        // The mode comes before the extents because MM_TEXT ignores them; under MM_ANISOTROPIC the
        // values 5, 6 and 9, 10 really are stored and have to be undone later.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrg(dc, 3, 4);
        SetWindowExt(dc, 5, 6);
        SetViewportOrg(dc, 7, 8);
        SetViewportExt(dc, 9, 10);
        MoveTo(dc, 11, 12);
        given.push_back(dc);
        left_selected.push_back(HGDIOBJ(pen));
        left_selected.push_back(HGDIOBJ(brush));
    }
    for (HDC dc : given) delete_dc(dc);
    // Once given back, a DC can no longer be reached through its old handle, whether it was kept
    // for reuse or deleted.
    for (HDC dc : given) EXPECT_EQ(find_dc(dc), nullptr);
    // A dead handle answers 0, not the 11, 12 that the last holder left as the current position.
    EXPECT_EQ(GetCurrentPosition(given[0]), 0u);
    // These deletions would be refused if a waiting DC or its saved state still held the pen or
    // the brush.
    for (HGDIOBJ object : left_selected) EXPECT_TRUE(DeleteObject(object));
    // The count is back at its start, so DCs waiting for reuse add nothing to it.
    EXPECT_EQ(live_object_count(), before);

    for (int i = 0; i < 7; ++i) {
        // A fresh surface each round shows that a reused DC is bound to the new surface and not to
        // the one its last holder drew on.
        Surface other;
        other.resize(8, 8, 0);
        HDC dc = create_window_dc(&other, {0, 0}, Rect{2, 2, 20, 20});
        const DeviceContext* c = find_dc(dc);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->surface, &other);
        // The bounds asked for, 2, 2 to 20, 20, are cut to the 8 x 8 surface, which leaves 2, 2 to
        // 8, 8.
        EXPECT_EQ(c->bounds, (Rect{2, 2, 8, 8}));
        const DcState& s = c->state;
        EXPECT_EQ(s.pen, HPEN(GetStockObject(BLACK_PEN)));
        EXPECT_EQ(s.brush, HBRUSH(GetStockObject(WHITE_BRUSH)));
        EXPECT_EQ(s.font, HFONT(GetStockObject(SYSTEM_FONT)));
        EXPECT_EQ(s.rop2, R2_COPYPEN);
        EXPECT_EQ(s.bk_color, RGB(255, 255, 255));
        EXPECT_EQ(s.text_color, RGB(0, 0, 0));
        EXPECT_EQ(s.bk_mode, OPAQUE);
        EXPECT_EQ(s.text_align, static_cast<UINT>(TA_LEFT | TA_TOP));
        EXPECT_EQ(s.map_mode, MM_TEXT);
        EXPECT_EQ(s.window_org, (Point{0, 0}));
        EXPECT_EQ(s.window_ext, (Point{1, 1}));
        EXPECT_EQ(s.viewport_org, (Point{0, 0}));
        EXPECT_EQ(s.viewport_ext, (Point{1, 1}));
        EXPECT_EQ(s.current_position, (Point{0, 0}));
        // The last holder's SaveDC was never matched by a restore, so an entry left over on this
        // stack would bring back its pen and colours.
        EXPECT_TRUE(c->saved.empty());
        EXPECT_EQ(RestoreDC(dc, -1), FALSE);
        // Must come before the end of the round, where the surface that the DC points to is
        // destroyed.
        delete_dc(dc);
    }
    EXPECT_EQ(live_object_count(), before);
}

}  // namespace

namespace {

TEST_F(GdiObjects, DeletingASelectedObjectIsRefusedAndAStockObjectIsHarmless) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HPEN old_pen = SelectObject(hdc, pen);
    HBRUSH old_brush = SelectObject(hdc, brush);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    // A saved state holds its objects too.
    SaveDC(hdc);
    SelectObject(hdc, old_pen);
    // The old pen is current again, yet the deletion is still refused because the saved state
    // refers to the new one.
    EXPECT_FALSE(DeleteObject(pen));
    RestoreDC(hdc, -1);
    // RestoreDC has just selected the new pen once more, so it has to be taken out a second time
    // before it can be deleted.
    SelectObject(hdc, old_pen);
    SelectObject(hdc, old_brush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(pen));  // already gone

    const size_t before = live_object_count();
    for (int index : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, SYSTEM_FONT}) {
        // Deleting a stock object reports success but does nothing: the object can still be
        // fetched and the count stays the same.
        EXPECT_TRUE(DeleteObject(GetStockObject(index)));
        EXPECT_TRUE(GetStockObject(index));
    }
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // even while selected
    EXPECT_EQ(live_object_count(), before);
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_FALSE(DeleteObject(HGDIOBJ(hdc.value)));  // a DC is not deleted this way
    EXPECT_FALSE(DeleteDC(hdc));                     // nor a window DC by DeleteDC
}

TEST_F(GdiObjects, ABitmapLivesInOneMemoryDcAndCannotBeDeletedThere) {
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 4, 4);
    HDC first = CreateCompatibleDC(hdc);
    // A memory DC can be made without a reference DC.
    HDC second = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(SelectObject(hdc, bitmap));  // window DCs take no bitmap
    HBITMAP original = SelectObject(first, bitmap);
    ASSERT_TRUE(original);
    // The bitmap is already in the first memory DC, and it can be selected into only one at a
    // time.
    EXPECT_FALSE(SelectObject(second, bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(first));  // deleting the DC lets go of the bitmap
    EXPECT_TRUE(SelectObject(second, bitmap));
    // The bitmap that came out of the first DC serves here to push ours out of the second, so that
    // the deletion below succeeds.
    SelectObject(second, original);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_FALSE(CreateCompatibleBitmap(hdc, -1, 5));
    // 100000 x 100000 is 10,000,000,000 pixels, more than 32 bits can count; such a size is
    // refused, as a negative one is.
    EXPECT_FALSE(CreateCompatibleBitmap(hdc, 100000, 100000));
}

TEST_F(GdiObjects, BitBltCopiesFromAMemoryDcWithClippingAndRasterOperations) {
    std::vector<uint32_t> pixels(6 * 4);
    // Every pixel is different and none is 0: the largest factor is 24, giving 0x183048, so no
    // byte carries into the next. A copy shifted by one pixel would show, and XOR changes each
    // pixel it touches.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x010203u * static_cast<uint32_t>(i + 1);
    HBITMAP bitmap = create_bitmap(6, 4, pixels.data());
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP original = SelectObject(memory, bitmap);
    surface.dirty.clear();
    // Partly off the right edge of the window: only what fits is copied.
    EXPECT_TRUE(BitBlt(hdc, 12, 3, 6, 4, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(surface.pixels[3 * 16 + 12], pixels[0]);
    // Surface (15, 6) is the last pixel that fits and comes from source (3, 3), index 21.
    EXPECT_EQ(surface.pixels[6 * 16 + 15], pixels[3 * 6 + 3]);
    // The copy would reach column 12 + 6 = 18 but is cut at 16, and only the part written is
    // reported.
    EXPECT_EQ(surface.dirty.rects().at(0), (Rect{12, 3, 16, 7}));
    // SRCINVERT twice restores.
    const std::vector<uint32_t> before = surface.pixels;
    BitBlt(hdc, 1, 1, 6, 4, memory, 0, 0, SRCINVERT);
    EXPECT_NE(surface.pixels, before);
    BitBlt(hdc, 1, 1, 6, 4, memory, 0, 0, SRCINVERT);
    EXPECT_EQ(surface.pixels, before);
    // And back into the bitmap from the window.
    SetPixel(hdc, 0, 0, RGB(255, 0, 0));
    // The last pixel of the 6 x 4 bitmap is the target, so the memory DC is addressed at its far
    // corner.
    BitBlt(memory, 5, 3, 1, 1, hdc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 5, 3), RGB(255, 0, 0));
    SelectObject(memory, original);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

TEST_F(GdiObjects, MonochromeSourceBlitsInTheTextAndBackgroundColours) {
    const uint8_t rows[4] = {0x80, 0, 0x40, 0};  // 2 rows: pixel (0,0) white, (1,1) white
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, rows);
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP original = SelectObject(memory, mask);
    SetTextColor(hdc, RGB(0, 0, 255));
    SetBkColor(hdc, RGB(255, 255, 0));
    BitBlt(hdc, 0, 0, 2, 2, memory, 0, 0, SRCCOPY);
    // A set bit takes the destination's background colour and a clear bit its text colour: 0x80
    // sets only the left pixel of row 0, and 0x40 only the right pixel of row 1.
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(hdc, 1, 1), RGB(255, 255, 0));
    SelectObject(memory, original);
    DeleteDC(memory);
    DeleteObject(mask);
}

TEST_F(GdiObjects, IconsDrawTheirImageWhereTheMaskIsClear) {
    std::vector<uint32_t> image(32 * 32, 0x00FF00);
    std::vector<uint8_t> transparent(32 * 32, 0);
    for (int i = 0; i < 32; ++i) {
        transparent[static_cast<size_t>(i)] = 1;  // the top row shows the screen
        image[static_cast<size_t>(i)] = 0;
    }
    transparent[32 * 31] = 1;  // a set mask with a set image inverts, as Windows icons do
    image[32 * 31] = 0xFFFFFF;
    const size_t before = live_object_count();
    HICON icon = create_icon(image.data(), transparent.data());
    ASSERT_TRUE(icon);
    const RECT all{0, 0, 16, 16};
    FillRect(hdc, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
    surface.dirty.clear();
    // At x = -8 the 16 x 16 surface shows icon columns 8 to 23 and rows 0 to 15. Pixel (0, 0) is
    // therefore icon (8, 0), masked and left grey, and (3, 5) is icon (11, 5), green.
    EXPECT_TRUE(DrawIcon(hdc, -8, 0, icon));  // clipped at the left and the bottom
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(hdc, 3, 5), RGB(0, 255, 0));
    EXPECT_EQ(surface.dirty.rects().at(0), (Rect{0, 0, 16, 16}));
    DrawIcon(hdc, 0, -31, icon);  // only its last row shows, on row 0
    // Icon row 31 lands on row 0. Its first pixel has mask and image both set, so the grey 128 is
    // inverted to 255 - 128 = 127.
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(127, 127, 127));
    EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0, 255, 0));
    // An icon has its own destroy call and is refused here, although it counts as a live object.
    EXPECT_FALSE(DeleteObject(HGDIOBJ(icon.value)));
    EXPECT_TRUE(destroy_icon(icon));
    EXPECT_EQ(live_object_count(), before);
}

TEST_F(GdiObjects, PrimitivesReportOnlyWhatTheyTouched) {
    surface.dirty.clear();
    MoveTo(hdc, 2, 3);
    LineTo(hdc, 6, 3);
    Rectangle(hdc, 10, 10, 13, 12);
    ASSERT_EQ(surface.dirty.rects().size(), 2u);
    // LineTo leaves out its end point, so columns 2 to 5 are drawn and the exclusive right edge is
    // 6.
    EXPECT_EQ(surface.dirty.rects()[0], (Rect{2, 3, 6, 4}));
    EXPECT_EQ(surface.dirty.rects()[1], (Rect{10, 10, 13, 12}));
}

TEST_F(GdiObjects, PngFilesRoundTrip) {
    for (size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = static_cast<uint32_t>(i * 0x0A0B0C) & 0xFFFFFF;
    const std::string path = std::string(HOROVANE_TEST_OUTPUT) + "/roundtrip.png";
    std::filesystem::create_directories(HOROVANE_TEST_OUTPUT);
    // The part written is 8 x 7 inside a surface 16 pixels wide, so the writer has to step by the
    // surface's row length and not by the width of the part.
    ASSERT_TRUE(write_png(path, surface.canvas().sub({4, 2, 12, 9})));
    const std::optional<Surface> back = read_png(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 8);
    ASSERT_EQ(back->height, 7);
    // Image (x, y) is surface (x + 4, y + 2), the part's top left corner added back.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(back->pixels[static_cast<size_t>(y * 8 + x)], surface.pixels[static_cast<size_t>((y + 2) * 16 + x + 4)]);
    EXPECT_FALSE(read_png(path + ".missing"));
}

}  // namespace
