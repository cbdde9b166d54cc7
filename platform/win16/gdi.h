// GDI: device contexts, drawing objects and drawing.
#pragma once

#include "platform/win16/types.h"

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// A second name for the same index, so both give the same stock brush.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// The indexes have gaps at 9 and 15, so they cannot be walked as one unbroken range.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Raster operations for SetROP2.
inline constexpr int R2_BLACK = 1;
// The code less one is a truth table of four bits, where bit 2 * pen + destination is the result.
// R2_COPYPEN is 13, so 12 or binary 1100: set wherever the pen is set.
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
// Drawing the same figure twice in this mode restores the pixels, so a moving line can be erased
// without repainting what lies under it.
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
// In this mode and MM_ANISOTROPIC the window and viewport extents set the scale; MM_TEXT maps one
// unit to one pixel and ignores them. The isotropic mode keeps both axes at the same scale.
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// It contains TA_RIGHT's bit, as TA_BASELINE contains TA_BOTTOM's, so mask a whole group and
// compare: for TA_CENTER | TA_BASELINE, which is 30, 30 & 6 is 6 and 30 & 24 is 24. A bare test
// for TA_RIGHT would also match centred text.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// Font weights.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_BOLD = 700;

// Raster operations for PatBlt and BitBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// The third byte from the right is the truth table of the operation, built from pattern 0xF0,
// source 0xCC and destination 0xAA. Source or destination is 0xCC | 0xAA = 0xEE, as here; SRCAND
// has 0x88 and SRCINVERT 0x66.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
// The table 0xF0 does not depend on the source, which makes the code fit for PatBlt, a call
// without a source. PATINVERT, DSTINVERT, BLACKNESS and WHITENESS share this.
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Pitch and family (LOGFONT lfPitchAndFamily).
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
// The pitch takes the low bits and the family the high four, so they are joined with |:
// VARIABLE_PITCH | FF_SWISS is 0x22.
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

inline constexpr BYTE ANSI_CHARSET = 0;

// The closing zero is counted, which leaves 31 bytes for the name.
inline constexpr int LF_FACESIZE = 32;

// Five 16-bit ints, eight bytes and the 32-byte name make 50 bytes without padding, the size of
// the Win16 record. A field of another width would shift those after it.
struct LOGFONT {
    // On Windows the sign matters: a negative height asks for the character height, a positive one
    // for the whole cell, internal leading included, and 0 for a default size.
    int16_t lfHeight = 0;
    int16_t lfWidth = 0;
    int16_t lfEscapement = 0;
    int16_t lfOrientation = 0;
    int16_t lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

// Win16 TEXTMETRIC: 16-bit ints, then bytes. Lengths are logical units.
struct TEXTMETRIC {
    int16_t tmHeight = 0;
    int16_t tmAscent = 0;
    int16_t tmDescent = 0;
    // This part lies inside tmHeight, while tmExternalLeading lies outside it: lines of text are
    // spaced by tmHeight + tmExternalLeading.
    int16_t tmInternalLeading = 0;
    int16_t tmExternalLeading = 0;
    int16_t tmAveCharWidth = 0;
    int16_t tmMaxCharWidth = 0;
    int16_t tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
    // Nine bytes come before this 16-bit field, so with the usual alignment it starts at offset 26
    // after one byte of padding. Go by field names, not by counted offsets.
    int16_t tmOverhang = 0;
    int16_t tmDigitizedAspectX = 0;
    int16_t tmDigitizedAspectY = 0;
};

// Objects.
HGDIOBJ GetStockObject(int index);
// The caller owns what the Create functions return and gives it back with DeleteObject, once it is
// no longer selected into a device context.
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFontIndirect(const LOGFONT* logfont);
// bits: rows of bitsPerPixel 1 (set = white), 24 (B, G, R) or 32 (B, G, R, unused), each
// row padded to a whole WORD; NULL leaves the bitmap black. One plane only.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
BOOL DeleteObject(HGDIOBJ object);
// The overload follows the handle's type, and the answer is the object of that kind selected
// before. Keep it and select it again before deleting your own.
HPEN SelectObject(HDC hdc, HPEN pen);
HBRUSH SelectObject(HDC hdc, HBRUSH brush);
HFONT SelectObject(HDC hdc, HFONT font);
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);

// Memory device contexts.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Device-context state.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
// The clip narrowed to a rectangle in logical units; SaveDC and RestoreDC keep it.
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT flags);
UINT GetTextAlign(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
DWORD SetViewportExt(HDC hdc, int x, int y);
DWORD GetViewportExt(HDC hdc);
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD GetWindowExt(HDC hdc);
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);

// Lines and figures.
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
DWORD GetCurrentPosition(HDC hdc);
// The end point itself is not drawn, but it becomes the current position, so joined lines don't
// draw their shared point twice; that matters with R2_XORPEN.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The right and bottom edges are left out: a rectangle from 0 to 10 fills pixels 0 to 9.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// Text: single-byte strings in the Windows ANSI code page.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// The width is in the low word and the height in the high word.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);

// Presenting: what has been drawn reaches the screen now, and the call returns once the
// next display refresh is due (about 16.7 ms later), for drawings animated frame by frame.
// Input that arrives meanwhile waits in the queue. Returns 0 (S_OK).
LONG DwmFlush();
