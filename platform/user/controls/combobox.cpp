// The combo box class: a field (an edit, or the selected item) over a list that drops down or stays open.
#include "platform/user/controls/private/controlwidgets.h"
#include "platform/user/controls/private/scrollbars.h"

#include "platform/user/dialog.h"

#include <QWidget>

#include <algorithm>
#include <string>

/*
 * A combo box is a painted field with an arrow, and a list box of its own:
 *
 *   CBS_SIMPLE        edit child + list child, always open
 *   CBS_DROPDOWN      edit child + arrow; the list is a pop-up under the field
 *   CBS_DROPDOWNLIST  the selected item in the field + arrow; pop-up list
 *
 * The pop-up list holds the mouse while it is open: a release over an item
 * picks it, a press outside closes the list.
 */

namespace telva {
namespace {

// Builds a combo box from a painted field, an edit child for the kinds that have one, and a list
// box that holds the items and the selection. ComboProc hands item messages to the list through
// ToList and most others to a handler each. Two subclass procedures bring keys from the edit and
// mouse messages from the pop-up list back to the same helpers. Drop opens and closes the list,
// and CloseUp settles a pick; while the list is open, a changed selection is not reported until it
// closes.
constexpr int kArrowWidth = 18;

// The state kept for one combo box; the selection is not here, as the list has it. The two
// procedures are those replaced by subclassing, which still get what the subclass does not take.
// The list of a CBS_SIMPLE box is not subclassed, so listProc stays null there.
struct Combo {
  HWND edit = 0;
  HWND list = 0;
  int droppedHeight = 100;  // the height a template gives, list included
  int fieldHeight = 22;
  bool dropped = false;
  // The selection when the list opened, or -1 for none: CloseUp goes back to it on a cancel and
  // compares with it to see whether anything changed.
  int selAtDrop = -1;
  HFONT font = 0;
  WNDPROC listProc = nullptr;
  WNDPROC editProc = nullptr;
};

ControlTable<Combo> g_combos;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
// The kind is a value in two bits: CBS_DROPDOWNLIST is 3 and has the bits of both other kinds, so
// a test of a single bit would mistake it.
DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & 3; }

HWND ComboOfChild(HWND child) {
  HWND parent = GetParent(child);
  return g_combos.Find(parent) ? parent : 0;
}

// A font 13 pixels high gives 22, the height a new record starts with.
int FieldHeightFor(HFONT font) { return ControlFontMetrics(font).tmHeight + 9; }

std::string ItemText(HWND list, int index) {
  LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) return {};
  // One byte more for the zero that LB_GETTEXT writes; the resize below cuts it off again.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

void Notify(HWND combo, int code) { NotifyParent(combo, code); }

// The field shows the list's selection.
void ShowSelection(HWND combo, Combo* c) {
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
  if (c->edit) {
    // With no selection the edit keeps what was typed; ComboSetCurSel clears it on its own.
    if (sel >= 0) {
      std::string text = ItemText(c->list, sel);
      SendMessage(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
  }
  InvalidateRect(combo, nullptr, TRUE);
}

void PlaceChildren(HWND combo, Combo* c) {
  RECT r;
  GetClientRect(combo, &r);
  int width = r.right - r.left;
  DWORD kind = KindOf(combo);
  if (c->edit) {
    // Leaves room for the arrow: a field 200 wide gives the edit 200 - 18 - 1 = 181. The lower
    // bound of 1 keeps a very narrow box from asking for a negative width.
    int editWidth = kind == CBS_SIMPLE ? width : width - kArrowWidth - 1;
    MoveWindow(c->edit, 0, 0, std::max(editWidth, 1), c->fieldHeight, TRUE);
  }
  // Only the list of a simple box is a child placed here; Drop places a pop-up list each time it
  // opens.
  if (kind == CBS_SIMPLE && c->list)
    MoveWindow(c->list, 0, c->fieldHeight + 2, width, std::max(r.bottom - c->fieldHeight - 2, 1), TRUE);
}

void Drop(HWND combo, Combo* c, bool open) {
  if (KindOf(combo) == CBS_SIMPLE || c->dropped == open) return;
  if (open) {
    // Sent before the list is measured and its selection read, so a handler can still fill the
    // list.
    Notify(combo, CBN_DROPDOWN);
    // The handler may have destroyed the combo box, so the old pointer cannot be trusted any more.
    if (!(c = g_combos.Find(combo))) return;
    RECT r;
    GetWindowRect(combo, &r);
    // The template's height counts the field too: 100 with a field of 22 leaves 78 for the list,
    // which gets at least 40.
    int height = std::max(c->droppedHeight - c->fieldHeight, 40);
    // Screen coordinates, as the list is a pop-up window and not a child of the combo box.
    MoveWindow(c->list, r.left, r.bottom + 1, r.right - r.left, height, TRUE);
    c->selAtDrop = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
    c->dropped = true;
    ShowWindow(c->list, SW_SHOWNA);
    SetWindowPos(c->list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // With the capture, a press anywhere outside reaches DroppedListProc, which closes the list.
    SetCapture(c->list);
  } else {
    // Cleared first, so that DroppedListProc already treats the list as closed while the capture
    // goes and the window is hidden.
    c->dropped = false;
    if (GetCapture() == c->list) ReleaseCapture();
    ShowWindow(c->list, SW_HIDE);
    Notify(combo, CBN_CLOSEUP);
  }
  InvalidateRect(combo, nullptr, TRUE);
}

// The person picked (or, with `keep` false, gave up on) an item of the open list.
void CloseUp(HWND combo, Combo* c, bool keep) {
  // A selAtDrop of -1 takes the selection away again.
  if (!keep) SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(c->selAtDrop), 0);
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
  // Settled before Drop, whose CBN_CLOSEUP may run code that changes the list. After a cancel the
  // two are equal and no CBN_SELCHANGE follows.
  bool changed = sel != c->selAtDrop;
  Drop(combo, c, false);
  if (!(c = g_combos.Find(combo))) return;
  ShowSelection(combo, c);
  if (changed) Notify(combo, CBN_SELCHANGE);
}

// Moves the selection by a key in the closed field or the open list.
void MoveSelection(HWND combo, Combo* c, int delta, bool toEnd) {
  int count = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
  // With nothing selected, a step picks item 0 whatever its direction. Otherwise it stops at the
  // ends: from item 5 of 10, a step of 8 gives 9. With toEnd only the sign of delta counts.
  int next = toEnd ? (delta < 0 ? 0 : count - 1) : std::clamp(sel < 0 ? 0 : sel + delta, 0, count - 1);
  if (sel == next) return;
  SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  if (c->dropped) return;  // the pick comes with the close
  ShowSelection(combo, c);
  Notify(combo, CBN_SELCHANGE);
}

bool ComboKey(HWND combo, Combo* c, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  switch (vk) {
    case VK_F1 + 3:  // F4
      // F4 closes with the pick kept, as Enter does; of the keys here only Escape goes back to the
      // earlier selection.
      if (c->dropped) CloseUp(combo, c, true);
      else Drop(combo, c, true);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        if (c->dropped) CloseUp(combo, c, true);
        else Drop(combo, c, true);
        return true;
      }
      MoveSelection(combo, c, vk == VK_UP ? -1 : 1, false);
      return true;
    case VK_PRIOR: MoveSelection(combo, c, -8, false); return true;
    case VK_NEXT: MoveSelection(combo, c, 8, false); return true;
    case VK_HOME:
    case VK_END:
      // In an edit, Home and End belong to the caret.
      if (c->edit) return false;
      MoveSelection(combo, c, vk == VK_HOME ? -1 : 1, true);
      return true;
    case VK_RETURN:
      if (c->dropped) {
        CloseUp(combo, c, true);
        return true;
      }
      return false;
    case VK_ESCAPE:
      if (c->dropped) {
        CloseUp(combo, c, false);
        return true;
      }
      return false;
  }
  return false;
}

// The pop-up list, subclassed: it holds the mouse while open and reports picks.
LRESULT CALLBACK DroppedListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A pop-up has an owner and no parent, so ComboOfChild would not do here.
  HWND combo = GetWindow(list, GW_OWNER);
  Combo* c = g_combos.Find(combo);
  if (!c || !c->listProc) return DefWindowProc(list, msg, wParam, lParam);
  WNDPROC base = c->listProc;
  // The mouse messages from WM_MOUSEMOVE to WM_RBUTTONDBLCLK have consecutive numbers. What lies
  // outside them, or comes while the list is closed, goes to the list box as it is.
  if (!c->dropped || msg < WM_MOUSEMOVE || msg > WM_RBUTTONDBLCLK) return CallWindowProc(base, list, msg, wParam, lParam);
  // Under the capture the point can lie left of or above the list, so the coordinates are read as
  // signed.
  POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
  RECT r;
  GetClientRect(list, &r);
  bool inside = PtInRect(&r, p);
  // A strip at the right edge counts as the scroll bar when the list has one and holds items; a
  // press there scrolls and does not pick.
  bool onBar = inside && p.x >= r.right - kScrollBarThickness - 1 &&
               SendMessage(list, LB_GETCOUNT, 0, 0) > 0 && (GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      if (!inside) {
        CloseUp(combo, c, false);
        return 0;
      }
      if (onBar) {
        CallWindowProc(base, list, msg, wParam, lParam);
        return 0;
      }
      // A press on an item selects it at once, by the same steps as a move over it.
      [[fallthrough]];
    case WM_MOUSEMOVE: {
      if (!inside) return 0;
      if (onBar && msg == WM_MOUSEMOVE) return CallWindowProc(base, list, msg, wParam, lParam);
      int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
      int height = std::max(1, static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)));
      // The 1 stands for the top border. With item 5 at the top and items 16 high, y 40 gives 5 +
      // 39 / 16 = 7.
      int index = top + (p.y - 1) / height;
      int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
      // Only the list's selection follows the mouse; the field and the parent learn of it in
      // CloseUp.
      if (IndexInList(index, count) && index != SendMessage(list, LB_GETCURSEL, 0, 0))
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      return 0;
    }
    case WM_LBUTTONUP:
      CallWindowProc(base, list, msg, wParam, lParam);  // ends a press on the scroll bar
      // The list box's procedure may have run other handlers, so the record is looked up again.
      if (!(c = g_combos.Find(combo))) return 0;
      // A press on the field opens the list, and its release then falls outside the list, which
      // leaves the list open.
      if (inside && !onBar) {
        CloseUp(combo, c, true);
      } else if (c->dropped) {
        // The list box may have let the capture go on the release; without it a press outside
        // would no longer close the list.
        SetCapture(list);
      }
      return 0;
  }
  return CallWindowProc(base, list, msg, wParam, lParam);
}

