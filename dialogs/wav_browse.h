// Choosing a WAV file with the Open dialog, tiled like the clock's own dialogs, and trying a
// sound out: what the signal, alarm and timer dialogs share.
#pragma once

#include "clock/state.h"
#include "platform/win16.h"
#include "res/names.h"  // PRODUCT_NAME, the %s of every browse caption

inline constexpr int WAV_TITLE_SIZE = 512;
inline constexpr int WAV_CAPTION_SIZE = 50;

// The one Open-dialog record every WAV browse uses.
extern OPENFILENAME WavBrowseRequest;

// Each browsing dialog's own buffers: the chosen path, its file title and the caption.
struct WavBrowseBuffers {
    char path[WAV_PATH_SIZE] = {};
    char title[WAV_TITLE_SIZE] = {};
    char caption[WAV_CAPTION_SIZE] = {};
};

// Fills WavBrowseRequest whole for a dialog that is opening.
void InitWavBrowse(HWND dialog);
// Non-zero when the user chose a file, its full path then in path.
BOOL BrowseWavFile(HWND dialog, LPSTR path, LPSTR fileTitle, LPCSTR caption);
// The Open dialog's hook: the clock's tiled background, nothing else.
UINT WavBrowseHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The browse a dialog's Browse button runs: an empty name to start with, the caption given;
// a chosen path goes into workingPath and the field. A cancel changes nothing.
void BrowseIntoField(HWND dialog, WavBrowseBuffers& buffers, LPCSTR caption, char* workingPath, int field);
// A path field's text, whatever it notified, into its working path.
void ReadPathField(HWND dialog, int field, char* workingPath);
// The test buttons: what the path field shows now, asynchronously, never a default sound.
void TestSound(const char* workingPath);
