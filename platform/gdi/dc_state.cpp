// The attributes of a device context.
#include "platform/gdi/objects.h"

using namespace platform::gdi;

namespace {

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

DWORD pack(platform::Point p) {
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

}  // namespace

int SaveDC(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    DcState copy = dc->state;
    for (uint16_t h : {copy.pen.value, copy.brush.value, copy.font.value}) {
        if (GdiObject* object = find_object(h)) ++object->selections;
    }
    dc->saved.push_back(copy);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    const int level = saved < 0 ? depth + saved + 1 : saved;  // -1 is the latest save
    if (level < 1 || level > depth) return FALSE;
    auto release = [](const DcState& state) {
        for (uint16_t h : {state.pen.value, state.brush.value, state.font.value}) {
            if (GdiObject* object = find_object(h)) --object->selections;
        }
    };
    release(dc->state);
    dc->state = dc->saved[static_cast<size_t>(level - 1)];
    for (int i = depth; i > level; --i) release(dc->saved[static_cast<size_t>(i - 1)]);
    dc->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

int SetROP2(HDC hdc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return exchange_attribute(hdc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC hdc) { return read_attribute(hdc, &DcState::rop2, 0); }

COLORREF SetBkColor(HDC hdc, COLORREF color) {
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
    return exchange_attribute(hdc, &DcState::text_align, flags, static_cast<UINT>(0));
}
UINT GetTextAlign(HDC hdc) { return read_attribute(hdc, &DcState::text_align, static_cast<UINT>(0)); }

DWORD SetViewportOrg(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    DWORD previous = pack(dc->state.viewport_org);
    dc->state.viewport_org = {x, y};
    return previous;
}
DWORD GetViewportOrg(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc ? pack(dc->state.viewport_org) : 0;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return 0;
    DWORD previous = pack(dc->state.window_org);
    dc->state.window_org = {x, y};
    return previous;
}
DWORD GetWindowOrg(HDC hdc) {
    DeviceContext* dc = find_dc(hdc);
    return dc ? pack(dc->state.window_org) : 0;
}
