/*
 * Runs the Open dialog for a WAV file and plays a working path, on behalf of whichever dialog
 * asks. InitWavBrowse has to come first: it sets the sizes, filter and hook in the shared record,
 * and BrowseWavFile then fills in just the owner, buffers, caption and flags. A successful choice
 * passes from the buffers to the working path and then to the field.
 */
#include "dialogs/wav_browse.h"

#include <cstring>

#include "dialogs/conventions.h"
#include "events/sound.h"

OPENFILENAME WavBrowseRequest;

namespace {

constexpr char WAV_FILTER[] = "Wave Files (*.WAV)\0*.WAV\0";  // the pair, closed by the literal's own zero
constexpr DWORD WAV_BROWSE_FLAGS = OFN_CREATEPROMPT | OFN_ENABLEHOOK | OFN_HIDEREADONLY;  // 0x2024

}  // namespace

void InitWavBrowse(HWND dialog) {
    OPENFILENAME& r = WavBrowseRequest;
    r = OPENFILENAME{};
    r.lStructSize = OPENFILENAME_SIZE_WIN16;
    r.hwndOwner = dialog;
    r.lpstrFilter = WAV_FILTER;
    r.nMaxFile = WAV_PATH_SIZE;
    r.nMaxFileTitle = WAV_TITLE_SIZE;
    r.Flags = 0;
    r.lpstrDefExt = "wav";
    r.lpfnHook = WavBrowseHook;
}

BOOL BrowseWavFile(HWND dialog, LPSTR path, LPSTR fileTitle, LPCSTR caption) {
    OPENFILENAME& r = WavBrowseRequest;
    r.hwndOwner = dialog;
    r.lpstrFile = path;
    r.lpstrFileTitle = fileTitle;
    r.lpstrTitle = caption;
    r.Flags = WAV_BROWSE_FLAGS;
    return GetOpenFileName(&r);
}

// Returning 0 leaves the other messages to the Open dialog's own handling.
UINT WavBrowseHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_CTLCOLOR ? static_cast<UINT>(AnswerDialogColor(wParam, lParam)) : 0;
}

void BrowseIntoField(HWND dialog, WavBrowseBuffers& buffers, LPCSTR caption, char* workingPath, int field) {
    buffers.path[0] = '\0';
    buffers.title[0] = '\0';
    // strncpy writes no terminator when the caption fills the space, so the last byte is set
    // separately; at most 49 characters are kept.
    std::strncpy(buffers.caption, caption, sizeof buffers.caption - 1);
    buffers.caption[sizeof buffers.caption - 1] = '\0';
    if (!BrowseWavFile(dialog, buffers.path, buffers.title, buffers.caption)) return;
    std::memcpy(workingPath, buffers.path, WAV_PATH_SIZE);
    SetDlgItemText(dialog, field, buffers.path);
}

void ReadPathField(HWND dialog, int field, char* workingPath) {
    GetDlgItemText(dialog, field, workingPath, WAV_PATH_SIZE);
}

void TestSound(const char* workingPath) { PlaySoundFile(workingPath, EVENT_SOUND_FLAGS); }
