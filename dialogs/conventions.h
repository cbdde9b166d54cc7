// What every dialog shares: its place beside the clock, the tiled background behind it and
// its labels, and how it tells the clock window to show what it changed.
#pragma once

#include <cstdint>

#include "platform/win16.h"

// Every modal dialog ends with this result; the opener ignores it.
inline constexpr int DIALOG_RESULT = 1;

// Where a dialog of outer rectangle `dialog` goes (screen pixels) for the clock's showState
// and its remembered xPosi and xSize, on a screen of screenWidth x screenHeight.
POINT DialogPlacement(int16_t showState, int16_t xPosi, int16_t xSize, const RECT& dialog, int screenWidth,
                      int screenHeight);
// The first thing each dialog does on WM_INITDIALOG: moves it beside the clock, keeping its
// size, without repainting.
void PlaceDialog(HWND dialog);

// The background rule, the whole answer to WM_CTLCOLOR: the tile brush for the dialog, its
// statics, check boxes, radio buttons and group boxes, drawn behind transparent text; 0 (the
// system colours) for edits, list boxes, scroll bars and message boxes.
BOOL AnswerDialogColor(WPARAM wParam, LPARAM lParam);
// The same choice of brush, leaving the background mode as it is.
BOOL AnswerDialogBrush(LPARAM lParam);

// Tells the clock window (the dialog's owner) to repaint, its background erased or not.
void RefreshClockWindow(HWND dialog, BOOL erase);
