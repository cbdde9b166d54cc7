// USER: the dialog manager, its controls, message boxes and icons.
#pragma once

#include "platform/win16/types.h"
#include "platform/win16/user.h"

// Messages.
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;

// Command ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Dialog template styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
// frame_insets in window_geometry.cpp tests this same bit under its own local name, and only on
// windows without WS_CHILD, because control styles reuse 0x0080 (SS_NOPREFIX, for one). A change
// here must be made there too.
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;

// Dialog messages (numbered from WM_USER, as each window class numbers its own).
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
// The number is shared with BM_SETCHECK, STM_GETICON and EM_SETSEL, so what the message means
// depends on the class of the window that receives it.
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// It marks an answer that really holds an id: a default button with id 1 is reported as
// 0x534B0001.
inline constexpr WORD DC_HASDEFID = 0x534B;  // the high word of DM_GETDEFID's answer

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so a test for one is a test for the other, and a switch cannot
// have a case for both.
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
// These answers are bits to be combined: a default push button can answer DLGC_BUTTON |
// DLGC_DEFPUSHBUTTON, 0x2010. Test them with &, not by equality.
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_CTLCOLOR types (the high word of lParam).
inline constexpr WORD CTLCOLOR_MSGBOX = 0;
// The types count up from 0 and are not bits, so compare the whole word for equality.
inline constexpr WORD CTLCOLOR_EDIT = 1;
inline constexpr WORD CTLCOLOR_LISTBOX = 2;
inline constexpr WORD CTLCOLOR_BTN = 3;
inline constexpr WORD CTLCOLOR_DLG = 4;
inline constexpr WORD CTLCOLOR_SCROLLBAR = 5;
inline constexpr WORD CTLCOLOR_STATIC = 6;

// Button styles, notifications and messages.
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_3STATE = 0x05;
inline constexpr DWORD BS_AUTO3STATE = 0x06;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_USERBUTTON = 0x08;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
inline constexpr DWORD BS_LEFTTEXT = 0x20;
// The low four bits hold one number, not separate flags. A style of 0x23 masks to 3,
// BS_AUTOCHECKBOX, with BS_LEFTTEXT beside it; testing & BS_CHECKBOX without the mask would also
// match 3, 6, 7 and 0x0B.
inline constexpr DWORD BS_TYPEMASK = 0x0F;
// A click is reported as 0, so code that looks for a nonzero notification misses it.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_HILITE = 2;
inline constexpr WORD BN_UNHILITE = 3;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr UINT BM_GETCHECK = WM_USER + 0;
inline constexpr UINT BM_SETCHECK = WM_USER + 1;
inline constexpr UINT BM_GETSTATE = WM_USER + 2;
inline constexpr UINT BM_SETSTATE = WM_USER + 3;
inline constexpr UINT BM_SETSTYLE = WM_USER + 4;
// Check states by control id: BM_SETCHECK and BM_GETCHECK. CheckRadioButton checks one id
// and unchecks every other id from first to last.
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// The range goes by id, not by group: an unrelated button numbered between first and last is
// unchecked as well, so a group's ids should be consecutive.
void CheckRadioButton(HWND dialog, int first, int last, int check);

// Static styles and messages.
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_ICON = 0x03;
inline constexpr DWORD SS_BLACKRECT = 0x04;
inline constexpr DWORD SS_GRAYRECT = 0x05;
inline constexpr DWORD SS_WHITERECT = 0x06;
inline constexpr DWORD SS_BLACKFRAME = 0x07;
inline constexpr DWORD SS_GRAYFRAME = 0x08;
inline constexpr DWORD SS_WHITEFRAME = 0x09;
inline constexpr DWORD SS_SIMPLE = 0x0B;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
inline constexpr DWORD SS_NOPREFIX = 0x80;
// One bit wider than the button mask. SS_NOPREFIX lies outside it: 0x8C masks to 0x0C,
// SS_LEFTNOWORDWRAP.
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr UINT STM_SETICON = WM_USER + 0;
inline constexpr UINT STM_GETICON = WM_USER + 1;

// Message box styles (MB_OK and the icons are in user.h).
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
// A message box style is a row of hex digits: buttons lowest, then icon, default button and
// modality. MB_YESNO | MB_DEFBUTTON2 is 0x0104; this mask gives 4 and MB_DEFMASK gives 0x0100.
inline constexpr UINT MB_TYPEMASK = 0x000F;
// An alias with the same value, so the two names cannot be told apart once in a style.
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;

// The system's own icons, for LoadIcon(NULL, ...).
inline constexpr uint16_t IDI_APPLICATION_ID = 32512;
inline constexpr uint16_t IDI_HAND_ID = 32513;
inline constexpr uint16_t IDI_QUESTION_ID = 32514;
inline constexpr uint16_t IDI_EXCLAMATION_ID = 32515;
inline constexpr uint16_t IDI_ASTERISK_ID = 32516;
// These are numbers dressed as pointers and must never be read as strings. They are const rather
// than constexpr because a reinterpret_cast is not allowed in a constant expression; where one is
// needed, such as a case label, use the _ID constants.
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(IDI_APPLICATION_ID));
inline const LPCSTR IDI_HAND = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(IDI_HAND_ID));
inline const LPCSTR IDI_QUESTION = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(IDI_QUESTION_ID));
inline const LPCSTR IDI_EXCLAMATION = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(IDI_EXCLAMATION_ID));
inline const LPCSTR IDI_ASTERISK = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(IDI_ASTERISK_ID));

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = DLGPROC;

// Dialogs. The template is looked up by name among the registered dialog resources.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
// As on Windows, initParam reaches the dialog procedure as the lParam of WM_INITDIALOG, which lets
// a caller hand over data without a global.
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam);
// Modeless: it returns the window, not a result, and the caller's own message loop keeps the
// dialog running, passing messages through IsDialogMessage for the keyboard.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam);
// For dialogs run by DialogBox, whose return value becomes result. A modeless dialog is closed
// with DestroyWindow instead.
void EndDialog(HWND dialog, int result);
// FARPROC is the same type as DLGPROC here, so a dialog procedure goes in, and the answer goes to
// DialogBox, without a cast.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE means that the message has been dealt with; the loop must then not translate or dispatch it
// a second time.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int maxCount);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
DWORD GetDialogBaseUnits();
void MapDialogRect(HWND dialog, RECT* rect);
BOOL IsChild(HWND parent, HWND window);

// The answer is the id of the chosen button: MB_YESNO gives IDYES (6) or IDNO (7), so compare with
// the ids and don't treat it as true or false.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Icons: the program's by name, the system's by IDI_ number with a NULL instance.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
