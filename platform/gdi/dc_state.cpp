// The attributes of a device context, its mapping, and saving and restoring them.
#include "platform/gdi/objects.h"
#include "platform/gdi/transform.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Stores the value as given, so range checks and masking belong in the callers. The failure result
// is a parameter because it differs by attribute: 0 for the modes, 0x80000000 for the colors.
template <class T>
T exchange_attribute(HDC hdc, T DcState::*member, T value, T failure) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return failure;
    T previous = dc->state.*member;
    dc->state.*member = value;
    return previous;
}

template <class T>
T read_attribute(HDC hdc, T DcState::*member, T failure) {
    DeviceContext* dc = find_dc(hdc);
    return dc ? dc->state.*member : failure;
}

// x goes in the low word and y in the high word, each cut to 16 bits: {96, -96} packs to
// 0xFFA00060.
DWORD pack(Point p) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// A previous origin of {0, 0} also packs to 0, so callers can't tell it from a bad handle.
DWORD exchange_point(HDC hdc, Point DcState::*member, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    const DWORD previous = pack(dc->state.*member);
    dc->state.*member = {x, y};
    return previous;
}

DWORD read_point(HDC hdc, Point DcState::*member) {
    DeviceContext* dc = find_dc(hdc);
    return dc ? pack(dc->state.*member) : 0;
}

// Extents change only in the scaling modes; MM_ISOTROPIC corrects after each change.
DWORD exchange_extent(HDC hdc, Point DcState::*member, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || x == 0 || y == 0) return 0;
    const DWORD previous = pack(dc->state.*member);
    // In MM_TEXT the call looks successful but the new extents are dropped.
    if (dc->state.map_mode == MM_TEXT) return previous;
    dc->state.*member = {x, y};
    if (dc->state.map_mode == MM_ISOTROPIC) correct_isotropic(dc->state);
    return previous;
}

// Points the DC at the surface of the bitmap its state selects (memory DCs).
void attach_bitmap(DeviceContext& dc) {
    if (!dc.memory) return;
    // When the handle no longer finds a bitmap, the surface and bounds stay as they were.
    if (BitmapObject* bitmap = find<BitmapObject>(dc.state.bitmap.value)) {
        dc.surface = &bitmap->surface;
        dc.bounds = bitmap->surface.bounds();
    }
}

}  // namespace

// The hold is taken before the copy, so the live state and the saved one each own a hold on the
// selected objects. The result is the new depth, starting at 1, and is the level RestoreDC
// accepts.
int SaveDC(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    retain_selection(dc->state);
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // With three saves, -1 gives level 3 and -3 gives level 1; -4 gives 0, which is refused, as is
    // a saved of 0.
    const int level = saved < 0 ? depth + saved + 1 : saved;  // -1 is the latest save
    if (level < 1 || level > depth) return FALSE;
    // selected_into follows the live state, so the outgoing bitmap is counted down while dc->state
    // still names it.
    if (BitmapObject* bitmap = find<BitmapObject>(dc->state.bitmap.value)) --bitmap->selected_into;
    release_selection(dc->state);
    dc->state = dc->saved[static_cast<size_t>(level - 1)];
    // The restored state keeps the hold its saved copy had; the saves above it let go.
    for (int i = depth; i > level; --i) release_selection(dc->saved[static_cast<size_t>(i - 1)]);
    // The restored level is used up too: restoring level 2 of 3 leaves one save.
    dc->saved.resize(static_cast<size_t>(level - 1));
    if (BitmapObject* bitmap = find<BitmapObject>(dc->state.bitmap.value)) ++bitmap->selected_into;
    // Must follow the state's assignment, because the surface is looked up from the bitmap now
    // selected.
    attach_bitmap(*dc);
    return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return ERROR;
    const Rect box = to_surface(*dc, RECT{left, top, right, bottom});
    // The box is already in surface coordinates, so later mapping changes don't move it. The first
    // call sets the clip and later ones can only shrink it; RestoreDC brings back a larger one.
    dc->state.clip_box = dc->state.clipped ? dc->state.clip_box.intersect(box) : box;
    dc->state.clipped = true;
    return dc->clip().empty() ? NULLREGION : SIMPLEREGION;
}

