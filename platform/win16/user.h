// USER: window classes, windows, the message queue, timers, painting support.
#pragma once

#include <cstdarg>

#include "platform/win16/types.h"

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
// lParam stands for a CREATESTRUCT, but as a far-pointer token, so the handler reads it with
// PointerFromLParam and must copy anything it wants to keep: the token lapses once the message has
// been handled.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_QUERYOPEN = 0x0013;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_WININICHANGE = 0x001A;
inline constexpr UINT WM_TIMECHANGE = 0x001E;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// wParam is the timer's id. The interval comes from SetTimer's elapse, a 16-bit UINT, so one timer
// spans at most 65535 ms (about 65.5 s); longer waits have to count ticks.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// Private numbers start here, and each window class gives them its own meaning. EM_LIMITTEXT is
// 0x0400 + 21 = 0x0415, which says something else, or nothing, to a window that is not an edit.
inline constexpr UINT WM_USER = 0x0400;

// The FIRST and LAST pairs are meant for the filterMin and filterMax of PeekMessage and
// GetMessage. The key range takes in characters and the WM_SYS forms as well as plain key presses.
inline constexpr UINT WM_KEYFIRST = WM_KEYDOWN;
inline constexpr UINT WM_KEYLAST = 0x0108;
// The non-client mouse messages (0x00A0 to 0x00A5) lie outside this range, so a loop filtered to
// it does not see clicks on a caption or frame.
inline constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE;
inline constexpr UINT WM_MOUSELAST = 0x0209;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
// As in Windows, a class without this style gets a second WM_LBUTTONDOWN where it would otherwise
// get WM_LBUTTONDBLCLK.
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. Test for a caption with (style & WS_CAPTION) == WS_CAPTION; a
// mere non-zero result also matches a window that has only a border.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// WS_GROUP and WS_TABSTOP share their bits with WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. They are
// read as the first pair on a dialog's controls and as the second on a window with a caption, so
// check which kind of window it is before testing them.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The sum of WS_CAPTION (0xC0), WS_SYSMENU (0x08), WS_THICKFRAME (0x04) and the two box styles
// (0x02 and 0x01), each shifted into the third byte: 0xCF.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
// The cast makes this -32768. Coordinates are plain int here, so an uncast 0x8000 would be 32768
// and would not compare equal to it.
inline constexpr int CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
// These four are places in the stacking order for SetWindowPos's insertAfter, not windows.
// HWND_TOP is the null handle, so leaving out SWP_NOZORDER while passing a null insertAfter asks
// for the window to be raised.
inline const HWND HWND_TOP = HWND();
inline const HWND HWND_BOTTOM = HWND(uint16_t{1});
inline const HWND HWND_TOPMOST = HWND(0xFFFF);     // -1
inline const HWND HWND_NOTOPMOST = HWND(0xFFFE);   // -2

// WM_SIZE types.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// System commands. The low four bits are the system's own; handlers mask them.
inline constexpr WPARAM SC_SIZE = 0xF000;
// Masking works like this: a wParam of 0xF012 & 0xFFF0 gives 0xF010, which is SC_MOVE. Compared
// unmasked, it would match nothing.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;

// Hit-test codes.
inline constexpr int HTERROR = -2;
// The negative codes need a signed reading when taken from a message word: LOWORD turns -1 into
// 65535, which does not equal HTTRANSPARENT, while SignedLowWord gives -1 back.
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTSYSMENU = 3;
inline constexpr int HTMINBUTTON = 8;
inline constexpr int HTMAXBUTTON = 9;
// The eight sizing edges and corners run without a gap from 10 to 17, so a range test from HTLEFT
// to HTBOTTOMRIGHT covers them. HTBORDER lies just outside, being the border of a window that
// cannot be sized.
inline constexpr int HTLEFT = 10;
inline constexpr int HTRIGHT = 11;
inline constexpr int HTTOP = 12;
inline constexpr int HTTOPLEFT = 13;
inline constexpr int HTTOPRIGHT = 14;
inline constexpr int HTBOTTOM = 15;
inline constexpr int HTBOTTOMLEFT = 16;
inline constexpr int HTBOTTOMRIGHT = 17;
inline constexpr int HTBORDER = 18;

// Mouse-message key flags.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F4 = 0x73;

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Without this flag the message stays in the queue and the next peek finds it again, so a loop
// that peeks with PM_NOREMOVE has to take it with GetMessage to move on.
inline constexpr UINT PM_REMOVE = 0x0001;

// GetSystemMetrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;  // the smallest window the frame sizes to
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
// This runtime's own: non-zero where the desktop keeps a window above the others on request.
inline constexpr int SM_KEEPABOVE = 0x4801;