// The edit of a combo box: arrows and the drop keys belong to the combo box.
LRESULT CALLBACK ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = ComboOfChild(edit);
  Combo* c = g_combos.Find(combo);
  if (!c || !c->editProc) return DefWindowProc(edit, msg, wParam, lParam);
  // Enter and Escape are taken only while the list is open; otherwise they go on to the edit. Home
  // and End are left to the edit throughout.
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F1 + 3 ||
                            wParam == VK_PRIOR || wParam == VK_NEXT ||
                            (c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)))) {
    ComboKey(combo, c, wParam);
    return 0;
  }
  if (msg == WM_GETDLGCODE) {
    LRESULT code = CallWindowProc(c->editProc, edit, msg, wParam, lParam);
    // While the list is open, Enter and Escape must come here and not press the dialog's default
    // or cancel button.
    return code | (c->dropped ? DLGC_WANTALLKEYS : 0);
  }
  return CallWindowProc(c->editProc, edit, msg, wParam, lParam);
}

void PaintField(HWND combo, Combo* c, HDC dc) {
  RECT r;
  GetClientRect(combo, &r);
  DWORD kind = KindOf(combo);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // The edit and the list of a simple box are children that paint themselves, so the background is
  // enough.
  if (kind == CBS_SIMPLE) return;
  RECT field{0, 0, r.right, c->fieldHeight};
  bool focused = GetFocus() == combo || (c->edit && GetFocus() == c->edit);
  bool enabled = IsWindowEnabled(combo);
  HBRUSH face = CreateSolidBrush(enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &field, face);
  DeleteObject(face);
  HBRUSH frame = CreateSolidBrush(focused ? GetSysColor(COLOR_HIGHLIGHT) : RGB(171, 173, 179));
  FrameRect(dc, &field, frame);
  DeleteObject(frame);
  if (kind == CBS_DROPDOWNLIST) {
    int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
    RECT textRect{3, 3, r.right - kArrowWidth - 2, c->fieldHeight - 3};
    // While the list is open it shows the selection itself, and the field is drawn plain.
    if (focused && !c->dropped) {
      HBRUSH hi = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &textRect, hi);
      DeleteObject(hi);
    }
    if (sel >= 0) {
      std::string text = ItemText(c->list, sel);
      SelectObject(dc, ControlFont(c->font));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                : (focused && !c->dropped ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT)));
      RECT t = textRect;
      t.left += 2;
      // DT_NOPREFIX shows an ampersand in an item as it stands.
      DrawText(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  // The arrow: a small chevron.
  int cx = r.right - kArrowWidth / 2 - 1, cy = c->fieldHeight / 2;
  HBRUSH ink = CreateSolidBrush(enabled ? RGB(80, 80, 80) : RGB(170, 170, 170));
  // Two strokes, each piece 2 wide and 1 high, go down a row per step and towards each other: the
  // left one starts at cx - 3 and the right one at cx + 2, and on the fourth row they start at cx
  // and cx - 1, where they overlap.
  for (int i = 0; i < 4; ++i) {
    RECT a{cx - 3 + i, cy - 2 + i, cx - 1 + i, cy - 1 + i};
    RECT b{cx + 2 - i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
    FillRect(dc, &a, ink);
    FillRect(dc, &b, ink);
  }
  DeleteObject(ink);
}

LRESULT ToList(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessage(c->list, msg, wParam, lParam); }

// --- Messages -------------------------------------------------------------------------

LRESULT ComboNcCreate(HWND hwnd, LPARAM create) {
  Combo* c = g_combos.Make(hwnd);
  auto* cs = reinterpret_cast<CREATESTRUCT*>(create);
  // The height asked for includes the list; it is kept here because FitWindowToField then shrinks
  // the window to the field.
  c->droppedHeight = cs ? cs->cy : 100;
  return TRUE;
}

// The window is the field; a list that drops is a pop-up below it.
void FitWindowToField(HWND hwnd, const Combo* c) {
  // Sets the window's rectangle only; both callers run PlaceChildren next to bring the children
  // into line.
  if (Window* w = FindWindowObject(hwnd)) {
    w->rect.bottom = w->rect.top + c->fieldHeight;
    DisplayGeometry(w);
  }
}

// Makes the list and the edit; -1 when either cannot be made.
LRESULT ComboCreate(HWND hwnd, Combo* c, LPARAM create) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(create);
  HINSTANCE instance = cs ? cs->hInstance : 0;
  DWORD style = StyleOf(hwnd);
  DWORD kind = KindOf(hwnd);
  c->fieldHeight = FieldHeightFor(0);
  // LBS_NOTIFY makes the list report its selection, which ComboCommand relies on for the simple
  // kind.
  DWORD listStyle = WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | ((style & CBS_SORT) ? LBS_SORT : 0);
  if (kind == CBS_SIMPLE) {
    c->list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_BORDER | listStyle, 0, 0, 10, 10, hwnd,
                           static_cast<HANDLE>(IDC_COMBOLIST), instance, nullptr);
  } else {
    // A pop-up owned by the combo box: its notifications come here.
    c->list = CreateWindow(WC_LISTBOX, "", WS_POPUP | WS_BORDER | listStyle, 0, 0, 10, 10, hwnd, 0, instance,
                           nullptr);
    // Making a window sends messages, so the record is looked up again before it is written to.
    if ((c = g_combos.Find(hwnd)) && c->list) {
      c->listProc = SetWindowProc(c->list, DroppedListProc);
      // Keys stay with the field while the list is open.
      if (QWidget* popup = WidgetOf(c->list)) {
        popup->setAttribute(Qt::WA_ShowWithoutActivating);
        popup->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        popup->setFocusPolicy(Qt::NoFocus);
      }
    }
  }
  // An answer of -1 to WM_CREATE makes CreateWindow fail.
  if (!(c = g_combos.Find(hwnd)) || !c->list) return -1;
  if (kind != CBS_DROPDOWNLIST) {
    // The combo box's own title becomes the first text of the edit.
    c->edit = CreateWindow(WC_EDIT, cs && cs->lpszName ? cs->lpszName : "",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd,
                           static_cast<HANDLE>(IDC_COMBOEDIT), instance, nullptr);
    if (!(c = g_combos.Find(hwnd)) || !c->edit) return -1;
    c->editProc = SetWindowProc(c->edit, ComboEditProc);
  }
  if (kind != CBS_SIMPLE) FitWindowToField(hwnd, c);
  PlaceChildren(hwnd, c);
  return 0;
}

