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

// A dialog's record (records.h) is kept with its window: the opener passes it as the
// dialog's parameter, a far-pointer token, which WM_INITDIALOG keeps in DWL_USER, where every
// later message finds it. Null before WM_INITDIALOG and after a modeless dialog's record has
// gone.
template <class Record>
Record* DialogRecord(HWND dialog, UINT message, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLong(dialog, DWL_USER, lParam);
    return PointerFromLParam<Record>(GetWindowLong(dialog, DWL_USER));
}

// Runs a modal dialog with a fresh record, which outlives the dialog's window.
template <class Record>
int DialogBoxWithRecord(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    Record record;
    ScopedFarPointer parameter(&record);
    return DialogBoxParam(instance, templateName, owner, procedure, parameter.token());
}

// A modeless dialog's record lives until its window is destroyed: its procedure calls
// DeleteDialogRecord at WM_DESTROY.
template <class Record>
struct KeptRecord : Record {
    ScopedFarPointer parameter{static_cast<Record*>(this)};
};
template <class Record>
HWND CreateDialogWithRecord(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    auto* kept = new KeptRecord<Record>;
    const LPARAM token = kept->parameter.token();
    const HWND dialog = CreateDialogParam(instance, templateName, owner, procedure, token);
    // A dialog that failed after its WM_INITDIALOG has deleted the record with its window.
    if (!dialog && FarPointerTarget(token)) delete kept;
    return dialog;
}
template <class Record>
void DeleteDialogRecord(HWND dialog) {
    Record* record = PointerFromLParam<Record>(SetWindowLong(dialog, DWL_USER, 0));
    delete static_cast<KeptRecord<Record>*>(record);
}
