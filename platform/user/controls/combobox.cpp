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

constexpr int kArrowWidth = 18;

struct Combo {
  HWND edit = 0;
  HWND list = 0;
  int droppedHeight = 100;  // the height a template gives, list included
  int fieldHeight = 22;
  bool dropped = false;
  int selAtDrop = -1;
  HFONT font = 0;
  WNDPROC listProc = nullptr;
  WNDPROC editProc = nullptr;
};

ControlTable<Combo> g_combos;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD KindOf(HWND hwnd) { return StyleOf(hwnd) & 3; }

HWND ComboOfChild(HWND child) {
  HWND parent = GetParent(child);
  return g_combos.Find(parent) ? parent : 0;
}

int FieldHeightFor(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  return tm.tmHeight + 9;
}

std::string ItemText(HWND list, int index) {
  LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) return {};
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
    int editWidth = kind == CBS_SIMPLE ? width : width - kArrowWidth - 1;
    MoveWindow(c->edit, 0, 0, std::max(editWidth, 1), c->fieldHeight, TRUE);
  }
  if (kind == CBS_SIMPLE && c->list)
    MoveWindow(c->list, 0, c->fieldHeight + 2, width, std::max(r.bottom - c->fieldHeight - 2, 1), TRUE);
}

void Drop(HWND combo, Combo* c, bool open) {
  if (KindOf(combo) == CBS_SIMPLE || c->dropped == open) return;
  if (open) {
    Notify(combo, CBN_DROPDOWN);
    if (!(c = g_combos.Find(combo))) return;
    RECT r;
    GetWindowRect(combo, &r);
    int height = std::max(c->droppedHeight - c->fieldHeight, 40);
    MoveWindow(c->list, r.left, r.bottom + 1, r.right - r.left, height, TRUE);
    c->selAtDrop = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
    c->dropped = true;
    ShowWindow(c->list, SW_SHOWNA);
    SetWindowPos(c->list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetCapture(c->list);
  } else {
    c->dropped = false;
    if (GetCapture() == c->list) ReleaseCapture();
    ShowWindow(c->list, SW_HIDE);
    Notify(combo, CBN_CLOSEUP);
  }
  InvalidateRect(combo, nullptr, TRUE);
}

// The person picked (or, with `keep` false, gave up on) an item of the open list.
void CloseUp(HWND combo, Combo* c, bool keep) {
  if (!keep) SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(c->selAtDrop), 0);
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
  bool changed = sel != c->selAtDrop;
  Drop(combo, c, false);
  if (!(c = g_combos.Find(combo))) return;
  ShowSelection(combo, c);
  if (changed) Notify(combo, CBN_SELCHANGE);
}

// Moves the selection by a key in the closed field or the open list.
void Step(HWND combo, Combo* c, int delta, bool toEnd) {
  int count = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
  if (count == 0) return;
  int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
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
      Step(combo, c, vk == VK_UP ? -1 : 1, false);
      return true;
    case VK_PRIOR: Step(combo, c, -8, false); return true;
    case VK_NEXT: Step(combo, c, 8, false); return true;
    case VK_HOME:
    case VK_END:
      if (c->edit) return false;
      Step(combo, c, vk == VK_HOME ? -1 : 1, true);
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
  HWND combo = GetWindow(list, GW_OWNER);
  Combo* c = g_combos.Find(combo);
  if (!c || !c->listProc) return DefWindowProc(list, msg, wParam, lParam);
  WNDPROC base = c->listProc;
  if (!c->dropped || msg < WM_MOUSEMOVE || msg > WM_RBUTTONDBLCLK) return CallWindowProc(base, list, msg, wParam, lParam);
  POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
  RECT r;
  GetClientRect(list, &r);
  bool inside = PtInRect(&r, p);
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
      [[fallthrough]];
    case WM_MOUSEMOVE: {
      if (!inside) return 0;
      if (onBar && msg == WM_MOUSEMOVE) return CallWindowProc(base, list, msg, wParam, lParam);
      int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
      int height = std::max(1, static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)));
      int index = top + (p.y - 1) / height;
      if (index < SendMessage(list, LB_GETCOUNT, 0, 0) && index != SendMessage(list, LB_GETCURSEL, 0, 0))
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
      return 0;
    }
    case WM_LBUTTONUP:
      CallWindowProc(base, list, msg, wParam, lParam);  // ends a press on the scroll bar
      if (!(c = g_combos.Find(combo))) return 0;
      if (inside && !onBar) {
        CloseUp(combo, c, true);
      } else if (c->dropped) {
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
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F1 + 3 ||
                            wParam == VK_PRIOR || wParam == VK_NEXT ||
                            (c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)))) {
    ComboKey(combo, c, wParam);
    return 0;
  }
  if (msg == WM_GETDLGCODE) {
    LRESULT code = CallWindowProc(c->editProc, edit, msg, wParam, lParam);
    return code | (c->dropped ? DLGC_WANTALLKEYS : 0);
  }
  return CallWindowProc(c->editProc, edit, msg, wParam, lParam);
}