LRESULT ComboDestroy(HWND hwnd, Combo* c) {
  if (c->dropped && GetCapture() == c->list) ReleaseCapture();
  // A child list goes with its parent, but the pop-up is destroyed here, while the combo box still
  // exists.
  if (c->list && KindOf(hwnd) != CBS_SIMPLE) DestroyWindow(c->list);
  if ((c = g_combos.Find(hwnd))) c->list = 0;
  return 0;
}

LRESULT ComboNcDestroy(HWND hwnd) {
  g_combos.Drop(hwnd);
  return 0;
}

LRESULT ComboSize(HWND hwnd, Combo* c) {
  PlaceChildren(hwnd, c);
  return 0;
}

// The edit and the list take the font too; the field's height follows it.
LRESULT ComboSetFont(HWND hwnd, Combo* c, WPARAM font, LPARAM redraw) {
  c->font = static_cast<HFONT>(font);
  c->fieldHeight = FieldHeightFor(c->font);
  if (c->edit) SendMessage(c->edit, WM_SETFONT, font, redraw);
  if (c->list) SendMessage(c->list, WM_SETFONT, font, redraw);
  if (KindOf(hwnd) != CBS_SIMPLE) FitWindowToField(hwnd, c);
  PlaceChildren(hwnd, c);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// Only a combo box with an edit can take a text.
LRESULT ComboSetText(HWND hwnd, Combo* c, WPARAM wParam, LPARAM text) {
  DefWindowProc(hwnd, WM_SETTEXT, wParam, text);
  if (c->edit) return SendMessage(c->edit, WM_SETTEXT, wParam, text);
  return CB_ERR;
}

// The edit's text, or the selected item's.
std::string FieldText(const Combo* c) {
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
  return sel >= 0 ? ItemText(c->list, sel) : std::string();
}

LRESULT ComboGetText(Combo* c, WPARAM size, LPARAM buffer) {
  if (c->edit) return SendMessage(c->edit, WM_GETTEXT, size, buffer);
  std::string text = FieldText(c);
  if (!buffer || size == 0) return 0;
  return static_cast<LRESULT>(CopyText(reinterpret_cast<LPSTR>(buffer), size, text));
}

LRESULT ComboGetTextLength(Combo* c, WPARAM wParam, LPARAM lParam) {
  if (c->edit) return SendMessage(c->edit, WM_GETTEXTLENGTH, wParam, lParam);
  return static_cast<LRESULT>(FieldText(c).size());
}

LRESULT ComboSetFocus(HWND hwnd, Combo* c) {
  if (c->edit) {
    // ComboKillFocus runs during this call, as the focus leaves the combo box for its edit.
    SetFocus(c->edit);
    SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, CBN_SETFOCUS);
  return 0;
}

// The focus going to the combo box's own edit stays within it.
LRESULT ComboKillFocus(HWND hwnd, Combo* c, WPARAM next) {
  // Without this test, each hand-over of the focus to the edit would reach the parent as
  // CBN_KILLFOCUS. The real loss is told later, through EN_KILLFOCUS in ComboCommand.
  bool toOwnEdit = c->edit && static_cast<HWND>(next) == c->edit;
  if (c->dropped && !toOwnEdit) CloseUp(hwnd, c, true);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!toOwnEdit) Notify(hwnd, CBN_KILLFOCUS);
  return 0;
}

