// The button class: push, default, check, radio, group and owner-drawn buttons, driven by their window procedure.
#include "platform/user/controls/private/controlwidgets.h"

#include "platform/user/dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace telva {
namespace {

// Runs the button window class: each window has a record with its check, press and font, and
// ButtonProc mirrors that state onto a Qt widget made by MakeWidget. A press by mouse or space bar
// goes through SetHighlight, and its release ends in ClickButton, which updates the automatic
// types and then tells the parent. Owner-drawn buttons have no widget; DrawItem has the parent
// paint them. The record lives from WM_NCCREATE to WM_NCDESTROY.
struct Button {
  int check = BST_UNCHECKED;
  bool highlight = false;  // shown pushed in
  bool mouseDown = false;  // pressed by the mouse, which is captured
  bool keyDown = false;    // pressed by the space bar
  HFONT font = 0;
};

ControlTable<Button> g_buttons;

// The types are values within the masked bits and not separate flags, so they are compared whole.
DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPush(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW;
}
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Qt's buttons read "&" as a mark of their own: what shows is escaped for them.
QString ShownText(const std::string& text) { return WithoutMnemonic(text).replace("&", "&&"); }

QWidget* MakeWidget(Window* w, QWidget* parent) {
  DWORD type = w->style & BS_TYPEMASK;
  QString text = ShownText(w->title);
  QWidget* widget = nullptr;
  // Without a widget, WidgetOf has nothing to give for this type, so its users test for null.
  if (type == BS_OWNERDRAW) return nullptr;  // the parent paints it
  if (IsCheck(type)) {
    auto* box = new QCheckBox(text, parent);
    box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    widget = box;
  } else if (IsRadio(type)) {
    auto* radio = new QRadioButton(text, parent);
    // Qt's own exclusivity would take all radio buttons of one parent as a group and ignore the
    // WS_GROUP borders.
    radio->setAutoExclusive(false);  // the window procedure keeps the group
    widget = radio;
  } else if (type == BS_GROUPBOX) {
    auto* group = new QGroupBox(text, parent);
    // A frame behind its controls; clicks fall through to the dialog.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    group->setFocusPolicy(Qt::NoFocus);
    group->lower();
    // Returns here because the StrongFocus set at the end would replace the NoFocus above.
    return group;
  } else {
    auto* push = new QPushButton(text, parent);
    // Otherwise a push button in a Qt dialog could become the default by taking the focus,
    // whatever its style says.
    push->setAutoDefault(false);
    push->setDefault(type == BS_DEFPUSHBUTTON);
    widget = push;
  }
  if (w->style & BS_LEFTTEXT) widget->setLayoutDirection(Qt::RightToLeft);
  widget->setFocusPolicy(Qt::StrongFocus);
  return widget;
}

// Null for an owner-drawn button and also for a group box, as QGroupBox is no QAbstractButton.
QAbstractButton* QtButton(HWND hwnd) { return qobject_cast<QAbstractButton*>(WidgetOf(hwnd)); }

void ShowCheck(HWND hwnd, int check) {
  QAbstractButton* b = QtButton(hwnd);
  // Tried before the general case: a check box is checkable too, but setChecked could not show the
  // third state.
  if (auto* box = qobject_cast<QCheckBox*>(b)) {
    box->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                  : (check ? Qt::Checked : Qt::Unchecked));
  } else if (b && b->isCheckable()) {
    b->setChecked(check != 0);
  } else if (auto* radio = qobject_cast<QRadioButton*>(b)) {
    radio->setChecked(check != 0);
  }
}

