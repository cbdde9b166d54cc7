/*
 * Hands out 16-bit handles for pens, brushes, fonts, bitmaps, icons and device contexts, and looks
 * them up in one shared, paged table. create_object walks the handle counter to a free slot;
 * find_object splits a handle back into page and slot. The stock objects are made on first need,
 * before a DC takes its default state from them. Two counts must stay in step with what DCs hold:
 * selections per object, raised by retain_selection and lowered by release_selection, and
 * selected_into per bitmap. A deleted window DC may stay in its slot, hidden from find_dc, until
 * create_window_dc revives it.
 */
#include "platform/gdi/objects.h"

#include "platform/check.h"

namespace platform::gdi {

namespace {

LOGFONT stock_logfont(const char* face, int height, int weight) {
    LOGFONT lf;
    lf.lfHeight = static_cast<int16_t>(height);
    lf.lfWeight = static_cast<int16_t>(weight);
    // Copies at most one character less than the array holds, so a long face name is cut and the
    // last byte is left alone.
    for (size_t i = 0; face[i] && i + 1 < sizeof lf.lfFaceName; ++i) lf.lfFaceName[i] = face[i];
    return lf;
}

// Runs once per table. Whatever reads a stock handle or the default state calls this first; later
// calls return at the flag.
void make_stock_objects() {
    ObjectTable& t = object_table();
    if (t.stock_made) return;
    t.stock_made = true;
    auto brush = [](BrushObject::Kind kind, COLORREF color) {
        BrushObject b;
        b.kind = kind;
        b.color = color;
        return create_object(b, true);
    };
    auto pen = [](int style, COLORREF color) { return create_object(PenObject{style, 0, color}, true); };
    auto font = [](const char* face, int height, int weight) {
        return create_object(FontObject{stock_logfont(face, height, weight)}, true);
    };
    t.stock[WHITE_BRUSH] = brush(BrushObject::Kind::solid, RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = brush(BrushObject::Kind::solid, RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = brush(BrushObject::Kind::solid, RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = brush(BrushObject::Kind::solid, RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = brush(BrushObject::Kind::solid, RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = brush(BrushObject::Kind::null, 0);
    t.stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_PEN] = pen(PS_NULL, 0);
    // One font object serves several stock indexes, so those indexes give the same handle and
    // share one selection count.
    const uint16_t system_font = font("System", 16, FW_BOLD);
    const uint16_t fixed_font = font("Terminal", 16, FW_NORMAL);
    t.stock[SYSTEM_FONT] = system_font;
    t.stock[DEVICE_DEFAULT_FONT] = system_font;
    t.stock[OEM_FIXED_FONT] = fixed_font;
    t.stock[ANSI_FIXED_FONT] = fixed_font;
    t.stock[SYSTEM_FIXED_FONT] = fixed_font;
    t.stock[ANSI_VAR_FONT] = font("MS Sans Serif", 13, FW_NORMAL);
    // A memory DC starts with a 1 x 1 monochrome bitmap, as on Windows.
    BitmapObject bitmap;
    bitmap.surface.resize(1, 1, 0xFFFFFF);
    bitmap.surface.dirty.clear();
    bitmap.monochrome = true;
    t.stock_bitmap = create_object(std::move(bitmap), true);
    // The bitmap is not set here: window DCs have none, and create_memory_dc supplies its own.
    t.default_state.pen = HPEN(t.stock[BLACK_PEN]);
    t.default_state.brush = HBRUSH(t.stock[WHITE_BRUSH]);
    t.default_state.font = HFONT(t.stock[SYSTEM_FONT]);
}

// Window DCs carry a null bitmap handle, which find_object turns into nullptr, so that slot is
// skipped. The check trips if a state is released more often than it was retained.
void adjust_selections(const DcState& state, int delta) {
    for (uint16_t h : {state.pen.value, state.brush.value, state.font.value, state.bitmap.value}) {
        if (GdiObject* object = find_object(h)) {
            object->selections += delta;
            PLATFORM_CHECK(object->selections >= 0);
        }
    }
}

}  // namespace

uint16_t create_object(ObjectData data, bool stock) {
    ObjectTable& t = object_table();
    // Tries each handle from 1 to size - 1 at most once. The counter moves on even past an
    // occupied slot and wraps from 0x3FFF to 1, as 0 is the null handle.
    for (size_t tries = 0; tries < ObjectTable::size - 1; ++tries) {
        const uint16_t handle = t.next;
        t.next = static_cast<uint16_t>(static_cast<size_t>(t.next) + 1 >= ObjectTable::size ? 1 : t.next + 1);
        const size_t index = handle / ObjectTable::page_size;
        std::unique_ptr<ObjectTable::Page>& page = t.pages[index];
        if (!page || !page->slots[handle % ObjectTable::page_size]) {
            // The page handles came from until now goes once they come from another and it is empty.
            if (index != t.filling) {
                // Example: when handles pass from 0x00FF to 0x0100, filling goes from page 0 to
                // page 1, and page 0 is freed here if its objects are already gone. destroy_object
                // would not have freed it while it was being filled.
                std::unique_ptr<ObjectTable::Page>& left = t.pages[t.filling];
                if (left && left->used == 0) left.reset();
                t.filling = index;
            }
            if (!page) page = std::make_unique<ObjectTable::Page>();
            std::unique_ptr<GdiObject>& slot = page->slots[handle % ObjectTable::page_size];
            if (t.spare) {
                slot = std::move(t.spare);
                slot->data = std::move(data);
                slot->stock = stock;
                // The recycled object still has its old flags and count, so each field is set
                // again.
                slot->selections = 0;
            } else {
                slot = std::make_unique<GdiObject>(GdiObject{std::move(data), stock, 0});
            }
            ++page->used;
            if (!stock) ++t.live;
            return handle;
        }
    }
    return 0;
}

GdiObject* find_object(uint16_t handle) {
    ObjectTable& t = object_table();
    if (handle == 0 || handle >= ObjectTable::size) return nullptr;
    const std::unique_ptr<ObjectTable::Page>& page = t.pages[handle / ObjectTable::page_size];
    return page ? page->slots[handle % ObjectTable::page_size].get() : nullptr;
}

void destroy_object(uint16_t handle) {
    ObjectTable& t = object_table();
    GdiObject* object = find_object(handle);
    if (!object) return;
    if (!object->stock) {
        PLATFORM_CHECK(t.live > 0);
        --t.live;
    }
    const size_t index = handle / ObjectTable::page_size;
    std::unique_ptr<ObjectTable::Page>& page = t.pages[index];
    // An object made and deleted at a time (a speck's pen) reuses the last one's memory.
    std::unique_ptr<GdiObject>& slot = page->slots[handle % ObjectTable::page_size];
    // Replacing the data with a plain pen frees what the object owned, such as a bitmap's pixels,
    // before the shell is put aside as the spare. Pointers to the old contents are dead from here
    // on.
    slot->data.emplace<PenObject>();
    if (!t.spare) t.spare = std::move(slot);
    slot.reset();
    // The page being filled stays, so that an object made and deleted at a time (a speck's
    // pen and context) does not make and free its page each time.
    if (--page->used == 0 && index != t.filling) page.reset();
}

size_t live_object_count() { return object_table().live; }

uint16_t stock_handle(int index) {
    // An index inside the range that has no object assigned also gives 0, since the stock array
    // starts zeroed.
    if (index < 0 || index >= static_cast<int>(ObjectTable::stock_count)) return 0;
    make_stock_objects();
    return object_table().stock[static_cast<size_t>(index)];
}

uint16_t stock_bitmap_handle() {
    make_stock_objects();
    return object_table().stock_bitmap;
}

void retain_selection(const DcState& state) { adjust_selections(state, +1); }
void release_selection(const DcState& state) { adjust_selections(state, -1); }

namespace {

// What every DC starts with, as a common display DC has it after GetDC.
const DcState& default_dc_state() {
    make_stock_objects();
    return object_table().default_state;
}

bool same_selections(const DcState& a, const DcState& b) {
    return a.pen == b.pen && a.brush == b.brush && a.font == b.font && a.bitmap == b.bitmap;
}

HDC create_dc(DeviceContext dc) {
    // The caller's bitmap is the one selection that survives the reset to defaults. The state is
    // copied before the move, because the selections are counted only once the table has accepted
    // the DC.
    const HBITMAP bitmap = dc.state.bitmap;
    dc.state = default_dc_state();
    dc.state.bitmap = bitmap;
    const DcState state = dc.state;
    const uint16_t handle = create_object(std::move(dc));
    if (handle) retain_selection(state);
    return HDC(handle);
}

}  // namespace

HDC create_window_dc(Surface* surface, Point origin, Rect bounds) {
    const Rect visible = bounds.intersect(surface ? surface->bounds() : Rect{});
    ObjectTable& t = object_table();
    if (t.kept_dc_count > 0) {
        // The last DC given back is taken first. Its state and selection counts were already reset
        // by delete_dc, so only the fields that place it on a surface are filled in, and the live
        // count gets back what delete_dc took.
        const uint16_t handle = t.kept_dcs[--t.kept_dc_count];
        DeviceContext& dc = std::get<DeviceContext>(find_object(handle)->data);
        dc.kept = false;
        dc.surface = surface;
        dc.origin = origin;
        dc.bounds = visible;
        ++t.live;
        return HDC(handle);
    }
    DeviceContext dc;
    dc.surface = surface;
    dc.origin = origin;
    dc.bounds = visible;
    return create_dc(std::move(dc));
}

HDC create_memory_dc() {
    make_stock_objects();
    BitmapObject* bitmap = find<BitmapObject>(object_table().stock_bitmap);
    DeviceContext dc;
    dc.memory = true;
    dc.surface = &bitmap->surface;
    dc.bounds = bitmap->surface.bounds();
    dc.state.bitmap = HBITMAP(object_table().stock_bitmap);
    HDC hdc = create_dc(std::move(dc));
    // The bitmap pointer is still good after create_dc: objects are held by pointer, so adding one
    // does not move the others.
    if (hdc) ++bitmap->selected_into;
    return hdc;
}

DeviceContext* find_dc(HDC hdc) {
    DeviceContext* dc = find<DeviceContext>(hdc.value);
    return dc && !dc->kept ? dc : nullptr;
}

void delete_dc(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return;
    // Every saved state holds its own selections and must give them back, while selected_into
    // counts only the bitmap in the current state. A second delete of a kept DC ends above, since
    // find_dc no longer finds it.
    for (const DcState& saved : dc->saved) release_selection(saved);
    if (BitmapObject* bitmap = find<BitmapObject>(dc->state.bitmap.value)) --bitmap->selected_into;
    ObjectTable& t = object_table();
    if (dc->memory || t.kept_dc_count == ObjectTable::kept_dc_limit) {
        release_selection(dc->state);
        destroy_object(hdc.value);
        return;
    }
    // Kept: it holds the default selections while it waits.
    const DcState& fresh = default_dc_state();
    // With the defaults still selected the counts are already right, and both passes can be
    // skipped.
    if (!same_selections(dc->state, fresh)) {
        release_selection(dc->state);
        retain_selection(fresh);
    }
    dc->state = fresh;
    dc->saved.clear();
    dc->path = StrokePath{};
    dc->surface = nullptr;
    dc->kept = true;
    t.kept_dcs[t.kept_dc_count++] = hdc.value;
    PLATFORM_CHECK(t.live > 0);
    --t.live;
}

HBITMAP create_bitmap(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
    // The product is taken in 64 bits. 8192 x 8192 is exactly 2^26 pixels and passes; 8193 x 8192
    // is refused although each side is within its limit.
    if (static_cast<long long>(width) * height > (1LL << 26)) return nullptr;
    BitmapObject bitmap;
    bitmap.surface.resize(width, height, 0);
    bitmap.surface.dirty.clear();
    if (pixels) {
        // The top byte is cleared, and pixels must supply a word for every surface pixel. Without
        // a source the bitmap stays zero.
        for (size_t i = 0; i < bitmap.surface.pixels.size(); ++i) bitmap.surface.pixels[i] = pixels[i] & 0xFFFFFF;
    }
    return HBITMAP(create_object(std::move(bitmap)));
}

HICON create_icon(const uint32_t* pixels, const uint8_t* transparent) {
    if (!pixels) return nullptr;
    IconObject icon;
    for (size_t i = 0; i < icon.image.size(); ++i) {
        icon.image[i] = pixels[i] & 0xFFFFFF;
        // With no transparency array every mask word is 0, so the icon is opaque. Both arrays must
        // cover 32 x 32 entries.
        icon.and_mask[i] = transparent && transparent[i] ? 0xFFFFFF : 0;
    }
    return HICON(create_object(std::move(icon)));
}

bool destroy_icon(HICON icon) {
    // The type is checked first, so a handle to another kind of object is left alone.
    if (!find<IconObject>(icon.value)) return false;
    destroy_object(icon.value);
    return true;
}

const Surface* bitmap_surface(HBITMAP bitmap) {
    const BitmapObject* object = find<BitmapObject>(bitmap.value);
    return object ? &object->surface : nullptr;
}

}  // namespace platform::gdi

HGDIOBJ GetStockObject(int index) {
    using namespace platform::gdi;
    return HGDIOBJ(stock_handle(index));
}