HDC CreateCompatibleDC(HDC hdc) {
    // A null handle is accepted, but a bad one fails. The new DC takes nothing from hdc.
    if (hdc && !find_dc(hdc)) return nullptr;
    return create_memory_dc();
}

BOOL DeleteDC(HDC hdc) {
    // Window DCs go back through ReleaseDC or EndPaint.
    DeviceContext* dc = find_dc(hdc);
    if (!dc || !dc->memory) return FALSE;
    delete_dc(hdc);
    return TRUE;
}

int SetROP2(HDC hdc, int mode) {
    // Valid modes start at 1, which leaves 0 free to mean failure.
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return exchange_attribute(hdc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC hdc) { return read_attribute(hdc, &DcState::rop2, 0); }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    // Clearing the top byte keeps any color stored here distinct from the failure value:
    // 0x020000FF is kept as 0x000000FF.
    return exchange_attribute(hdc, &DcState::bk_color, color & 0x00FFFFFF, 0x80000000u);
}
COLORREF GetBkColor(HDC hdc) { return read_attribute(hdc, &DcState::bk_color, 0u); }

int SetBkMode(HDC hdc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return exchange_attribute(hdc, &DcState::bk_mode, mode, 0);
}
int GetBkMode(HDC hdc) { return read_attribute(hdc, &DcState::bk_mode, 0); }

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return exchange_attribute(hdc, &DcState::text_color, color & 0x00FFFFFF, 0x80000000u);
}
COLORREF GetTextColor(HDC hdc) { return read_attribute(hdc, &DcState::text_color, 0u); }

UINT SetTextAlign(HDC hdc, UINT flags) {
    // Flags are stored unchecked, and 0 is both the failure result and a valid alignment (left,
    // top).
    return exchange_attribute(hdc, &DcState::text_align, flags, static_cast<UINT>(0));
}
UINT GetTextAlign(HDC hdc) { return read_attribute(hdc, &DcState::text_align, static_cast<UINT>(0)); }

// Unlike extents, origins can be changed in every mapping mode, MM_TEXT included.
DWORD SetViewportOrg(HDC hdc, int x, int y) { return exchange_point(hdc, &DcState::viewport_org, x, y); }
DWORD GetViewportOrg(HDC hdc) { return read_point(hdc, &DcState::viewport_org); }
DWORD SetWindowOrg(HDC hdc, int x, int y) { return exchange_point(hdc, &DcState::window_org, x, y); }
DWORD GetWindowOrg(HDC hdc) { return read_point(hdc, &DcState::window_org); }

DWORD SetViewportExt(HDC hdc, int x, int y) { return exchange_extent(hdc, &DcState::viewport_ext, x, y); }
DWORD GetViewportExt(HDC hdc) { return read_point(hdc, &DcState::viewport_ext); }
DWORD SetWindowExt(HDC hdc, int x, int y) { return exchange_extent(hdc, &DcState::window_ext, x, y); }
DWORD GetWindowExt(HDC hdc) { return read_point(hdc, &DcState::window_ext); }

int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
    DcState& s = dc->state;
    const int previous = s.map_mode;
    // Setting the current mode again must not reset extents the program has chosen.
    if (mode == previous) return previous;
    s.map_mode = mode;
    if (mode == MM_TEXT) {
        s.window_ext = {1, 1};
        s.viewport_ext = {1, 1};
    } else if (previous == MM_TEXT) {
        // The scaling modes start from MM_LOMETRIC's extents: 0.1 mm a unit at 96 pixels an
        // inch, y up.
        s.window_ext = {254, 254};
        // 254 units make one inch, or 96 pixels; the negative y extent sends y = 254 to 96 pixels
        // above the origin.
        s.viewport_ext = {96, -96};
    }
    // Coming from MM_ANISOTROPIC, the program's own extents are kept and then corrected here.
    if (mode == MM_ISOTROPIC) correct_isotropic(s);
    return previous;
}
int GetMapMode(HDC hdc) { return read_attribute(hdc, &DcState::map_mode, 0); }
