// Dialog manager: templates in dialog units, modal and modeless dialogs, dialog keys, dialog item calls.
#pragma once

#include "platform/user/controls/controls.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"

#include <functional>
#include <span>

/*
 * A module keeps its dialogs as templates among its resources (type
 * RT_DIALOG), written as C++ data in the module's folder:
 *
 *   constexpr DLGITEMTEMPLATE kEditItems[] = {
 *       LText("&Name:", 402, 7, 9, 48, 8),
 *       EditText(101, 58, 7, 140, 12, ES_AUTOHSCROLL),
 *       DefPushButton("&OK", IDOK, 40, 112, 50, 14),
 *   };
 *   constexpr DLGTEMPLATE kEdit{.caption = "Edit", .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION,
 *                              .cx = 205, .cy = 133, .fontName = "MS Sans Serif", .pointSize = 8,
 *                              .items = kEditItems};
 *   ... DialogResource(MAKEINTRESOURCE(100), kEdit) in the module's resource list.
 *
 * Positions and sizes are dialog units: a quarter of the dialog font's
 * average character width across, an eighth of its height down.
 */

#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
// Centred on the owner (or on the screen without one).
#define DS_CENTER 0x0800L

// The dialog class: dialogs whose template names no class of their own.
#define WC_DIALOG "#32770"
// Extra bytes a class of dialog windows gives its windows: the result a
// dialog procedure leaves for DefDlgProc, and a pointer-sized user slot.
#define DLGWINDOWEXTRA 32
#define DWL_MSGRESULT 0
#define DWL_USER 16

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

struct DLGITEMTEMPLATE {
  LPCSTR className = WC_STATIC;  // a standard class or one registered by a module
  LPCSTR text = "";
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;                   // WS_CHILD is implied
  DWORD exStyle = 0;
};

struct DLGTEMPLATE {
  LPCSTR caption = "";
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units; x, y from the owner's client origin
  LPCSTR fontName = nullptr;         // null: the system font
  int pointSize = 8;
  std::span<const DLGITEMTEMPLATE> items;
  LPCSTR className = nullptr;        // null: WC_DIALOG
  DWORD exStyle = 0;
  LPCSTR menu = nullptr;             // a menu template of the module for the dialog's bar
};

// A template as a resource of the module (type RT_DIALOG).
inline TResource DialogResource(LPCSTR name, const DLGTEMPLATE& dialog) {
  return TResource{RT_DIALOG, name, &dialog, sizeof dialog};
}

// The statements of a resource script, with its default styles; `style` adds to them.
constexpr DLGITEMTEMPLATE Control(LPCSTR text, int id, LPCSTR className, DWORD style, int x, int y,
                                  int cx, int cy, DWORD exStyle = 0) {
  return DLGITEMTEMPLATE{className, text, id, x, y, cx, cy, static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE), exStyle};
}
constexpr DLGITEMTEMPLATE LText(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_STATIC, SS_LEFT | WS_GROUP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE RText(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_STATIC, SS_RIGHT | WS_GROUP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE CText(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_STATIC, SS_CENTER | WS_GROUP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE EditText(int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control("", id, WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE PushButton(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE DefPushButton(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE CheckBox(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_CHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE AutoCheckBox(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE RadioButton(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_RADIOBUTTON | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE AutoRadioButton(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE GroupBox(LPCSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control(text, id, WC_BUTTON, BS_GROUPBOX | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE ListBox(int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control("", id, WC_LISTBOX, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | style, x, y, cx, cy);
}
// cy is the height with the list dropped down.
constexpr DLGITEMTEMPLATE ComboBox(int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control("", id, WC_COMBOBOX, (style & 3 ? 0 : CBS_SIMPLE) | WS_TABSTOP | style, x, y, cx, cy);
}
constexpr DLGITEMTEMPLATE ScrollBar(int id, int x, int y, int cx, int cy, DWORD style = 0) {
  return Control("", id, WC_SCROLLBAR, style, x, y, cx, cy);
}
// An icon of the module, or a system icon (IDI_*), named by its text.
constexpr DLGITEMTEMPLATE Icon(LPCSTR icon, int id, int x, int y, DWORD style = 0) {
  return Control(icon, id, WC_STATIC, SS_ICON | style, x, y, 0, 0);
}

// --- Dialogs ---------------------------------------------------------------------

using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// Modal: disables the owner (the top-level window of `owner`) and runs a
// message loop until EndDialog; other windows of the task are still served
// and other tasks run on their own. Answers EndDialog's result, or -1 when the
// dialog cannot be made. A WM_QUIT taken by the loop is put back and ends the
// dialog with IDCANCEL.
int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
int DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                           LPARAM param);
// Modeless: the dialog is shown when its template has WS_VISIBLE.
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param);
// Ends a modal dialog's loop before anything else of the task is taken from
// its queue; the dialog window goes when the loop ends. FALSE for a window
// that is no dialog.
BOOL EndDialog(HWND dialog, int result);
// The procedure of dialog windows: what a dialog class calls for everything
// it does not handle itself.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog keys for a message of the dialog or one of its controls: Tab and
// Shift+Tab, arrows within a group, Enter to the default button, Esc to
// IDCANCEL, Alt+mnemonic. TRUE when the message was the dialog's (it is then
// handled or dispatched).
BOOL IsDialogMessage(HWND dialog, MSG* msg);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels for the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The system font's base units: MAKELONG(width, height).
LONG GetDialogBaseUnits();

// --- Dialog items ------------------------------------------------------------------

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buf, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text as a number; *translated is FALSE for text that is no number.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// --- For the class library ------------------------------------------------------------

namespace telva {

// The template `name` of the module, or null when it has none (or a broken one).
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, LPCSTR name);
// Makes a dialog from a template like CreateDialogIndirectParam. `bind` runs
// right after the dialog window exists, before its controls are made and
// WM_INITDIALOG arrives; `className`, when given, replaces the template's class.
HWND CreateDialogWindow(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                        LPARAM param, const std::function<void(HWND)>& bind, LPCSTR className);
// Runs the modal loop of a dialog made by CreateDialogWindow (as DialogBox
// does), offering each message to `filter` first: true when it took it.
int RunModalDialog(HWND dialog, const std::function<bool(MSG&)>& filter);
bool IsModalDialog(HWND dialog);

}  // namespace telva