LRESULT ComboEnable(HWND hwnd, Combo* c, WPARAM enable) {
  if (c->edit) EnableWindow(c->edit, static_cast<BOOL>(enable));
  if (c->list && KindOf(hwnd) == CBS_SIMPLE) EnableWindow(c->list, static_cast<BOOL>(enable));
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT ComboPaint(HWND hwnd, Combo* c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  PaintField(hwnd, c, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

// A press on the field opens the list, or closes an open one.
LRESULT ComboButtonDown(HWND hwnd, Combo* c) {
  if (KindOf(hwnd) == CBS_SIMPLE) return 0;
  if (GetFocus() != hwnd && (!c->edit || GetFocus() != c->edit)) SetFocus(hwnd);
  // SetFocus runs the parent's focus handlers, which may have destroyed the combo box.
  if (!(c = g_combos.Find(hwnd))) return 0;
  if (c->dropped) CloseUp(hwnd, c, true);
  else Drop(hwnd, c, true);
  return 0;
}

LRESULT ComboKeyDown(HWND hwnd, Combo* c, WPARAM vk) {
  ComboKey(hwnd, c, vk);
  return 0;
}

// In a drop-down list, a typed character picks the next item that starts with it.
LRESULT ComboChar(HWND hwnd, Combo* c, WPARAM ch) {
  // Codes below 0x20 are control characters, such as those of Enter and Escape, and search for
  // nothing.
  if (KindOf(hwnd) != CBS_DROPDOWNLIST || ch < 0x20) return 0;
  int count = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
  std::string prefix = Utf8Of(static_cast<char32_t>(ch));
  for (int k = 1; k <= count; ++k) {
    // Starts after the selection and comes round to it last: with 5 items and 2 selected the order
    // is 3, 4, 0, 1, 2. With no selection (-1) it starts at 0. An empty list never enters the
    // loop, so there is no division by zero.
    int i = (sel + k + count) % count;
    if (!StartsWithNoCase(ItemText(c->list, i), prefix)) continue;
    if (i != sel) {
      SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      if (!c->dropped) {
        ShowSelection(hwnd, c);
        Notify(hwnd, CBN_SELCHANGE);
      }
    }
    break;
  }
  return 0;
}

// What the edit and a simple combo box's list tell become the combo box's own notifications.
LRESULT ComboCommand(HWND hwnd, Combo* c, LPARAM lParam) {
  // The low word of lParam holds the sending window and the high word the notification code.
  HWND from = static_cast<HWND>(LOWORD(lParam));
  int code = static_cast<INT16>(HIWORD(lParam));
  if (from == c->edit && c->edit) {
    if (code == EN_CHANGE) Notify(hwnd, CBN_EDITCHANGE);
    else if (code == EN_UPDATE) Notify(hwnd, CBN_EDITUPDATE);
    else if (code == EN_SETFOCUS) InvalidateRect(hwnd, nullptr, TRUE);
    else if (code == EN_KILLFOCUS) {
      InvalidateRect(hwnd, nullptr, TRUE);
      // Focus that goes from the edit back to the combo box itself is not lost to it.
      if (GetFocus() != hwnd) {
        if (c->dropped) CloseUp(hwnd, c, true);
        if ((c = g_combos.Find(hwnd))) Notify(hwnd, CBN_KILLFOCUS);
      }
    }
  } else if (from == c->list && c->list && KindOf(hwnd) == CBS_SIMPLE) {
    // A pop-up list's notifications do not pass here; its picks are told by CloseUp.
    if (code == LBN_SELCHANGE) {
      ShowSelection(hwnd, c);
      Notify(hwnd, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
      Notify(hwnd, CBN_DBLCLK);
    }
  }
  return 0;
}

LRESULT ComboResetContent(HWND hwnd, Combo* c) {
  ToList(c, LB_RESETCONTENT, 0, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  return CB_OKAY;
}

// No selection empties the edit.
LRESULT ComboSetCurSel(HWND hwnd, Combo* c, WPARAM index) {
  LRESULT r = ToList(c, LB_SETCURSEL, index, 0);
  // The edit is emptied here because ShowSelection leaves it alone when nothing is selected. A
  // selection set by the program sends no CBN_SELCHANGE.
  if (r < 0 && c->edit) SendMessage(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  ShowSelection(hwnd, c);
  return r;
}

LRESULT ComboSelectString(HWND hwnd, Combo* c, WPARAM start, LPARAM text) {
  LRESULT r = ToList(c, LB_SELECTSTRING, start, text);
  // When no item matches, the field stays as it was.
  if (r >= 0) ShowSelection(hwnd, c);
  return r;
}

LRESULT ComboShowDropDown(HWND hwnd, Combo* c, WPARAM show) {
  if (show) Drop(hwnd, c, true);
  else if (c->dropped) CloseUp(hwnd, c, true);
  return TRUE;
}

LRESULT ComboLimitText(Combo* c, WPARAM limit) {
  if (!c->edit) return CB_ERR;
  SendMessage(c->edit, EM_LIMITTEXT, limit, 0);
  return TRUE;
}

LRESULT ComboSetEditSel(Combo* c, LPARAM range) {
  if (!c->edit) return CB_ERR;
  SendMessage(c->edit, EM_SETSEL, 0, range);
  return TRUE;
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = g_combos.Find(hwnd);
  // No record exists before WM_NCCREATE or after WM_NCDESTROY; this test lets the handlers below
  // use the record without a check of their own.
  if (!c && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: return ComboNcCreate(hwnd, lParam);
    case WM_CREATE: return ComboCreate(hwnd, c, lParam);
    case WM_DESTROY: return ComboDestroy(hwnd, c);
    case WM_NCDESTROY: return ComboNcDestroy(hwnd);
    case WM_SIZE: return ComboSize(hwnd, c);
    case WM_SETFONT: return ComboSetFont(hwnd, c, wParam, lParam);
    case WM_GETFONT: return c->font;
    case WM_SETTEXT: return ComboSetText(hwnd, c, wParam, lParam);
    case WM_GETTEXT: return ComboGetText(c, wParam, lParam);
    case WM_GETTEXTLENGTH: return ComboGetTextLength(c, wParam, lParam);
    // Arrows and characters change the selection and must not move the focus within a dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: return ComboSetFocus(hwnd, c);
    case WM_KILLFOCUS: return ComboKillFocus(hwnd, c, wParam);
    case WM_ENABLE: return ComboEnable(hwnd, c, wParam);
    // PaintField fills the whole window itself, so erasing it first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ComboPaint(hwnd, c);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ComboButtonDown(hwnd, c);
    case WM_KEYDOWN: return ComboKeyDown(hwnd, c, wParam);
    case WM_CHAR: return ComboChar(hwnd, c, wParam);
    case WM_COMMAND: return ComboCommand(hwnd, c, lParam);

    // The list's answers go back unchanged, which works for errors too, as LB_ERR and CB_ERR are
    // the same value.
    case CB_ADDSTRING: return ToList(c, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return ToList(c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return ToList(c, LB_DELETESTRING, wParam, 0);
    case CB_RESETCONTENT: return ComboResetContent(hwnd, c);
    case CB_GETCOUNT: return ToList(c, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(c, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: return ComboSetCurSel(hwnd, c, wParam);
    case CB_GETLBTEXT: return ToList(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(c, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return ToList(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: return ComboSelectString(hwnd, c, wParam, lParam);
    case CB_GETITEMDATA: return ToList(c, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(c, LB_SETITEMDATA, wParam, lParam);
    case CB_SHOWDROPDOWN: return ComboShowDropDown(hwnd, c, wParam);
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT: return ComboLimitText(c, wParam);
    case CB_GETEDITSEL: return c->edit ? SendMessage(c->edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL: return ComboSetEditSel(c, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
  WNDCLASS wc;
  // CS_DBLCLKS turns a quick second press into WM_LBUTTONDBLCLK, which ComboProc handles like a
  // first one.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ComboProc;
  wc.lpszClassName = WC_COMBOBOX;
  RegisterClass(&wc);
}

}  // namespace telva
