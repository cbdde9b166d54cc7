// The user's side of the clock window: the frame styles and how they cycle, dragging a
// frameless window, the popup menu with its two hidden items, the two command keys, the
// system-menu additions, and the one command table that the popup and the system menu feed.
#pragma once

#include "platform/win16.h"
#include "res/names.h"  // the command ids

// The one-year item, when the hidden gate lets it open, also wants the About box confirmed
// this often.
inline constexpr int16_t ABOUT_COUNT_FOR_YEAR_ITEM = 3;

// The window style of a frame style: 0 standard, 1 sizing border only, anything else none.
DWORD StyleOfFrame(int16_t frameStyle);

// Esc and Insert; false for any other key, which then gets default processing.
bool TranslateCommandKey(HWND hwnd, WPARAM virtualKey);
// A left press in the client area: frameless windows follow the mouse.
void StartDrag(HWND hwnd, LPARAM lParam);
// A left double-click, or Esc: the next frame style.
void CycleFrameStyle(HWND hwnd);
// A right press (lParam the client point), or Insert (placed over the window).
void OpenPopupMenu(HWND hwnd, LPARAM lParam);
void OpenPopupMenuFromKey(HWND hwnd);
// Menu and system commands, compared whole; the result is the window procedure's.
LRESULT RunCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The start-up additions to the window's system menu; keeps the handle in systemMenu.
void ExtendSystemMenu(HWND hwnd);
