// The user's side of the clock window: the frame styles and how they cycle, dragging a
// frameless window, the popup menu with its two hidden items, the two command keys, the
// system-menu additions, and the one command table that the popup and the system menu feed.
#pragma once

#include "platform/win16.h"

inline constexpr UINT CMD_EXIT = 0;
inline constexpr UINT CMD_ABOUT = 1;
inline constexpr UINT CMD_COLOR = 2;
inline constexpr UINT CMD_CHARACTERS = 3;
inline constexpr UINT CMD_TOPMOST = 4;
inline constexpr UINT CMD_SIGNAL = 5;
inline constexpr UINT CMD_ALARM = 6;
inline constexpr UINT CMD_TIMER = 7;
inline constexpr UINT CMD_WIND = 11;
inline constexpr UINT CMD_ADJUST = 12;
inline constexpr UINT CMD_WIPE = 13;
inline constexpr UINT CMD_WEEK_SPRING = 31;
inline constexpr UINT CMD_YEAR_SPRING = 32;

// The hidden items open only on this day of the year, in an odd minute while the hour hand
// stands on an odd mark; the one-year item also wants the About box confirmed this often.
inline constexpr int16_t HIDDEN_GATE_MONTH = 11;
inline constexpr int16_t HIDDEN_GATE_DAY = 17;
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
// The last step of a tick: whether the hidden items may open.
void UpdateHiddenGate();
// Menu and system commands, compared whole; the result is the window procedure's.
LRESULT RunCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The start-up additions to the window's system menu; keeps the handle in systemMenu.
void ExtendSystemMenu(HWND hwnd);
