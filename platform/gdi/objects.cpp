#include "platform/gdi/objects.h"

#include <optional>

namespace platform::gdi {

namespace {

// Handle values start above 0 (the null handle) and wrap within 16 bits.
constexpr size_t table_size = 0x4000;

struct ObjectTable {
    std::vector<std::optional<GdiObject>> slots = std::vector<std::optional<GdiObject>>(table_size);
    uint16_t next = 1;
    size_t live = 0;
    std::array<uint16_t, 17> stock{};
    bool stock_made = false;
};

ObjectTable& table() {
    static ObjectTable instance;
    return instance;
}

void make_stock_objects();

}  // namespace

uint16_t create_object(ObjectData data, bool stock) {
    ObjectTable& t = table();
    for (size_t tries = 0; tries < table_size - 1; ++tries) {
        const uint16_t handle = t.next;
        t.next = static_cast<uint16_t>(static_cast<size_t>(t.next) + 1 >= table_size ? 1 : t.next + 1);
        if (!t.slots[handle]) {
            t.slots[handle] = GdiObject{std::move(data), stock, 0};
            if (!stock) ++t.live;
            return handle;
        }
    }
    return 0;
}

GdiObject* find_object(uint16_t handle) {
    ObjectTable& t = table();
    if (handle == 0 || handle >= table_size || !t.slots[handle]) return nullptr;
    return &*t.slots[handle];
}

void destroy_object(uint16_t handle) {
    ObjectTable& t = table();
    GdiObject* object = find_object(handle);
    if (!object) return;
    if (!object->stock) --t.live;
    t.slots[handle].reset();
}

size_t live_object_count() { return table().live; }

void reset_objects() {
    ObjectTable& t = table();
    t = ObjectTable{};
}

namespace {

void make_stock_objects() {
    ObjectTable& t = table();
    if (t.stock_made) return;
    t.stock_made = true;
    auto brush = [](BrushObject::Kind kind, COLORREF color) {
        BrushObject b;
        b.kind = kind;
        b.color = color;
        return create_object(b, true);
    };
    auto pen = [](int style, COLORREF color) { return create_object(PenObject{style, 0, color}, true); };
    t.stock[WHITE_BRUSH] = brush(BrushObject::Kind::solid, RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = brush(BrushObject::Kind::solid, RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = brush(BrushObject::Kind::solid, RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = brush(BrushObject::Kind::solid, RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = brush(BrushObject::Kind::solid, RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = brush(BrushObject::Kind::null, 0);
    t.stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_PEN] = pen(PS_NULL, 0);
    const uint16_t system_font = create_object(FontObject{LOGFONT{}}, true);
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
                      DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
        t.stock[index] = system_font;
    }
}

}  // namespace

HDC create_window_dc(Surface* surface, Point origin, Rect bounds) {
    make_stock_objects();
    DeviceContext dc;
    dc.surface = surface;
    dc.origin = origin;
    dc.bounds = bounds.intersect(surface ? surface->bounds() : Rect{});
    dc.state.pen = HPEN(table().stock[BLACK_PEN]);
    dc.state.brush = HBRUSH(table().stock[WHITE_BRUSH]);
    dc.state.font = HFONT(table().stock[SYSTEM_FONT]);
    const uint16_t handle = create_object(std::move(dc));
    if (handle) {
        for (uint16_t selected : {table().stock[BLACK_PEN], table().stock[WHITE_BRUSH],
                                  table().stock[SYSTEM_FONT]}) {
            ++find_object(selected)->selections;
        }
    }
    return HDC(handle);
}

DeviceContext* find_dc(HDC hdc) { return find<DeviceContext>(hdc.value); }

void delete_dc(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return;
    for (uint16_t selected : {dc->state.pen.value, dc->state.brush.value, dc->state.font.value,
                              dc->state.bitmap.value}) {
        if (GdiObject* object = find_object(selected)) --object->selections;
    }
    if (BitmapObject* bitmap = find<BitmapObject>(dc->state.bitmap.value)) --bitmap->selected_into;
    destroy_object(hdc.value);
}

}  // namespace platform::gdi

HGDIOBJ GetStockObject(int index) {
    using namespace platform::gdi;
    if (index < 0 || index > SYSTEM_FIXED_FONT) return nullptr;
    make_stock_objects();
    return HGDIOBJ(table().stock[static_cast<size_t>(index)]);
}