void PaintField(HWND combo, Combo* c, HDC dc) {
  RECT r;
  GetClientRect(combo, &r);
  DWORD kind = KindOf(combo);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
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
    if (focused && !c->dropped) {
      HBRUSH hi = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &textRect, hi);
      DeleteObject(hi);
    }
    if (sel >= 0) {
      std::string text = ItemText(c->list, sel);
      SelectObject(dc, c->font ? c->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                : (focused && !c->dropped ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT)));
      RECT t = textRect;
      t.left += 2;
      DrawText(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  // The arrow: a small chevron.
  int cx = r.right - kArrowWidth / 2 - 1, cy = c->fieldHeight / 2;
  HBRUSH ink = CreateSolidBrush(enabled ? RGB(80, 80, 80) : RGB(170, 170, 170));
  for (int i = 0; i < 4; ++i) {
    RECT a{cx - 3 + i, cy - 2 + i, cx - 1 + i, cy - 1 + i};
    RECT b{cx + 2 - i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
    FillRect(dc, &a, ink);
    FillRect(dc, &b, ink);
  }
  DeleteObject(ink);
}

LRESULT ToList(Combo* c, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessage(c->list, msg, wParam, lParam); }

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Combo* c = g_combos.Find(hwnd);
  if (!c && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  DWORD kind = KindOf(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      c = g_combos.Make(hwnd);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      c->droppedHeight = cs ? cs->cy : 100;
      return TRUE;
    }
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      HINSTANCE instance = cs ? cs->hInstance : 0;
      DWORD style = StyleOf(hwnd);
      c->fieldHeight = FieldHeightFor(0);
      DWORD listStyle = WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | ((style & CBS_SORT) ? LBS_SORT : 0);
      if (kind == CBS_SIMPLE) {
        c->list = CreateWindow(WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_BORDER | listStyle, 0, 0, 10, 10, hwnd,
                               static_cast<HANDLE>(IDC_COMBOLIST), instance, nullptr);
      } else {
        // A pop-up owned by the combo box: its notifications come here.
        c->list = CreateWindow(WC_LISTBOX, "", WS_POPUP | WS_BORDER | listStyle, 0, 0, 10, 10, hwnd, 0, instance,
                               nullptr);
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
      if (!(c = g_combos.Find(hwnd)) || !c->list) return -1;
      if (kind != CBS_DROPDOWNLIST) {
        c->edit = CreateWindow(WC_EDIT, cs && cs->lpszName ? cs->lpszName : "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd,
                               static_cast<HANDLE>(IDC_COMBOEDIT), instance, nullptr);
        if (!(c = g_combos.Find(hwnd)) || !c->edit) return -1;
        c->editProc = SetWindowProc(c->edit, ComboEditProc);
      }
      if (kind != CBS_SIMPLE) {
        // The window is the field; the list drops below it.
        Window* w = FindWindowObject(hwnd);
        if (w) {
          w->rect.bottom = w->rect.top + c->fieldHeight;
          DisplayGeometry(w);
        }
      }
      PlaceChildren(hwnd, c);
      return 0;
    }
    case WM_DESTROY:
      if (c->dropped && GetCapture() == c->list) ReleaseCapture();
      if (c->list && kind != CBS_SIMPLE) DestroyWindow(c->list);
      if ((c = g_combos.Find(hwnd))) c->list = 0;
      return 0;
    case WM_NCDESTROY:
      g_combos.Drop(hwnd);
      return 0;
    case WM_SIZE:
      PlaceChildren(hwnd, c);
      return 0;
    case WM_SETFONT:
      c->font = static_cast<HFONT>(wParam);
      c->fieldHeight = FieldHeightFor(c->font);
      if (c->edit) SendMessage(c->edit, WM_SETFONT, wParam, lParam);
      if (c->list) SendMessage(c->list, WM_SETFONT, wParam, lParam);
      if (kind != CBS_SIMPLE) {
        if (Window* w = FindWindowObject(hwnd)) {
          w->rect.bottom = w->rect.top + c->fieldHeight;
          DisplayGeometry(w);
        }
      }
      PlaceChildren(hwnd, c);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return c->font;
    case WM_SETTEXT:
      DefWindowProc(hwnd, msg, wParam, lParam);
      if (c->edit) return SendMessage(c->edit, WM_SETTEXT, wParam, lParam);
      return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (c->edit) return SendMessage(c->edit, msg, wParam, lParam);
      int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
      std::string text = sel >= 0 ? ItemText(c->list, sel) : std::string();
      if (msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      if (!lParam || wParam == 0) return 0;
      return static_cast<LRESULT>(CopyText(reinterpret_cast<LPSTR>(lParam), wParam, text));
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (c->edit) {
        SetFocus(c->edit);
        SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (c->dropped && (!c->edit || static_cast<HWND>(wParam) != c->edit)) CloseUp(hwnd, c, true);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (!c->edit || static_cast<HWND>(wParam) != c->edit) Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (c->edit) EnableWindow(c->edit, static_cast<BOOL>(wParam));
      if (c->list && kind == CBS_SIMPLE) EnableWindow(c->list, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintField(hwnd, c, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind == CBS_SIMPLE) return 0;
      if (GetFocus() != hwnd && (!c->edit || GetFocus() != c->edit)) SetFocus(hwnd);
      if (!(c = g_combos.Find(hwnd))) return 0;
      if (c->dropped) CloseUp(hwnd, c, true);
      else Drop(hwnd, c, true);
      return 0;
    case WM_KEYDOWN:
      ComboKey(hwnd, c, wParam);
      return 0;
    case WM_CHAR:
      if (kind == CBS_DROPDOWNLIST && wParam >= 0x20) {
        // A typed character picks the next item that starts with it.
        int count = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
        int sel = static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0));
        std::string prefix = Utf8Of(static_cast<char32_t>(wParam));
        for (int k = 1; k <= count; ++k) {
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
      }
      return 0;
    case WM_COMMAND: {
      HWND from = static_cast<HWND>(LOWORD(lParam));
      int code = static_cast<INT16>(HIWORD(lParam));
      if (from == c->edit && c->edit) {
        if (code == EN_CHANGE) Notify(hwnd, CBN_EDITCHANGE);
        else if (code == EN_UPDATE) Notify(hwnd, CBN_EDITUPDATE);
        else if (code == EN_SETFOCUS) InvalidateRect(hwnd, nullptr, TRUE);
        else if (code == EN_KILLFOCUS) {
          InvalidateRect(hwnd, nullptr, TRUE);
          if (GetFocus() != hwnd) {
            if (c->dropped) CloseUp(hwnd, c, true);
            if ((c = g_combos.Find(hwnd))) Notify(hwnd, CBN_KILLFOCUS);
          }
        }
      } else if (from == c->list && c->list && kind == CBS_SIMPLE) {
        if (code == LBN_SELCHANGE) {
          ShowSelection(hwnd, c);
          Notify(hwnd, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
          Notify(hwnd, CBN_DBLCLK);
        }
      }
      return 0;
    }

    case CB_ADDSTRING: return ToList(c, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return ToList(c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return ToList(c, LB_DELETESTRING, wParam, 0);
    case CB_RESETCONTENT:
      ToList(c, LB_RESETCONTENT, 0, 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT: return ToList(c, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(c, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      LRESULT r = ToList(c, LB_SETCURSEL, wParam, 0);
      if (r < 0 && c->edit) SendMessage(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      ShowSelection(hwnd, c);
      return r;
    }
    case CB_GETLBTEXT: return ToList(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(c, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return ToList(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT r = ToList(c, LB_SELECTSTRING, wParam, lParam);
      if (r >= 0) ShowSelection(hwnd, c);
      return r;
    }
    case CB_GETITEMDATA: return ToList(c, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(c, LB_SETITEMDATA, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(hwnd, c, true);
      else if (c->dropped) CloseUp(hwnd, c, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (!c->edit) return CB_ERR;
      SendMessage(c->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL: return c->edit ? SendMessage(c->edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
      if (!c->edit) return CB_ERR;
      SendMessage(c->edit, EM_SETSEL, 0, lParam);
      return TRUE;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ComboProc;
  wc.lpszClassName = WC_COMBOBOX;
  RegisterClass(&wc);
}

}  // namespace telva
