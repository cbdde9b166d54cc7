// The dialog procedures the command table opens, and what the wind dialog draws.
#pragma once

#include "platform/win16.h"

BOOL AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WindDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AdjustTimeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CharactersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SignalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TimerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Modeless, opened with CreateDialogWithRecord<ColorRecord>: it destroys itself, its record
// with it, and clears colorDialog and colorDialogOpen.
BOOL ColorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The wind dialog's two drawings, each through a device context of its own, over the
// control's freshly painted background. An animated key turns by 15 frames of 7 degrees
// unless the spring is full.
void RedrawWindControls(HWND key, HWND gauge, bool animate);
void DrawWindKey(HWND key, bool animate);
void DrawWindGauge(HWND gauge);
