// The dialog manager: dialogs from templates, the modal loop, dialog keys, the default button and dialog items.
#include "platform/user/dialog.h"

#include "platform/user/controls/private/controlclasses.h"
#include "platform/gdi/gdi.h"
#include "platform/user/menu.h"
#include "platform/kernel/private/sessionstate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

/*
 * A modal dialog's loop runs in the task that shows it:
 *
 *   DialogBox --> CreateDialogWindow (window, controls, WM_INITDIALOG)
 *            \--> RunModalDialog: owner disabled; GetMessage -> filter (the
 *                 class library's keys) -> IsDialogMessage -> Dispatch, until
 *                 EndDialog sets `ended`; the loop looks at it after every
 *                 message, so nothing posted by the ending handler is taken.
 *
 * Other tasks run on their own meanwhile; the task's other windows keep
 * their messages because the loop dispatches everything it takes.
 */

namespace telva {
namespace {

// Builds dialogs from templates, runs the modal ones and moves the focus among their items by
// keyboard. CreateDialogWindow makes the window and its items, then sends WM_INITDIALOG;
// DefDlgProc offers messages to the dialog's own procedure and falls back on DialogDefault;
// IsDialogMessage takes the dialog keys before dispatch. They share one entry per dialog, made
// once CreateWindowEx has returned and dropped on WM_NCDESTROY. A pointer to it may not outlive a
// sent message whose handler destroys the dialog, hence the repeated lookups and IsWindow tests.
struct Dialog {
  DLGPROC proc = nullptr;
  HFONT font = 0;
  bool ownsFont = false;
  // The pixels that make 4 horizontal and 8 vertical dialog units.
  SIZE base{6, 13};
  // 0 while the dialog has no default button.
  int defId = 0;
  HWND shownDefault = 0;  // the button that looks like the default now
  HWND lastFocus = 0;     // where the focus was last inside the dialog
  bool autoFocus = true;  // WM_INITDIALOG left the first focus to the dialog manager
  HWND focusBefore = 0;    // where the focus was before the dialog came
  bool modal = false;
  bool ended = false;
  int result = IDCANCEL;
};

ControlTable<Dialog> g_dialogs;

// The classic dialog faces are shown as the desktop's own interface font.
bool ClassicFace(LPCSTR face) {
  static const char* const kFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Helv", "Helvetica", "System"};
  for (const char* f : kFaces)
    if (EqualNoCase(face, f)) return true;
  return false;
}

// The flag tells the caller whether the font is its to delete. The stock font, used when the
// template names no face or the font cannot be made, is not.
HFONT MakeFont(const DLGTEMPLATE* t, bool* owned) {
  *owned = false;
  if (!t->fontName) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONT lf;
  // A face that is not classic at 10 points gives 10 * 96 / 72 = 13, passed as -13; the minus sign
  // asks for the height of the characters instead of the cell.
  int points = std::clamp(t->pointSize, 4, 72);
  bool classic = ClassicFace(t->fontName);
  // 8 classic points read well as 9 points of today's faces.
  lf.lfHeight = static_cast<INT16>(-((classic ? points + 1 : points) * 96 / 72));
  lf.lfWeight = 400;
  if (!classic) CopyText(lf.lfFaceName, sizeof lf.lfFaceName, t->fontName);
  HFONT f = CreateFontIndirect(&lf);
  if (!f) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  *owned = true;
  return f;
}

SIZE BaseUnits(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent;
  GetTextExtentPoint(dc, kLetters, 52, &extent);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  // The average letter width, rounded: an extent of 340 gives 340 / 26 = 13, then (13 + 1) / 2 =
  // 7. The floor of 1 keeps a failed measurement from scaling everything to zero.
  return SIZE{std::max(1, (extent.cx / 26 + 1) / 2), std::max(1, tm.tmHeight)};
}

// Adding half the divisor rounds to the nearest pixel: 50 units at base 7 give (350 + 2) / 4 = 88.
int Scale(int units, int base, int div) { return (units * base + div / 2) / div; }

HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// The child of the dialog that holds `hwnd` (a control, or a part of one).
HWND ItemOf(HWND dialog, HWND hwnd) {
  // Climbs until the parent is the dialog, so an edit inside a combo box leads to the combo box.
  // The dialog itself and windows outside it give 0.
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return 0;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

// A snapshot in sibling order, which the tab, group and mnemonic searches take as their order.
std::vector<HWND> Items(HWND dialog) {
  std::vector<HWND> items;
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) items.push_back(h);
  return items;
}

LONG StyleOf(HWND h) { return GetWindowLong(h, GWL_STYLE); }
// Shown (even while the dialog itself is not yet) and enabled.
bool Usable(HWND h) { return (StyleOf(h) & WS_VISIBLE) && IsWindowEnabled(h); }
// With a key message passed along, a control can answer for that key alone.
LRESULT CodeOf(HWND h, const MSG* msg = nullptr) {
  return SendMessage(h, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

HWND DefaultButton(HWND dialog, Dialog* d) { return d && d->defId ? GetDlgItem(dialog, d->defId) : 0; }

// The default button follows the focus: a focused push button is the
// default while it has the focus, else the dialog's own default is.
void TrackFocus(HWND dialog) {
  Dialog* d = g_dialogs.Find(dialog);
  HWND focus = GetFocus();
  // A focus outside the dialog changes nothing, so the default button keeps its look while another
  // window is active.
  if (!d || !focus || focus == d->lastFocus || (focus != dialog && !IsChild(dialog, focus))) return;
  d->lastFocus = focus;
  HWND want = DefaultButton(dialog, d);
  if (focus != dialog && (CodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) want = focus;
  if (want == d->shownDefault) return;
  HWND old = d->shownDefault;
  // Recorded before the styles are sent, so that a nested call already sees the new state.
  d->shownDefault = want;
  // Only a button that reports itself as the default is restyled; other kinds of control keep
  // their style.
  if (old && IsWindow(old) && (CodeOf(old) & DLGC_DEFPUSHBUTTON)) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if ((d = g_dialogs.Find(dialog)) && want && IsWindow(want) && (CodeOf(want) & DLGC_UNDEFPUSHBUTTON))
    SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void FocusItem(HWND dialog, HWND item) {
  if (!item) return;
  SetFocus(item);
  // The range 0 to 0xFFFF selects the whole text, so that typing replaces it.
  if (CodeOf(item) & DLGC_HASSETSEL) SendMessage(item, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  TrackFocus(dialog);
}

// Where the focus goes when the dialog shows or takes the focus itself: it
// stays on a control of the dialog that has it, else goes back to the last
// one, else to the first tab stop.
void RestoreFocus(HWND dialog, Dialog* d) {
  HWND focus = GetFocus();
  if (focus && focus != dialog && IsChild(dialog, focus)) {
    TrackFocus(dialog);
    return;
  }
  HWND target = d && d->lastFocus && IsWindow(d->lastFocus) && IsChild(dialog, d->lastFocus) ? d->lastFocus : 0;
  // When WM_INITDIALOG answered 0 and no item has had the focus yet, the focus is left where it
  // is.
  if (!target && (!d || d->autoFocus)) target = GetNextDlgTabItem(dialog, 0, FALSE);
  if (target) FocusItem(dialog, target);
}

// A focused push button comes first, then the id that DM_GETDEFID reports, then IDOK. The default
// is asked for by message, so the dialog's procedure can answer in place of the stored id.
int EnterId(HWND dialog, HWND focus) {
  if (focus && focus != dialog && (CodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    return GetDlgCtrlID(focus);
  LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(def) == DC_HASDEFID) return LOWORD(def);
  return IDOK;
}

void Command(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A disabled control swallows the command. A missing one does not, so Escape still reaches a
  // dialog without a Cancel button, with 0 as the control.
  if (control && !IsWindowEnabled(control)) return;
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

bool IsPlatformButton(HWND h) {
  char cls[16];
  return GetClassName(h, cls, sizeof cls) && EqualNoCase(cls, WC_BUTTON);
}

// What pressing a control's mnemonic does: a button is pressed, anything
// else takes the focus (a label gives it to the control after it).
bool Mnemonic(HWND dialog, char32_t key) {
  char32_t upper = UpperChar(key);
  std::vector<HWND> items = Items(dialog);
  for (std::size_t i = 0; i < items.size(); ++i) {
    HWND h = items[i];
    if (!Usable(h)) continue;
    LRESULT code = CodeOf(h);
    // The text of an edit is its content and not a label, so an ampersand in it marks no mnemonic.
    if (code & (DLGC_WANTCHARS | DLGC_HASSETSEL)) continue;
    int len = GetWindowTextLength(h);
    // One byte more than the length leaves room for the terminator; the string is cut back to its
    // real length afterwards.
    std::string text(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
    GetWindowText(h, text.data(), len + 1);
    text.resize(std::strlen(text.c_str()));
    if (MnemonicOf(text) != upper) continue;
    if (code & DLGC_STATIC) {
      // The next control in tab order after the label.
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        if (Usable(items[j]) && !(CodeOf(items[j]) & DLGC_STATIC)) {
          FocusItem(dialog, items[j]);
          return true;
        }
      }
      // A label with no usable control after it still uses up the key.
      return true;
    }
    if (code & DLGC_BUTTON) {
      // A push button is pressed without moving the focus; check boxes and radio buttons take the
      // focus first.
      if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        if (IsPlatformButton(h)) ClickButton(h);
        else Command(dialog, GetDlgCtrlID(h));
      } else {
        FocusItem(dialog, h);
        if (IsPlatformButton(h)) ClickButton(h);
        else Command(dialog, GetDlgCtrlID(h));
      }
      return true;
    }
    FocusItem(dialog, h);
    return true;
  }
  return false;
}

// d is null for messages that arrive while CreateWindowEx is still running, so the cases that use
// it test it.
LRESULT DialogDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Dialog* d) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE: {
      // Closing a dialog is its Cancel.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case WM_GETFONT: return d ? d->font : 0;
    // The id is in the low word; DC_HASDEFID in the high word lets EnterId tell it from the answer
    // for no default.
    case DM_GETDEFID: return d && d->defId ? MAKELONG(static_cast<WORD>(d->defId), DC_HASDEFID) : 0;
    case DM_SETDEFID: {
      if (!d) return FALSE;
      HWND old = DefaultButton(hwnd, d);
      d->defId = static_cast<int>(wParam);
      HWND now = DefaultButton(hwnd, d);
      if (old && old != now && (CodeOf(old) & DLGC_DEFPUSHBUTTON)) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (now && (CodeOf(now) & DLGC_UNDEFPUSHBUTTON)) SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      // Looked up again, since restyling the buttons ran their handlers.
      if ((d = g_dialogs.Find(hwnd))) d->shownDefault = now;
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam makes wParam the window to focus; otherwise wParam is a
      // direction, nonzero for the previous tab stop.
      HWND target = LOWORD(lParam) ? static_cast<HWND>(wParam)
                                    : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      FocusItem(hwnd, target);
      return 0;
    }
    case WM_SHOWWINDOW:
      // A child dialog does not pull the focus to itself when it is shown.
      if (wParam && !(StyleOf(hwnd) & WS_CHILD)) RestoreFocus(hwnd, d);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(hwnd, d);
      return 0;
    case WM_NCDESTROY:
      // The entry owns the font from the moment CreateDialogWindow fills it in, so this is where
      // it is deleted.
      if (d && d->ownsFont) DeleteObject(d->font);
      // Destroyed while its loop runs (its owner went, maybe by another task's
      // hand): wake the loop so that it sees it.
      if (d && d->modal && !d->ended) PostAppMessage(GetWindowTask(hwnd), WM_NULL, 0, 0);
      g_dialogs.Drop(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

RECT PlaceDialog(const DLGTEMPLATE* t, HWND owner, SIZE base) {
  int width = Scale(t->cx, base.cx, 4), height = Scale(t->cy, base.cy, 8);
  int x = Scale(t->x, base.cx, 4), y = Scale(t->y, base.cy, 8);
  // A child's position is relative to its parent and is taken as it stands.
  if (t->style & WS_CHILD) return RECT{x, y, x + width, y + height};
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  bool ownerShown = owner && IsWindowVisible(owner) && !IsIconic(owner);
  RECT around = desk;
  if (ownerShown) GetWindowRect(owner, &around);
  // A position of 0, 0 counts as none given. On a desktop of 1024 by 768 with no owner shown, a
  // dialog of 400 by 300 lands at (1024 - 400) / 2 = 312 and (768 - 300) / 3 = 156, above the
  // middle.
  if ((t->style & DS_CENTER) || !ownerShown || (t->x == 0 && t->y == 0)) {
    x = around.left + (around.right - around.left - width) / 2;
    y = around.top + (around.bottom - around.top - height) / 3;
  } else if (!(t->style & DS_ABSALIGN)) {
    x += around.left;
    y += around.top;
  }
  // Always wholly on the screen.
  x = std::clamp(x, desk.left, std::max(desk.left, desk.right - width));
  // The inner max keeps the bounds in order for std::clamp: a dialog taller than the desktop
  // starts at its top and runs off the bottom.
  y = std::clamp(y, desk.top, std::max(desk.top, desk.bottom - height));
  return RECT{x, y, x + width, y + height};
}

}  // namespace

const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, LPCSTR name) {
  HRSRC res = FindResource(instance, name, RT_DIALOG);
  if (!res) return nullptr;
  const void* data = LockResource(LoadResource(instance, res));
  // The resource is a DLGTEMPLATE structure itself, not a packed byte form, so its size must match
  // exactly.
  if (!data || SizeofResource(instance, res) != sizeof(DLGTEMPLATE)) return nullptr;
  return static_cast<const DLGTEMPLATE*>(data);
}

HWND CreateDialogWindow(HINSTANCE instance, const DLGTEMPLATE* t, HWND owner, DLGPROC proc, LPARAM param,
                        const std::function<void(HWND)>& bind, LPCSTR className) {
  if (!t) return 0;
  // Read before the window exists, because showing the dialog moves the focus.
  HWND focusBefore = GetFocus();
  bool owned = false;
  HFONT font = MakeFont(t, &owned);
  SIZE base = BaseUnits(font);
  bool child = t->style & WS_CHILD;
  // A control passed as owner stands for the top-level window that holds it.
  HWND parent = child ? owner : TopLevelOf(owner);
  RECT r = PlaceDialog(t, parent, base);
  LPCSTR cls = className ? className : (t->className ? t->className : WC_DIALOG);
  // Created hidden even when the template says visible, so that the items are made and
  // WM_INITDIALOG has run before anything appears.
  HWND hwnd = CreateWindowEx(t->exStyle, cls, t->caption ? t->caption : "", t->style & ~WS_VISIBLE, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent, 0, instance, nullptr);
  if (!hwnd) {
    // No entry owns the font yet, so it is deleted here.
    if (owned) DeleteObject(font);
    return 0;
  }
  // The menu bar takes the top of the client area: the items go below it.
  int barHeight = 0;
  if (t->menu && !(t->style & WS_CHILD)) {
    SetMenu(hwnd, LoadMenu(instance, t->menu));
    barHeight = MenuBarHeight(hwnd);
    // The window grows by the height of the bar, as the items are shifted down by the same amount.
    if (barHeight) MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top + barHeight, FALSE);
  }
  // Until this entry exists DefDlgProc finds no procedure to call, so the messages of the window's
  // own creation get the default handling.
  Dialog* d = g_dialogs.Make(hwnd);
  d->proc = proc;
  d->font = font;
  d->ownsFont = owned;
  d->base = base;
  d->focusBefore = focusBefore;
  // Runs before the first item is made, so that what it attaches is in place for the items'
  // messages and WM_INITDIALOG.
  if (bind) bind(hwnd);
  for (const DLGITEMTEMPLATE& item : t->items) {
    std::string text;
    if (item.text && IS_INTRESOURCE(item.text)) {
      // An icon named by number ("#32514").
      text = "#" + std::to_string(reinterpret_cast<std::uintptr_t>(item.text));
    } else if (item.text) {
      text = item.text;
    }
    HWND control = CreateWindowEx(item.exStyle, item.className ? item.className : WC_STATIC, text.c_str(),
                                  item.style | WS_CHILD, Scale(item.x, base.cx, 4), Scale(item.y, base.cy, 8) + barHeight,
                                  Scale(item.cx, base.cx, 4), Scale(item.cy, base.cy, 8), hwnd,
                                  static_cast<HANDLE>(item.id), instance, nullptr);
    // A handler may have destroyed the dialog while the item was being made; WM_NCDESTROY has then
    // released the font.
    if (!IsWindow(hwnd)) return 0;
    if (!control) {
      char line[160];
      FormatText(line, sizeof line, "dialog \"%s\": control %d of class \"%s\" cannot be made",
                 t->caption ? t->caption : "", item.id, item.className ? item.className : "?");
      OutputDebugString(line);
      DestroyWindow(hwnd);
      return 0;
    }
    SendMessage(control, WM_SETFONT, font, FALSE);
    // The first default push button in the template becomes the dialog's default.
    if ((d = g_dialogs.Find(hwnd)) && !d->defId && (CodeOf(control) & DLGC_DEFPUSHBUTTON)) {
      d->defId = item.id;
      d->shownDefault = control;
    }
  }
  if (!IsWindow(hwnd)) return 0;
  SendMessage(hwnd, WM_SETFONT, font, FALSE);
  HWND first = GetNextDlgTabItem(hwnd, 0, FALSE);
  // wParam names the first tab stop. A nonzero answer lets the dialog manager set the focus; 0
  // means the procedure has seen to it.
  LRESULT focusFirst = SendMessage(hwnd, WM_INITDIALOG, first, param);
  if (!IsWindow(hwnd)) return 0;
  if ((d = g_dialogs.Find(hwnd))) d->autoFocus = focusFirst != 0;
  // Showing the window leads through WM_SHOWWINDOW to RestoreFocus, which sets the first focus.
  if (t->style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOWNORMAL);
  return IsWindow(hwnd) ? hwnd : 0;
}

int RunModalDialog(HWND hwnd, const std::function<bool(MSG&)>& filter) {
  Dialog* d = g_dialogs.Find(hwnd);
  if (!d) return -1;
  d->modal = true;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  // An owner that was already disabled is not enabled at the end, so a dialog within another's
  // disabled owner leaves that state alone.
  bool disabled = owner && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  // Copied out because the entry is gone by the time it is needed.
  HWND focusBefore = d->focusBefore;
  if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
  if (IsWindow(hwnd)) SetActiveWindow(hwnd);
  MSG msg;
  int result = IDCANCEL;
  // The lookup fails once the dialog is destroyed, and the result then stays IDCANCEL. If
  // WM_INITDIALOG already called EndDialog, no message is taken at all.
  while ((d = g_dialogs.Find(hwnd)) && !d->ended) {
    if (!GetMessage(&msg, 0, 0, 0)) {
      // The quit belongs to the task's own loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // A filter that answers true has used the message up.
    if (filter && filter(msg)) continue;
    if (IsDialogMessage(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if ((d = g_dialogs.Find(hwnd)) && d->ended) result = d->result;
  // The owner comes back before the dialog goes, so that it is the one to get the focus.
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  if (focusBefore && IsWindow(focusBefore) && IsWindowVisible(focusBefore)) SetFocus(focusBefore);
  return result;
}

bool IsModalDialog(HWND dialog) {
  Dialog* d = g_dialogs.Find(dialog);
  return d && d->modal;
}

void RegisterDialogClass() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProc;
  // The extra bytes hold the DWL_MSGRESULT value that DefDlgProc clears and reads.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hbrBackground = COLOR_BTNFACE + 1;
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);
}

}  // namespace telva

using namespace telva;

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = g_dialogs.Find(hwnd);
  if (d && d->proc) {
    // Cleared first, so that a procedure that handles a message without setting a result answers
    // 0.
    SetWindowLong(hwnd, DWL_MSGRESULT, 0);
    BOOL handled = d->proc(hwnd, msg, wParam, lParam);
    // The window's extra bytes are gone with it, so the stored result can no longer be read.
    if (!IsWindow(hwnd)) return handled;
    if (handled) {
      // For these messages the procedure's return value is itself the answer; for the others it
      // only says that DWL_MSGRESULT holds it.
      switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLOR:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON: return handled;
        default: return GetWindowLong(hwnd, DWL_MSGRESULT);
      }
    }
    d = g_dialogs.Find(hwnd);
  }
  return DialogDefault(hwnd, msg, wParam, lParam, d);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  return DialogBoxIndirectParam(instance, FindDialogTemplate(instance, name), owner, proc, param);
}

int DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc, LPARAM param) {
  HWND hwnd = CreateDialogWindow(instance, dialog, owner, proc, param, nullptr, nullptr);
  // Covers a missing template, an item that cannot be made and a dialog destroyed during
  // WM_INITDIALOG.
  if (!hwnd) return -1;
  return RunModalDialog(hwnd, nullptr);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParam(instance, FindDialogTemplate(instance, name), owner, proc, param);
}

// Returns without running a loop; the dialog keys work only if the caller's own loop passes its
// messages to IsDialogMessage.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param) {
  return CreateDialogWindow(instance, dialog, owner, proc, param, nullptr, nullptr);
}

BOOL EndDialog(HWND hwnd, int result) {
  Dialog* d = g_dialogs.Find(hwnd);
  if (!d) return FALSE;
  // Only marks the dialog. RunModalDialog destroys it once control is back in the loop, while a
  // modeless dialog stays until DestroyWindow.
  d->ended = true;
  d->result = result;
  // Ended from another task's send, the loop may be waiting: wake it so
  // that it sees it (the loop looks at the flag before it takes anything).
  if (d->modal) PostMessage(hwnd, WM_NULL, 0, 0);
  return TRUE;
}

// TRUE means the message was used up or already dispatched, so the caller must not dispatch it
// again.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog) || !msg->hwnd) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // Catches a focus that moved by mouse or by program since the last message.
  TrackFocus(dialog);
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = CodeOf(msg->hwnd, msg);
      // Leaving the switch leads to the plain dispatch below, so the control gets the key itself.
      if (code & DLGC_WANTALLKEYS) break;
      bool shift = GetKeyState(VK_SHIFT) < 0;
      HWND focus = GetFocus();
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          FocusItem(dialog, GetNextDlgTabItem(dialog, focus, shift));
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          // A control that is alone in its group is neither focused nor clicked again.
          if (next && next != ItemOf(dialog, focus)) {
            FocusItem(dialog, next);
            // Moving onto a radio button presses it.
            if ((CodeOf(next) & DLGC_RADIOBUTTON) && IsPlatformButton(next)) ClickButton(next);
          }
          return TRUE;
        }
        case VK_RETURN:
          Command(dialog, EnterId(dialog, focus));
          return TRUE;
        case VK_ESCAPE:
          Command(dialog, IDCANCEL);
          return TRUE;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = CodeOf(msg->hwnd, msg);
      if (code & DLGC_WANTALLKEYS) break;
      WPARAM c = msg->wParam;
      // These characters belong to keys that WM_KEYDOWN deals with, so they are dropped before a
      // control sees them.
      if ((c == '\t' && !(code & DLGC_WANTTAB)) || c == '\r' || c == 0x1B) return TRUE;
      // A space goes on to the control, where it can press a button. Other printable characters
      // are used up here even when no mnemonic matches.
      if (!(code & DLGC_WANTCHARS) && c > ' ') {
        Mnemonic(dialog, static_cast<char32_t>(c));
        return TRUE;
      }
      break;
    }
    case WM_SYSCHAR:
      // An Alt key that matches no mnemonic is dispatched as usual.
      if (Mnemonic(dialog, static_cast<char32_t>(msg->wParam))) return TRUE;
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  if (IsWindow(dialog)) TrackFocus(dialog);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> items = Items(dialog);
  std::vector<HWND> stops;
  for (HWND h : items)
    if (Usable(h) && (StyleOf(h) & WS_TABSTOP)) stops.push_back(h);
  if (stops.empty()) return 0;
  HWND at = ItemOf(dialog, control);
  auto it = std::find(items.begin(), items.end(), at);
  // With no place to start from, the search begins at one end of the tab stops.
  if (!at || it == items.end()) return previous ? stops.back() : stops.front();
  // From the control's place among all items, the next tab stop either way.
  std::size_t index = static_cast<std::size_t>(it - items.begin());
  for (std::size_t k = 1; k <= items.size(); ++k) {
    // Adding the size first keeps the unsigned subtraction from going below zero: before item 0 of
    // 4 comes (0 + 4 - 1) % 4 = 3.
    std::size_t i = previous ? (index + items.size() - k) % items.size() : (index + k) % items.size();
    HWND h = items[i];
    if (Usable(h) && (StyleOf(h) & WS_TABSTOP)) return h;
  }
  return at;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> items = Items(dialog);
  HWND at = ItemOf(dialog, control);
  auto it = std::find(items.begin(), items.end(), at);
  if (it == items.end()) return 0;
  std::size_t index = static_cast<std::size_t>(it - items.begin());
  std::size_t first = index;
  while (first > 0 && !(StyleOf(items[first]) & WS_GROUP)) --first;
  std::size_t last = index + 1;
  while (last < items.size() && !(StyleOf(items[last]) & WS_GROUP)) ++last;
  std::size_t n = last - first;
  for (std::size_t k = 1; k <= n; ++k) {
    // The group runs from the nearest WS_GROUP at or before the control up to the next one, and
    // the search wraps inside it. In a group of items 2 to 4, going back from 2 gives 2 + (0 + 3 -
    // 1) % 3 = 4.
    std::size_t i = first + (previous ? (index - first + n - k) % n : (index - first + k) % n);
    if (Usable(items[i])) return items[i];
  }
  return at;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Dialog* d = g_dialogs.Find(dialog);
  if (!d || !rect) return FALSE;
  // Scaled in place with the same rounding that CreateDialogWindow uses for the items.
  rect->left = Scale(rect->left, d->base.cx, 4);
  rect->right = Scale(rect->right, d->base.cx, 4);
  rect->top = Scale(rect->top, d->base.cy, 8);
  rect->bottom = Scale(rect->bottom, d->base.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  SIZE base = BaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text ? text : "") : FALSE;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = '\0';
  HWND item = GetDlgItem(dialog, id);
  return item ? GetWindowText(item, buf, size) : 0;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  // The value is cut to 16 bits, so 40000 shown as signed reads -25536.
  if (isSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<INT16>(value)));
  else std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(static_cast<WORD>(value)));
  SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set to TRUE only at the very end, which lets the caller tell a real 0 from a failure.
  if (translated) *translated = FALSE;
  char text[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // Stopping here keeps a long row of digits from overflowing value.
    if (value > 65535) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Text after the number makes the whole reading fail: "12 px" gives 0.
  if (*p) return 0;
  if (negative) value = -value;
  // The range of a Win16 word, signed or not.
  if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Both ends are included and missing ids are passed over; a check outside the range clears all
  // the buttons.
  for (int id = first; id <= last; ++id)
    if (HWND item = GetDlgItem(dialog, id)) SendMessage(item, BM_SETCHECK, id == check ? 1 : 0, 0);
  return TRUE;
}
