// The application shell: start-up, the message loop and the clock window's procedure.
#pragma once

#include "platform/win16.h"
#include "res/names.h"

inline constexpr const char* CLOCK_CLASS = PRODUCT_NAME;
inline constexpr const char* CLOCK_TITLE = PRODUCT_NAME;
inline constexpr UINT CLOCK_TIMER_ID = 1;
inline constexpr UINT CLOCK_TIMER_PERIOD = 1000;
inline constexpr UINT CLOCK_CLASS_STYLE = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;  // 0x000B
inline constexpr DWORD FRAME_STYLE_STANDARD = WS_OVERLAPPEDWINDOW;
inline constexpr DWORD FRAME_STYLE_BORDER = WS_POPUP | WS_BORDER | WS_THICKFRAME;
inline constexpr DWORD FRAME_STYLE_NONE = WS_POPUP;
inline constexpr UINT SWP_RECOMPUTE_FRAME = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED;

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
LRESULT ClockWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// showState from the window: minimised, maximised or normal.
void RefreshShowState(HWND hwnd);
// The saved-rectangle rule, after a move or a size change.
void KeepSavedRectangle(HWND hwnd);
// Whether an outer rectangle is smaller than the full-screen client area both ways.
bool FitsSizeTest(const RECT& outer);