void DrawItem(HWND hwnd, HDC dc, UINT action) {
  Button* b = g_buttons.Find(hwnd);
  if (!b) return;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemID = 0;
  dis.itemAction = action;
  dis.itemState = (b->highlight ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  GetClientRect(hwnd, &dis.rcItem);
  // Sent and not posted, since the structure lives on this stack frame only until the call
  // returns.
  SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// An owner-drawn button is drawn again at once when its state changes.
void DrawNow(HWND hwnd, UINT action) {
  if (TypeOf(hwnd) != BS_OWNERDRAW || !IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  DrawItem(hwnd, dc, action);
  ReleaseDC(hwnd, dc);
}

void SetHighlight(HWND hwnd, Button* b, bool on) {
  // Keeps mouse moves within the button from redrawing it each time.
  if (b->highlight == on) return;
  b->highlight = on;
  if (auto* push = qobject_cast<QAbstractButton*>(QtButton(hwnd))) push->setDown(on);
  DrawNow(hwnd, ODA_SELECT);
}

// The radio buttons of the group the button belongs to: from the nearest
// WS_GROUP control at or before it up to the next WS_GROUP control.
void UncheckGroupRadios(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  HWND first = hwnd;
  // With no WS_GROUP on the way back, the group starts at the first sibling. For A (WS_GROUP), B,
  // C, D (WS_GROUP), a click on C walks back to A, then forward over A, B and C and stops at D.
  for (HWND h = hwnd; h; h = GetWindow(h, GW_HWNDPREV)) {
    first = h;
    if (GetWindowLong(h, GWL_STYLE) & WS_GROUP) break;
  }
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The first control may carry WS_GROUP itself, which must not end the walk.
    if (h != first && (GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
    if (h == hwnd || GetParent(h) != parent) continue;
    char cls[16];
    GetClassName(h, cls, sizeof cls);
    // The class is tested first, as the same style bits mean other things in other classes.
    if (EqualNoCase(cls, WC_BUTTON) && TypeOf(h) == BS_AUTORADIOBUTTON) SendMessage(h, BM_SETCHECK, 0, 0);
  }
}

}  // namespace

// The types that are not automatic keep their check; their parent decides on BN_CLICKED. The check
// changes before the notification, so a handler that asks BM_GETCHECK reads the new state.
void ClickButton(HWND hwnd) {
  Button* b = g_buttons.Find(hwnd);
  if (!b || !IsWindowEnabled(hwnd)) return;
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX: SendMessage(hwnd, BM_SETCHECK, b->check ? 0 : 1, 0); break;
    // Steps through 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: SendMessage(hwnd, BM_SETCHECK, (b->check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      UncheckGroupRadios(hwnd);
      SendMessage(hwnd, BM_SETCHECK, 1, 0);
      break;
    default: break;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

namespace {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null while WM_NCCREATE runs, as the record is made there; the cases below test it before use.
  Button* b = g_buttons.Find(hwnd);
  DWORD type = TypeOf(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      g_buttons.Make(hwnd);
      return TRUE;
    case WM_NCDESTROY:
      g_buttons.Drop(hwnd);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      QString text = ShownText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      if (auto* group = qobject_cast<QGroupBox*>(WidgetOf(hwnd))) group->setTitle(text);
      else if (QAbstractButton* q = QtButton(hwnd)) q->setText(text);
      DrawNow(hwnd, ODA_DRAWENTIRE);
      return r;
    }
    case WM_SETFONT:
      if (b) b->font = static_cast<HFONT>(wParam);
      if (QWidget* w = WidgetOf(hwnd)) w->setFont(ControlQtFont(static_cast<HFONT>(wParam)));
      return 0;
    case WM_GETFONT: return b ? b->font : 0;
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (IsPush(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // The other types go through BeginPaint and EndPaint too, as the window would otherwise stay
      // invalid and be sent WM_PAINT again.
      if (type == BS_OWNERDRAW) DrawItem(hwnd, dc, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return type == BS_OWNERDRAW ? 1 : DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!b || type == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The change of focus runs other handlers, which may have destroyed this button.
      if (!(b = g_buttons.Find(hwnd))) return 0;
      b->mouseDown = true;
      SetCapture(hwnd);
      SetHighlight(hwnd, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b && b->mouseDown) {
        RECT r;
        GetClientRect(hwnd, &r);
        // The captured mouse can be left of or above the button. The signed cast reads 0xFFFF as
        // -1; without it the point would lie at 65535.
        POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        // Dragging off the button lifts it, and coming back presses it again; only the place of
        // the release decides about the click.
        SetHighlight(hwnd, b, PtInRect(&r, p));
      }
      return 0;
    case WM_LBUTTONUP:
      if (b && b->mouseDown) {
        b->mouseDown = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
        bool inside = PtInRect(&r, p);
        SetHighlight(hwnd, b, false);
        // Comes last, because the parent's handler may destroy the button; the record is not used
        // afterwards.
        if (inside) ClickButton(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      // A held key repeats WM_KEYDOWN; keyDown lets only the first through, and a mouse press in
      // progress shuts the key out.
      if (b && wParam == VK_SPACE && !b->mouseDown && !b->keyDown && type != BS_GROUPBOX) {
        b->keyDown = true;
        SetHighlight(hwnd, b, true);
      }
      return 0;
    case WM_KEYUP:
      if (b && wParam == VK_SPACE && b->keyDown) {
        b->keyDown = false;
        SetHighlight(hwnd, b, false);
        ClickButton(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      DrawNow(hwnd, ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      // A press that loses the focus ends without a click.
      if (b && (b->keyDown || b->mouseDown)) {
        b->keyDown = false;
        if (b->mouseDown && GetCapture() == hwnd) ReleaseCapture();
        b->mouseDown = false;
        SetHighlight(hwnd, b, false);
      }
      DrawNow(hwnd, ODA_FOCUS);
      return 0;
    case WM_ENABLE:
      DrawNow(hwnd, ODA_DRAWENTIRE);
      return 0;
    case BM_GETCHECK: return b ? b->check : 0;
    case BM_SETCHECK:
      if (!b || !(IsCheck(type) || IsRadio(type))) return 0;
      // The third state needs a three-state type; elsewhere a nonzero value means checked, so 2
      // sent to a plain check box gives BST_CHECKED.
      b->check = static_cast<int>(wParam) == BST_INDETERMINATE && (type == BS_3STATE || type == BS_AUTO3STATE)
                     ? BST_INDETERMINATE
                     : (wParam ? BST_CHECKED : BST_UNCHECKED);
      ShowCheck(hwnd, b->check);
      return 0;
    case BM_GETSTATE:
      return b ? (b->check | (b->highlight ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
      if (b) SetHighlight(hwnd, b, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
      // An owner-drawn button stays one: its parent draws its default look.
      if (type == BS_OWNERDRAW) return 0;
      DWORD next = (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(next));
      // The widget made at creation stays; of the new type only the default look is carried over
      // to it.
      if (auto* push = qobject_cast<QPushButton*>(QtButton(hwnd)))
        push->setDefault((next & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASS wc;
  // CS_DBLCLKS turns the second of two quick presses into WM_LBUTTONDBLCLK, which ButtonProc
  // treats like any press.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = WC_BUTTON;
  RegisterClass(&wc);
  RegisterWidgetFactory(WC_BUTTON, MakeWidget);
}

}  // namespace telva
