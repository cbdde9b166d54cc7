// Creating, selecting and deleting drawing objects.
#include "platform/gdi/objects.h"

using namespace platform::gdi;

namespace {

// Swaps the object in one of the DC's slots, keeping the selection counts.
template <class H>
H swap_selection(H& slot, H next) {
    GdiObject* incoming = find_object(next.value);
    if (!incoming) return nullptr;
    H previous = slot;
    if (GdiObject* outgoing = find_object(previous.value)) --outgoing->selections;
    ++incoming->selections;
    slot = next;
    return previous;
}

}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
    BrushObject brush;
    brush.kind = BrushObject::Kind::solid;
    brush.color = color & 0x00FFFFFF;
    return HBRUSH(create_object(brush));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    return HPEN(create_object(PenObject{style, width < 0 ? 0 : width, color & 0x00FFFFFF}));
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = find_object(handle.value);
    if (!object || std::holds_alternative<DeviceContext>(object->data)) return FALSE;
    if (object->stock) return TRUE;       // stock objects live for ever
    if (object->selections > 0) return FALSE;  // still selected into a DC
    if (auto* bitmap = std::get_if<BitmapObject>(&object->data); bitmap && bitmap->selected_into) {
        return FALSE;
    }
    destroy_object(handle.value);
    return TRUE;
}

HPEN SelectObject(HDC hdc, HPEN pen) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !find<PenObject>(pen.value)) return nullptr;
    return swap_selection(dc->state.pen, pen);
}

HBRUSH SelectObject(HDC hdc, HBRUSH brush) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !find<BrushObject>(brush.value)) return nullptr;
    return swap_selection(dc->state.brush, brush);
}

HFONT SelectObject(HDC hdc, HFONT font) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !find<FontObject>(font.value)) return nullptr;
    return swap_selection(dc->state.font, font);
}
