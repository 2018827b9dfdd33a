// The static class: text labels, system icons, and filled or framed rectangles.
#include "platform/user/controls/private/controlwidgets.h"

#include "platform/user/dialog.h"
#include "platform/user/icon.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace telva {
namespace {

// Runs the static class in two ways: text types get a QLabel, made by MakeWidget and kept in step
// by StaticProc, while icons and rectangles have no label and are drawn on WM_PAINT. The type bits
// of the style choose the way, so MakeWidget and the paint code both rely on IsText. The table
// entry holds the font and icon handles from WM_NCCREATE to WM_NCDESTROY.
struct Static {
  HFONT font = 0;
  HICON icon = 0;
};

ControlTable<Static> g_statics;

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & SS_TYPEMASK; }

bool IsText(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}

// With SS_NOPREFIX an ampersand is an ordinary character and stays in the text.
QString Shown(DWORD style, const std::string& text) {
  if (style & SS_NOPREFIX) return QString::fromStdString(text);
  return WithoutMnemonic(text);
}

QWidget* MakeWidget(Window* w, QWidget* parent) {
  DWORD type = w->style & SS_TYPEMASK;
  if (!IsText(type)) return nullptr;  // icons and rectangles are painted
  auto* label = new QLabel(parent);
  // QLabel would otherwise guess whether a text is rich text, and one that holds tags would lose
  // them.
  label->setTextFormat(Qt::PlainText);
  label->setText(Shown(w->style, w->title));
  Qt::Alignment align = Qt::AlignTop;
  if (type == SS_CENTER) align |= Qt::AlignHCenter;
  else if (type == SS_RIGHT) align |= Qt::AlignRight;
  else align |= Qt::AlignLeft;
  label->setAlignment(align);
  label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

void PaintIcon(HWND hwnd, HDC dc) {
  Static* s = g_statics.Find(hwnd);
  if (s && s->icon) DrawIcon(dc, 0, 0, s->icon);
}

void PaintRect(HWND hwnd, HDC dc, DWORD type) {
  RECT r;
  GetClientRect(hwnd, &r);
  COLORREF colour = RGB(0, 0, 0);
  if (type == SS_GRAYRECT || type == SS_GRAYFRAME) colour = GetSysColor(COLOR_BTNSHADOW);
  if (type == SS_WHITERECT || type == SS_WHITEFRAME) colour = RGB(255, 255, 255);
  HBRUSH brush = CreateSolidBrush(colour);
  // A type that is neither text, icon nor one of these three gets a frame, black unless it is a
  // gray or white one.
  if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) FillRect(dc, &r, brush);
  else FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Static* s = g_statics.Find(hwnd);
  DWORD type = TypeOf(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      // The lookup above ran before the entry existed, so s is set here.
      s = g_statics.Make(hwnd);
      if (type == SS_ICON) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The text names the icon: a system one (IDI_*) or one of the instance's module.
        if (cs && cs->lpszName && *cs->lpszName) {
          LPCSTR name = cs->lpszName;
          // "#32514" becomes the integer resource 32514; CreateDialogWindow writes numbered icons
          // in this form.
          if (name[0] == '#') name = MAKEINTRESOURCE(static_cast<unsigned>(std::atoi(name + 1)));
          s->icon = LoadIcon(cs->hInstance, name);
          if (!s->icon) s->icon = LoadIcon(0, name);
        }
        // An icon static takes the icon's size.
        if (s->icon) {
          Window* w = FindWindowObject(hwnd);
          int size = IconSize(s->icon);
          // Only the right and bottom edges move: an icon of 32 pixels at left 10 ends at 42.
          if (w) w->rect = RECT{w->rect.left, w->rect.top, w->rect.left + size, w->rect.top + size};
          if (w) DisplayGeometry(w);
        }
      }
      return TRUE;
    }
    case WM_NCDESTROY:
      g_statics.Drop(hwnd);
      return 0;
    case WM_SETTEXT: {
      // The default handling runs first and its answer is returned; the label then takes the same
      // text, with null as empty. Painted types have no label, so the cast gives null and is
      // passed over.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (auto* label = qobject_cast<QLabel*>(WidgetOf(hwnd)))
        label->setText(Shown(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)),
                             lParam ? reinterpret_cast<LPCSTR>(lParam) : ""));
      return r;
    }
    case WM_SETFONT:
      if (s) s->font = static_cast<HFONT>(wParam);
      if (QWidget* w = WidgetOf(hwnd)) w->setFont(ControlQtFont(static_cast<HFONT>(wParam)));
      return 0;
    case WM_GETFONT: return s ? s->font : 0;
    // Makes the dialog manager's mnemonic search give the focus to the control after this one.
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_GETICON: return s ? s->icon : 0;
    case STM_SETICON: {
      if (!s) return 0;
      // The old icon is handed back and not destroyed, and the window keeps its size.
      HICON old = s->icon;
      s->icon = static_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case WM_ERASEBKGND: {
      // What lies behind a static is the dialog's face.
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run for text types too, though the label does the drawing, since
      // they are what clears the pending paint.
      HDC dc = BeginPaint(hwnd, &ps);
      if (type == SS_ICON) PaintIcon(hwnd, dc);
      else if (!IsText(type)) PaintRect(hwnd, dc, type);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_PARENTDC;
  wc.lpfnWndProc = StaticProc;
  wc.lpszClassName = WC_STATIC;
  RegisterClass(&wc);
  RegisterWidgetFactory(WC_STATIC, MakeWidget);
}

}  // namespace telva
