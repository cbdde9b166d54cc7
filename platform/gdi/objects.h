// The counted table of GDI objects and device contexts behind the 16-bit handles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/geometry.h"
#include "platform/win16/gdi.h"

namespace platform::gdi {

struct PenObject {
    int style = PS_SOLID;
    int width = 0;  // logical units; 0 and 1 draw one pixel
    COLORREF color = 0;
};

struct BrushObject {
    enum class Kind { solid, null, pattern };
    Kind kind = Kind::solid;
    COLORREF color = 0;
    // Kind::pattern: 8 x 8 pixels, row-major. A monochrome pattern holds black and white,
    // which draw in the DC's text and background colours.
    std::array<uint32_t, 64> pattern{};
    bool monochrome = false;
};

struct FontObject {
    LOGFONT logfont;
};

struct BitmapObject {
    Surface surface;
    bool monochrome = false;  // pixels are black or white only
    int selected_into = 0;    // memory DCs holding it now: at most one
};

// An icon: a 32 x 32 image drawn as (screen AND mask) XOR image, as Windows draws icons.
// The pixels live apart from the object, so that every pen and brush is not icon-sized.
struct IconObject {
    static constexpr int size = 32;
    std::vector<uint32_t> image = std::vector<uint32_t>(size * size);
    std::vector<uint32_t> and_mask = std::vector<uint32_t>(size * size);  // 0xFFFFFF keeps the screen pixel, 0 replaces it
};

struct DcState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HBITMAP bitmap;  // memory DCs only
    int rop2 = R2_COPYPEN;
    COLORREF bk_color = RGB(255, 255, 255);
    COLORREF text_color = RGB(0, 0, 0);
    int bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP;
    int map_mode = MM_TEXT;
    Point window_org;
    Point window_ext{1, 1};
    Point viewport_org;
    Point viewport_ext{1, 1};
    Point current_position;
    // IntersectClipRect's rectangle, surface coordinates; without it the DC's bounds clip alone.
    bool clipped = false;
    Rect clip_box;
};

// The wide strokes drawn by consecutive LineTo calls since the last MoveTo, so that a
// polyline drawn with an inverting raster operation inverts each of its pixels once: where
// a segment overlaps the ones before it (the round joins), it is not painted again.
struct StrokePath {
    bool active = false;
    HPEN pen;
    int width = 0;
    int rop2 = 0;
    Point end;                                     // surface coordinates
    Rect clip;
    std::vector<std::vector<std::pair<int, int>>> rows;  // covered runs, rows from clip.top
};

// A device context draws into part of a surface. origin is where the DC's device (0, 0)
// lies on the surface; bounds is the part of the surface it may touch (surface coordinates),
// which is also its clip rectangle.
struct DeviceContext {
    Surface* surface = nullptr;
    Point origin;
    Rect bounds;
    bool memory = false;
    bool kept = false;  // given back and waiting for the next window DC: no lookup finds it
    DcState state;
    std::vector<DcState> saved;
    StrokePath path;

    // The clip rectangle, kept inside the surface even if the surface shrank under the DC.
    Rect clip() const {
        if (!surface) return Rect{};
        const Rect r = bounds.intersect(surface->bounds());
        return state.clipped ? r.intersect(state.clip_box) : r;
    }
};

using ObjectData =
    std::variant<PenObject, BrushObject, FontObject, BitmapObject, IconObject, DeviceContext>;

struct GdiObject {
    ObjectData data;
    bool stock = false;
    int selections = 0;  // DC states (current and saved) that hold it; such an object cannot be deleted
};

// Handle values start above 0 (the null handle) and wrap within 16 bits. Freed handles are
// reused only after the counter has gone round, so a stale handle rarely finds a new object.
// The slots come in pages made when an object first lands in one and freed with its last
// object (the page being filled once handles come from the next), so the table costs what
// its live objects need, not 128 KB.
struct ObjectTable {
    static constexpr size_t size = 0x4000;
    static constexpr size_t page_size = 256;
    static constexpr size_t stock_count = 17;
    struct Page {
        std::array<std::unique_ptr<GdiObject>, page_size> slots;
        size_t used = 0;
    };
    std::array<std::unique_ptr<Page>, size / page_size> pages;
    uint16_t next = 1;
    size_t filling = 0;  // the page the last handle came from: kept while empty
    size_t live = 0;  // stock objects not counted
    std::unique_ptr<GdiObject> spare;  // the last object freed, emptied, for the next one made
    std::array<uint16_t, stock_count> stock{};
    uint16_t stock_bitmap = 0;
    bool stock_made = false;
    DcState default_state;  // a new DC's, with the stock pen, brush and font: made with them
    // Window DCs given back, kept in their slots with the default state for the next GetDC or
    // BeginPaint, as the display's common DCs are: making a context afresh for each speck of
    // dust cost more than drawing the speck.
    static constexpr size_t kept_dc_limit = 4;
    std::array<uint16_t, kept_dc_limit> kept_dcs{};
    size_t kept_dc_count = 0;
};

// The running runtime's table, made with the runtime. Inline: every handle is looked up
// in it, several times a speck of dust.
namespace detail {
extern ObjectTable* table;  // the runtime's, set when the runtime is made
ObjectTable& make_table();  // makes the runtime
}
inline ObjectTable& object_table() { return detail::table ? *detail::table : detail::make_table(); }

// Creates an object and returns its 16-bit handle value, 0 when the table is full.
uint16_t create_object(ObjectData data, bool stock = false);
GdiObject* find_object(uint16_t handle);
void destroy_object(uint16_t handle);

template <class T>
T* find(uint16_t handle) {
    GdiObject* object = find_object(handle);
    return object ? std::get_if<T>(&object->data) : nullptr;
}

// Live objects, stock objects excepted: a test reads this to find leaks.
size_t live_object_count();

// Device contexts for USER: a window DC covers its client area. A window DC given back may
// come again, with the same handle and its default state, from the next create_window_dc.
HDC create_window_dc(Surface* surface, Point origin, Rect bounds);
void delete_dc(HDC hdc);
DeviceContext* find_dc(HDC hdc);

// A memory DC with the stock 1 x 1 bitmap selected, as CreateCompatibleDC makes it.
HDC create_memory_dc();

// Resources for res/ and USER. pixels are rows of 0x00RRGGBB, top row first, no padding.
HBITMAP create_bitmap(int width, int height, const uint32_t* pixels);
// transparent holds one byte per pixel, non-zero where the screen shows through. Under a
// transparent pixel the image is XORed onto the screen (as Windows icons do): give 0 there
// for plain transparency.
HICON create_icon(const uint32_t* pixels, const uint8_t* transparent);
bool destroy_icon(HICON icon);
// The pixels of a bitmap, null for a bad handle.
const Surface* bitmap_surface(HBITMAP bitmap);

// Selection bookkeeping for the DC's object slots.
void retain_selection(const DcState& state);
void release_selection(const DcState& state);

// The handle of a stock object, by GetStockObject index; the stock bitmap is below.
uint16_t stock_handle(int index);
uint16_t stock_bitmap_handle();

}  // namespace platform::gdi
