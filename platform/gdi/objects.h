// The counted table of GDI objects and device contexts behind the 16-bit handles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/gdi/surface.h"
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
    std::array<uint32_t, 64> pattern{};  // 8 x 8 pixels, row-major, for Kind::pattern
};

struct FontObject {
    LOGFONT logfont;
};

struct BitmapObject {
    Surface surface;
    int selected_into = 0;  // memory DCs holding it
};

struct DcState {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HBITMAP bitmap;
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
};

// A device context draws into part of a surface. origin is where the DC's device (0, 0)
// lies on the surface; bounds is the part of the surface it may touch (surface coordinates).
struct DeviceContext {
    Surface* surface = nullptr;
    Point origin;
    Rect bounds;
    bool memory = false;
    DcState state;
    std::vector<DcState> saved;
};

using ObjectData = std::variant<PenObject, BrushObject, FontObject, BitmapObject, DeviceContext>;

struct GdiObject {
    ObjectData data;
    bool stock = false;
    int selections = 0;  // DCs that have it selected; such an object cannot be deleted
};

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

// Device contexts for USER: a window DC covers its client area.
HDC create_window_dc(Surface* surface, Point origin, Rect bounds);
void delete_dc(HDC hdc);
DeviceContext* find_dc(HDC hdc);

// Drops every object, stock ones too; the next use recreates the stock objects.
void reset_objects();

}  // namespace platform::gdi