// Class and window words.
inline constexpr int GCW_HBRBACKGROUND = -10;
// These negative indexes name the system's own slots. The values are handles, which fit a WORD
// because handles are 16 bits wide; converting one takes an explicit cast.
inline constexpr int GCW_HCURSOR = -12;
inline constexpr int GCW_HICON = -14;
// The style comes back as a signed LONG, so a WS_POPUP window (0x80000000) reads as a negative
// number. Cast it to DWORD before comparing.
inline constexpr int GWL_STYLE = -16;

// Cursors.
inline constexpr uint16_t IDC_ARROW_ID = 32512;
// A resource number carried in a pointer, not the address of a string; it must never be
// dereferenced. It is const rather than constexpr because a reinterpret_cast is not allowed in a
// constant expression.
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(IDC_ARROW_ID));

// MessageBeep types.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
// The icon types are values, not separate bits: 0x0030 equals MB_ICONHAND | MB_ICONQUESTION. Mask
// out the whole digit and compare.
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
// The flags with value 0 mean that their opposites are absent, so they cannot be tested with &. An
// item is addressed by command id when MF_BYPOSITION is clear, and is enabled when MF_GRAYED and
// MF_DISABLED are both clear.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

// One message as GetMessage and PeekMessage fill it in. The usual loop passes it to
// TranslateMessage, which makes WM_CHAR out of key presses, and then to DispatchMessage, which
// calls the window procedure. pt is in screen coordinates, unlike the client point in a mouse
// message's lParam.
struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Unset fields are null or zero, so a caller fills in only what the class needs; lpfnWndProc and
// lpszClassName are the two it cannot work without.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

// The fields mirror CreateWindow's arguments in reverse, from param back to className. Height
// therefore comes before width and y before x, which matters to anyone filling it in by position.
struct CREATESTRUCT {
    // CreateWindow's param as a full-width pointer; once the structure has been reached, this
    // needs no token.
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// BeginPaint fills this in and EndPaint takes the same structure back; hdc is good only between
// the two calls.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[16] = {};
};

// Classes and windows.
BOOL RegisterClass(const WNDCLASS* wc);
// WM_CREATE is handled before this returns, so the window procedure must use the hwnd it is given,
// not a variable that is to receive the result. For a child window, menu carries the control's id,
// cast to a handle.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

BOOL ShowWindow(HWND hwnd, int cmdShow);
void UpdateWindow(HWND hwnd);
// The flags say what to leave alone. A pure move needs SWP_NOSIZE | SWP_NOZORDER (0x0005); without
// the first, a cx and cy of 0 would be applied as the new size.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
void GetWindowRect(HWND hwnd, RECT* rect);
void GetClientRect(HWND hwnd, RECT* rect);
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND GetParent(HWND hwnd);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);
int GetSystemMetrics(int index);
BOOL MessageBeep(UINT type);

// The message queue.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns after the window procedure has run, so a ScopedFarPointer held across the call keeps its
// token good. A posted message is handled later, when that object may be gone, so do not post
// tokens.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a message and gives FALSE for WM_QUIT, which is what ends the message loop.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
void WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
DWORD GetMessageTime();
// Milliseconds in 32 bits, wrapping after about 49.7 days. Subtract two readings as DWORDs and the
// wrap cancels out: 0x00000010 - 0xFFFFFFF0 = 0x20, or 32 ms.
DWORD GetTickCount();
int GetAsyncKeyState(int virtualKey);
int GetKeyState(int virtualKey);

// Timers.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// Painting.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Answering WM_PAINT with this pair also marks the area as valid; a handler that neither does so
// nor calls ValidateRect keeps getting WM_PAINT.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
void EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
// Pairs with GetDC only; a context from BeginPaint goes back through EndPaint.
int ReleaseDC(HWND hwnd, HDC hdc);

// System parameters.
inline constexpr UINT SPI_GETICONTITLEWRAP = 25;
BOOL SystemParametersInfo(UINT action, UINT parameter, void* value, UINT update);

// Resources.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// Menus.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
// Ids for items added to this menu should have their low four bits clear and stay below 0xF000,
// since WM_SYSCOMMAND handlers mask those bits and the system's own commands start there.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max_count, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Modal; the chosen item arrives afterwards as WM_COMMAND (WM_SYSCOMMAND for a system menu).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// Formatted text, at most 1024 characters with the terminator.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
// Neither function is told the buffer's size; one of 1024 characters holds whatever they can
// produce.
int wvsprintf(LPSTR buffer, LPCSTR format, va_list args);

// Rectangles.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
// Right and bottom edges are exclusive: (0,0,10,10) and (5,5,20,20) meet in (5,5,10,10), while
// rectangles that only share an edge give an empty result and FALSE.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Moves every side outward, so the size grows by twice the amount: (10,10,20,20) by 2 becomes
// (8,8,22,22). Negative amounts shrink it.
BOOL InflateRect(RECT* rect, int dx, int dy);
// For (0,0,10,10) the point (9,9) is inside and (10,10) is not, so adjoining rectangles never both
// claim a point.
BOOL PtInRect(const RECT* rect, POINT point);
