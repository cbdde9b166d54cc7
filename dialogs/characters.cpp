// The characters dialog: underline, italic and bold for the clock's text, and the styles of
// the date line and the digital time line, each shown on the clock at once; Cancel puts the
// old choices back.
#include <initializer_list>

#include "clock/state.h"
#include "dialogs/conventions.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "res/ids.h"

namespace {

using namespace characters_ids;

// Null means the id is not one of the three boxes. CharactersDlgProc uses that as its test, and
// ToggleFontAttribute dereferences the result unchecked, so it must be called with a box id.
int16_t* FieldOfBox(int id) {
    switch (id) {
    case UNDERLINE_BOX: return &clockState.underline;
    case ITALIC_BOX: return &clockState.italic;
    case BOLD_BOX: return &clockState.bold;
    default: return nullptr;
    }
}

void OpenCharacters(HWND dialog, CharactersRecord& savedStyles) {
    ClockState& c = clockState;
    PlaceDialog(dialog);
    // Taken before any control can change a style, as the dialog edits clockState directly and
    // Cancel has no other source for the old values. The values are matched by position, so their
    // order must follow the members of CharactersRecord.
    savedStyles = {c.dateStyle, c.timeStyle, c.underline, c.italic, c.bold};
    for (int id : {UNDERLINE_BOX, ITALIC_BOX, BOLD_BOX}) CheckDlgButton(dialog, id, static_cast<UINT>(*FieldOfBox(id)));
    CheckRadioButton(dialog, FIRST_DATE_STYLE, LAST_DATE_STYLE, FIRST_DATE_STYLE + c.dateStyle);
    CheckRadioButton(dialog, FIRST_TIME_STYLE, LAST_TIME_STYLE, FIRST_TIME_STYLE + c.timeStyle);
}

// Turns 0 into 1 and 1 into 0 in clockState itself, then sets the box from the field so the two
// agree. The clock is invalidated with erasing, so its background is cleared before the new text
// is drawn.
void ToggleFontAttribute(HWND dialog, int id) {
    int16_t& field = *FieldOfBox(id);
    field = static_cast<int16_t>((field + 1) % 2);
    CheckDlgButton(dialog, id, static_cast<UINT>(field));
    RefreshClockWindow(dialog, TRUE);
}

void ChooseStyle(HWND dialog, int id, int first, int last, int16_t& style) {
    // The style is the button's distance from the first of its group: the third button stores 2.
    // The ids of a group must therefore be consecutive and in style order.
    style = static_cast<int16_t>(id - first);
    CheckRadioButton(dialog, first, last, id);
    RefreshClockWindow(dialog, TRUE);
}

// Puts back all five values whether or not they were changed, then has the clock repaint with
// them.
void CancelCharacters(HWND dialog, const CharactersRecord& savedStyles) {
    ClockState& c = clockState;
    c.dateStyle = savedStyles.dateStyle;
    c.timeStyle = savedStyles.timeStyle;
    c.underline = savedStyles.underline;
    c.italic = savedStyles.italic;
    c.bold = savedStyles.bold;
    RefreshClockWindow(dialog, TRUE);
    EndDialog(dialog, DIALOG_RESULT);
}

}  // namespace

BOOL CharactersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CharactersRecord* const d = DialogRecord<CharactersRecord>(dialog, message, lParam);
    if (!d) return FALSE;
    // This is a control id just for WM_COMMAND; the other messages use wParam differently and do
    // not read it.
    const int id = wParam;
    switch (message) {
    case WM_INITDIALOG:
        OpenCharacters(dialog, *d);
        return TRUE;
    case WM_CTLCOLOR:
        return AnswerDialogColor(wParam, lParam);
    case WM_COMMAND:
        if (FieldOfBox(id)) {
            ToggleFontAttribute(dialog, id);
        } else if (id >= FIRST_DATE_STYLE && id <= LAST_DATE_STYLE) {
            ChooseStyle(dialog, id, FIRST_DATE_STYLE, LAST_DATE_STYLE, clockState.dateStyle);
        } else if (id >= FIRST_TIME_STYLE && id <= LAST_TIME_STYLE) {
            ChooseStyle(dialog, id, FIRST_TIME_STYLE, LAST_TIME_STYLE, clockState.timeStyle);
        } else if (id == IDOK) {
            // Kept; written with the window settings the next time those are saved.
            EndDialog(dialog, DIALOG_RESULT);
        } else if (id == IDCANCEL) {
            CancelCharacters(dialog, *d);
        } else {
            return FALSE;
        }
        return TRUE;
    // The close box has to restore like Cancel, because the changes are already live on the clock.
    case WM_CLOSE:
        CancelCharacters(dialog, *d);
        return TRUE;
    default:
        return FALSE;
    }
}
