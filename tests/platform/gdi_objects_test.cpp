// Object lifetimes: the counted table, selection and deletion rules, DC state.
#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "platform/win16.h"
#include "tests/support/golden.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Follows GDI objects from creation through selection to deletion and checks that
// live_object_count returns to its start. The fixture supplies a window DC on a small surface, and
// the test runs the same round three times so that a leak in any of them shows.
class GdiObjects : public ::testing::Test {
protected:
    void SetUp() override {
        horovane::testing::use_private_environment();
        surface.resize(16, 16, 0xFFFFFF);
        hdc = create_window_dc(&surface, {0, 0}, surface.bounds());
        ASSERT_TRUE(hdc);
    }
    void TearDown() override { delete_dc(hdc); }

    Surface surface;
    HDC hdc;
};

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
        // The memory DC counts as an object too, beside the pen, two brushes, font and bitmap.
        EXPECT_EQ(live_object_count(), before + 6);

        HPEN old_pen = SelectObject(hdc, pen);
        HBRUSH old_brush = SelectObject(hdc, brush);
        HFONT old_font = SelectObject(hdc, font);
        HBITMAP old_bitmap = SelectObject(memory, bitmap);
        SaveDC(hdc);
        // Selected inside the saved state, so RestoreDC must bring the solid brush back and leave
        // the pattern brush free to delete.
        SelectObject(hdc, pattern);
        RestoreDC(hdc, -1);
        TextOut(hdc, 0, 0, "x", 1);
        // Everything goes back to the former objects first, because the deletions below must find
        // nothing selected.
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

}  // namespace
