// Win16 types, handles and the packing helpers. Widths follow Win16 where programs rely
// on them: WPARAM is 16 bits, LPARAM and LRESULT 32 bits, handles 16-bit values.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using LONG = int32_t;
using BOOL = int;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A 16-bit handle of one kind. Distinct kinds do not mix; a null handle compares equal
// to nullptr, and a handle converts explicitly to another kind (as a C cast would).
template <class Tag>
struct Handle {
    uint16_t value = 0;
    constexpr Handle() = default;
    constexpr Handle(std::nullptr_t) {}
    explicit constexpr Handle(uint16_t v) : value(v) {}
    explicit constexpr operator bool() const { return value != 0; }
    explicit constexpr operator WORD() const { return value; }
    template <class Other>
    explicit constexpr operator Handle<Other>() const { return Handle<Other>(value); }
    friend constexpr bool operator==(Handle a, Handle b) { return a.value == b.value; }
    friend constexpr bool operator==(Handle a, std::nullptr_t) { return a.value == 0; }
};

using HWND = Handle<struct HwndTag>;
using HINSTANCE = Handle<struct HinstanceTag>;
using HMENU = Handle<struct HmenuTag>;
using HICON = Handle<struct HiconTag>;
using HCURSOR = Handle<struct HcursorTag>;
using HDC = Handle<struct HdcTag>;
using HPEN = Handle<struct HpenTag>;
using HBRUSH = Handle<struct HbrushTag>;
using HFONT = Handle<struct HfontTag>;
using HBITMAP = Handle<struct HbitmapTag>;
using HRGN = Handle<struct HrgnTag>;

// Any GDI object; the specific kinds convert to it implicitly.
struct HGDIOBJ : Handle<struct HgdiobjTag> {
    using Handle::Handle;
    constexpr HGDIOBJ(HPEN h) : Handle(h.value) {}
    constexpr HGDIOBJ(HBRUSH h) : Handle(h.value) {}
    constexpr HGDIOBJ(HFONT h) : Handle(h.value) {}
    constexpr HGDIOBJ(HBITMAP h) : Handle(h.value) {}
    constexpr HGDIOBJ(HRGN h) : Handle(h.value) {}
};

static_assert(sizeof(HWND) == 2 && sizeof(HGDIOBJ) == 2, "handles are 16-bit values");

constexpr WORD LOWORD(DWORD l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr WORD HIWORD(DWORD l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
// The low and high words of an lParam as the signed 16-bit values they carry: client points,
// sizes and scroll positions.
constexpr int16_t SignedLowWord(LPARAM l) { return static_cast<int16_t>(LOWORD(static_cast<DWORD>(l))); }
constexpr int16_t SignedHighWord(LPARAM l) { return static_cast<int16_t>(HIWORD(static_cast<DWORD>(l))); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>((w >> 8) & 0xFF); }
constexpr LONG MAKELONG(WORD low, WORD high) {
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct POINT {
    int x = 0;
    int y = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A pointer cannot travel in a 32-bit LPARAM on this machine. Messages whose LPARAM points
// at a structure carry a far-pointer token instead; the receiver turns it back into the
// pointer with PointerFromLParam. A token is valid while the message is being handled.
void* FarPointerTarget(LPARAM token);
template <class T>
T* PointerFromLParam(LPARAM token) {
    return static_cast<T*>(FarPointerTarget(token));
}

// Keeps a pointer reachable through a token for the lifetime of this object.
class ScopedFarPointer {
public:
    explicit ScopedFarPointer(const void* target);
    ~ScopedFarPointer();
    ScopedFarPointer(const ScopedFarPointer&) = delete;
    ScopedFarPointer& operator=(const ScopedFarPointer&) = delete;
    LPARAM token() const { return token_; }

private:
    LPARAM token_;
};
