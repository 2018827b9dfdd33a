// The display on Qt: a widget per window, input turned into queued messages, backing images shown.
#include "platform/display/private/widgets.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/user/private/placement.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <map>

namespace telva {
namespace {

// Gives each window of the window table a Qt widget and keeps the two in step. Qt events enter
// through PaintedWidget::event or InputFilter, and TranslateInput turns them into queued messages
// for the focused, capturing or hit window. Painting goes the other way: WindowImage hands out a
// backing image, DisplayPainted schedules an update and paintEvent copies the image to the screen.
// StartDisplay must run before windows are created, because DisplayCreated makes no widget
// otherwise and the remaining calls then find no display and do little or nothing.
QApplication* g_app = nullptr;
bool g_running = false;
// The map is built on first use, so a factory can be registered from a static initialiser in
// another source file.
std::map<std::string, WidgetFactory>& Factories() {
  static std::map<std::string, WidgetFactory> factories;
  return factories;
}
// Holds the main widget of a window and, for native controls, its inner widgets too. Entries must
// go before their widget is deleted, or a new widget at the same address would be taken for the
// old window.
std::map<const QWidget*, HWND> g_widgetWindows;
int g_keys[256] = {};

const char* kHwndProperty = "telvaHwnd";

// Relies on letters, digits and function keys being consecutive in both numberings: Key_F3 is
// Key_F1 + 2 and gives VK_F1 + 2. A result of 0 means no key message is posted, though the key's
// text can still produce WM_CHAR.
int VirtualKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_NumberSign: return 0xDE;
  }
  return 0;
}

// Qt's button set describes the state after the event, so on a release the button just let go is
// already absent from the flags.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM w = 0;
  if (buttons & Qt::LeftButton) w |= MK_LBUTTON;
  if (buttons & Qt::RightButton) w |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) w |= MK_SHIFT;
  if (mods & Qt::ControlModifier) w |= MK_CONTROL;
  return w;
}

// Refreshed from each translated mouse and key event, so a Shift let go while another program had
// the keyboard is corrected by the next event here.
void NoteModifiers(Qt::KeyboardModifiers mods) {
  SetKeyDown(VK_SHIFT, mods & Qt::ShiftModifier);
  SetKeyDown(VK_CONTROL, mods & Qt::ControlModifier);
  SetKeyDown(VK_MENU, mods & Qt::AltModifier);
}

// The window whose client area a point of the widget's belongs to, and the point there.
HWND MouseTarget(QWidget* widget, QPoint local, POINT* client) {
  HWND hwnd = WindowOfWidget(widget);
  POINT screen{widget->mapToGlobal(local).x(), widget->mapToGlobal(local).y()};
  // The cursor is where the mouse last was, whichever window hears it.
  SetCursorPosition(screen);
  // A capturing window gets the mouse wherever it is, so the point below can be negative or lie
  // beyond that window's client area.
  if (HWND capture = GetCapture()) hwnd = capture;
  *client = screen;
  ScreenToClient(hwnd, client);
  return hwnd;
}

// The window that takes keys typed into a top-level window: the focus when it
// lies inside, else the window itself.
HWND KeyTarget(HWND hwnd) {
  HWND focus = GetFocus();
  if (focus && (focus == hwnd || IsChild(hwnd, focus))) return focus;
  // Climbs from a child to its top-level window, so that a focus in a sibling control still
  // receives the key.
  HWND top = hwnd;
  while (GetParent(top) && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  if (focus && (focus == top || IsChild(top, focus))) return focus;
  return hwnd;
}

// The mouse reaches a window only while it and every window it sits in are
// enabled: a frame disabled by a modal dialog takes no clicks on its menu bar.
bool TakesMouse(HWND hwnd) {
  // The climb stops after the first window without WS_CHILD. A dialog's disabled owner therefore
  // does not block the dialog itself.
  for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : 0)
    if (!IsWindowEnabled(h)) return false;
  return true;
}

// Turns Qt's input on any of our widgets into messages; Qt itself acts on none of it.
bool TranslateInput(QWidget* widget, QEvent* event) {
  // Returning true ends Qt's handling of the event. A widget not yet in g_widgetWindows, such as
  // one still being set up by DisplayCreated, has no window and is left to Qt.
  HWND hwnd = WindowOfWidget(widget);
  if (!hwnd) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      NoteModifiers(e->modifiers());
      POINT p;
      HWND target = MouseTarget(widget, e->position().toPoint(), &p);
      // The event is swallowed even though no message results, so a native control cannot react to
      // it behind the window's back.
      if (!TakesMouse(target)) return true;
      bool left = e->button() == Qt::LeftButton;
      UINT msg = WM_MOUSEMOVE;
      if (event->type() == QEvent::MouseButtonPress) {
        msg = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        SetKeyDown(left ? VK_LBUTTON : VK_RBUTTON, true);
      } else if (event->type() == QEvent::MouseButtonRelease) {
        msg = left ? WM_LBUTTONUP : WM_RBUTTONUP;
        SetKeyDown(left ? VK_LBUTTON : VK_RBUTTON, false);
      } else if (event->type() == QEvent::MouseButtonDblClick) {
        Window* w = FindWindowObject(target);
        // Qt sends a double-click event in place of the second press. A class without CS_DBLCLKS
        // must see that as an ordinary button-down, or it would miss every second quick click.
        bool dbl = w && (w->cls->wc.style & CS_DBLCLKS);
        msg = left ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN);
      }
      // The casts keep the low 16 bits of each coordinate: -5 travels as 0xFFFB, and the receiver
      // has to sign-extend it.
      PostInput(target, msg, MouseKeys(e->buttons(), e->modifiers()),
                MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* e = static_cast<QKeyEvent*>(event);
      NoteModifiers(e->modifiers());
      int vk = VirtualKey(e->key());
      HWND target = KeyTarget(hwnd);
      bool press = event->type() == QEvent::KeyPress;
      // Keys with Alt held are system keys, as menus and mnemonics take them.
      bool alt = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU;
      if (vk) {
        // Comes after NoteModifiers, so that for Shift, Control or Alt itself the press or release
        // of the key has the last word.
        SetKeyDown(vk, press);
        // The low word is a repeat count of 1. Bit 30 says the key was down before, bit 31 that it
        // is being released and bit 29 that Alt is held, so a plain release gives 0xC0000001.
        LPARAM l = 1 | (e->isAutoRepeat() ? (1L << 30) : 0) | (press ? 0 : (3L << 30)) | (alt ? (1L << 29) : 0);
        // Qt reports Shift+Tab as a key of its own. It goes out as VK_TAB, so only the Shift state
        // tells the receiver to move backwards.
        if (e->key() == Qt::Key_Backtab) SetKeyDown(VK_SHIFT, true);
        // F10 is a system key too: it opens the menu bar.
        bool system = alt || vk == VK_F1 + 9;
        UINT msg = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        PostInput(target, msg, static_cast<WPARAM>(vk), l);
      }
      if (press && alt && vk != VK_MENU && !e->text().isEmpty()) {
        char32_t c = e->text().toUcs4().value(0);
        // Control characters are left out here; Alt with a printable key sends WM_SYSCHAR after
        // its WM_SYSKEYDOWN.
        if (c >= 0x20 && c != 0x7F) PostInput(target, WM_SYSCHAR, static_cast<WPARAM>(c), 1 | (1L << 29));
      }
      // What TranslateMessage makes of a key that types a character.
      if (press && !e->text().isEmpty() && !(e->modifiers() & Qt::AltModifier)) {
        // Taking the first UCS-4 value keeps a character outside the 16-bit range whole instead of
        // sending half a surrogate pair.
        char32_t c = e->text().toUcs4().value(0);
        // Return, Backspace, Escape and Tab are sent from their key code below, whatever text Qt
        // attached. Other control characters pass, so a text of 0x01 becomes WM_CHAR 1, while 0x7F
        // from the Delete key is dropped.
        if (c && c != 0x7F && vk != VK_ESCAPE && vk != VK_TAB && vk != VK_RETURN && vk != VK_BACK)
          PostInput(target, WM_CHAR, static_cast<WPARAM>(c), 1);
        else if (vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE || vk == VK_TAB)
          PostInput(target, WM_CHAR, static_cast<WPARAM>(vk == VK_RETURN ? '\r' : vk), 1);
      }
      return true;
    }
    case QEvent::Close: {
      // Ignoring the event keeps the widget open; whether the window goes is decided by whoever
      // handles WM_CLOSE.
      event->ignore();
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      return true;
    }
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

// The widget of a window that its window procedure paints.
class PaintedWidget : public QWidget {
 public:
  PaintedWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    // Without tracking, Qt reports moves only while a button is held, and WM_MOUSEMOVE would be
    // missing the rest of the time.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only top-level painted widgets take Qt's focus. Keys for painted children arrive at the
    // top-level widget and KeyTarget passes them to the window with the focus.
    setFocusPolicy(parent ? Qt::NoFocus : Qt::StrongFocus);
  }

 protected:
  bool event(QEvent* e) override {
    if (TranslateInput(this, e)) return true;
    // Move and resize events also go on to QWidget; geometry() already holds the new values when
    // they arrive.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move) Resized();
    return QWidget::event(e);
  }

  void paintEvent(QPaintEvent*) override {
    HWND hwnd = WindowOfWidget(this);
    Window* w = FindWindowObject(hwnd);
    QPainter p(this);
    // Until WindowImage has been asked for an image there is nothing to copy, so the widget shows
    // plain grey.
    if (w && w->display && !w->display->image.isNull()) p.drawImage(0, 0, w->display->image);
    else p.fillRect(rect(), QColor(240, 240, 240));
  }

 private:
  // A top-level window moved or sized by the person (through the window manager).
  void Resized() {
    HWND hwnd = WindowOfWidget(this);
    Window* w = FindWindowObject(hwnd);
    // Children and hidden windows are placed by the window table alone, so events on their widgets
    // must not write back to it.
    if (!w || parentWidget() || !isVisible()) return;
    QRect g = geometry();
    // An empty window's widget is one pixel: that is still the empty window.
    int width = g.width() == 1 && w->rect.right == w->rect.left ? 0 : g.width();
    // For a window with top and bottom both 200, DisplayGeometry made the widget 1 pixel high; it
    // is read back as 0 here, so the rectangles still match.
    int height = g.height() == 1 && w->rect.bottom == w->rect.top ? 0 : g.height();
    RECT r{g.x(), g.y(), g.x() + width, g.y() + height};
    // A match means the event only echoes a setGeometry call from DisplayGeometry; stopping here
    // avoids posting messages for it.
    if (EqualRect(&r, &w->rect)) return;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    // The table must be updated before DisplayGeometry runs, as that reads w->rect and would
    // otherwise move the widget back.
    w->rect = r;
    if (sized) {
      DisplayGeometry(w);
      PostMessage(hwnd, WM_SIZE, 0, MAKELPARAM(width, height));
      InvalidateRect(hwnd, nullptr, TRUE);
    } else {
      PostMessage(hwnd, WM_MOVE, 0, MAKELPARAM(g.x(), g.y()));
    }
  }
};

// Input on a Qt control widget goes the same way as on painted ones.
class InputFilter : public QObject {
 public:
  // The property marks widgets that DisplayCreated tied to a window. Returning true keeps the
  // event from the control, which then acts only on what the window's messages tell it.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->property(kHwndProperty).isNull()) return false;
    return TranslateInput(widget, event);
  }
};

InputFilter* g_filter = nullptr;
QTimer* g_waitTimer = nullptr;

}  // namespace

void RegisterWidgetFactory(const char* className, WidgetFactory factory) {
  // Names are stored in upper case and looked up the same way, so class names match regardless of
  // case. Registering a name again replaces its factory.
  Factories()[UpperCase(className)] = factory;
}

void StartDisplay() {
  if (g_running) return;
  if (!g_app) {
    // The variable has to be set before QApplication is constructed, since that is when Qt picks
    // its platform. With no display to connect to, the offscreen one lets the program run anyway.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "telva";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    g_filter = new InputFilter();
    g_waitTimer = new QTimer();
    g_waitTimer->setSingleShot(true);
  }
  g_running = true;
}

// Only the flag changes: the QApplication and existing widgets stay, and a later StartDisplay
// reuses the application.
void StopDisplay() { g_running = false; }

bool DisplayRunning() { return g_running; }

void ProcessDisplayEvents(int timeoutMs) {
  if (!g_running) return;
  if (timeoutMs <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // The timer's expiry is itself an event, which ends the wait when nothing else arrives. Stopping
  // it afterwards keeps a leftover expiry from cutting short a later wait.
  g_waitTimer->start(timeoutMs);
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  g_waitTimer->stop();
}

void WakeDisplay() {
  if (!g_app) return;
  // The dispatcher's wakeUp may be called from another thread; it makes a ProcessDisplayEvents
  // that is waiting return.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(g_app->thread())) d->wakeUp();
}

QWidget* WidgetOf(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && w->display ? w->display->widget : nullptr;
}

HWND WindowOfWidget(const QWidget* widget) {
  auto it = g_widgetWindows.find(widget);
  return it == g_widgetWindows.end() ? 0 : it->second;
}

void DisplayCreated(Window* w) {
  if (!g_running) return;
  w->display = new WindowDisplay();
  QWidget* parent = nullptr;
  Qt::WindowFlags flags;
  if (w->parent) {
    parent = WidgetOf(w->parent);
  } else {
    // The owner's widget becomes the Qt parent, but the Window flag keeps this a separate
    // top-level window.
    parent = WidgetOf(w->owner);
    flags = Qt::Window;
    if (!(w->style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    if (w->exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  }
  QWidget* widget = nullptr;
  auto it = Factories().find(UpperCase(w->cls->name));
  if (it != Factories().end()) {
    // A factory may return null, and the window then gets a PaintedWidget. It receives only the
    // parent, so the top-level flags have to be applied afterwards.
    widget = it->second(w, parent);
    if (widget && !w->parent) widget->setWindowFlags(flags);
    w->display->native = widget != nullptr;
  }
  if (!widget) widget = new PaintedWidget(parent, flags);
  // A child shows when its window is shown, not merely with its parent.
  if (w->parent) widget->hide();
  widget->setProperty(kHwndProperty, static_cast<int>(w->handle));
  if (w->display->native) {
    widget->installEventFilter(g_filter);
    // Mouse and key events reach the innermost widget, so the parts of a control are tied to the
    // same window. Only those that exist now are covered: a factory must build them before it
    // returns.
    for (QWidget* inner : widget->findChildren<QWidget*>()) {
      inner->setProperty(kHwndProperty, static_cast<int>(w->handle));
      inner->installEventFilter(g_filter);
      g_widgetWindows[inner] = w->handle;
    }
  }
  g_widgetWindows[widget] = w->handle;
  w->display->widget = widget;
  widget->setWindowTitle(QString::fromStdString(w->title));
  widget->setEnabled(w->enabled);
  // Has to follow the assignment of w->display->widget, through which it finds the widget to
  // place.
  DisplayGeometry(w);
}

void DisplayDestroyed(Window* w) {
  if (!w->display) return;
  QWidget* widget = w->display->widget;
  if (widget) {
    // The entries are removed while the widgets still exist, as findChildren cannot list them
    // after the delete.
    for (QWidget* inner : widget->findChildren<QWidget*>()) g_widgetWindows.erase(inner);
    g_widgetWindows.erase(widget);
    widget->hide();
    // Child widgets of other windows go with their own windows first.
    widget->setParent(nullptr);
    delete widget;
  }
  delete w->display;
  w->display = nullptr;
}

void DisplayShown(Window* w) {
  if (!w->display || !w->display->widget) return;
  QWidget* widget = w->display->widget;
  if (!w->visible) {
    widget->hide();
    return;
  }
  switch (w->showState) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
    default: widget->showNormal(); break;
  }
  // Children keep their stacking order, and the two show states that must not activate leave the
  // window where it is in the stack.
  if (!w->parent && w->showState != SW_SHOWNOACTIVATE && w->showState != SW_SHOWNA) widget->raise();
}

void DisplayGeometry(Window* w) {
  if (!w->display) return;
  // The window table keeps sizes sane; the image never trusts that alone.
  int width = std::clamp(w->rect.right - w->rect.left, 0, kMaxWindowExtent);
  int height = std::clamp(w->rect.bottom - w->rect.top, 0, kMaxWindowExtent);
  if (QWidget* widget = w->display->widget) {
    // A maximised or minimised widget keeps the geometry Qt gave it; setting another would disturb
    // that state.
    if (!widget->isMaximized() && !widget->isMinimized())
      widget->setGeometry(w->rect.left, w->rect.top, std::max(width, 1), std::max(height, 1));
  }
  QImage& image = w->display->image;
  // A null image stays null until WindowImage creates it at the current size. An existing one
  // keeps its top-left pixels: going from 100 to 150 wide adds 50 grey columns, going back crops
  // them.
  if (!image.isNull() && (image.width() != width || image.height() != height)) {
    QImage grown(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    grown.fill(QColor(240, 240, 240));
    QPainter p(&grown);
    p.drawImage(0, 0, image);
    image = grown;
  }
}

void DisplayTitle(Window* w) {
  if (w->display && w->display->widget) w->display->widget->setWindowTitle(QString::fromStdString(w->title));
}

namespace {

// A top-level window is a Qt child of its owner's widget, but only its own
// state greys it: Qt would pass a disabled owner (a modal loop's) on to it.
void KeepOwnedWindowsOwnState(QWidget* widget) {
  for (QWidget* inner : widget->findChildren<QWidget*>()) {
    if (!inner->isWindow()) continue;
    Window* owned = FindWindowObject(WindowOfWidget(inner));
    // The comparison skips top-level widgets that are not a window's own main widget, such as a
    // control's popup.
    if (owned && owned->display && owned->display->widget == inner) inner->setEnabled(owned->enabled);
  }
}

}  // namespace

void DisplayEnabled(Window* w) {
  if (!w->display || !w->display->widget) return;
  w->display->widget->setEnabled(w->enabled);
  // Must come after setEnabled, which is the call that spreads the owner's state to the widgets
  // below it.
  KeepOwnedWindowsOwnState(w->display->widget);
}

bool DisplayShows(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  // Qt counts a child as visible only when its parents are shown as well.
  return widget && widget->isVisible();
}

bool DisplayShowsEnabled(HWND hwnd) {
  QWidget* widget = WidgetOf(hwnd);
  return widget && widget->isEnabled();
}

SIZE DisplayImageSize(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->display || w->display->image.isNull()) return SIZE{0, 0};
  return SIZE{w->display->image.width(), w->display->image.height()};
}

void DisplayWithoutActivating(HWND hwnd) {
  if (QWidget* widget = WidgetOf(hwnd)) {
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    // Changing window flags hides a visible widget, so this belongs before the window is shown.
    widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  }
}

void DisplayUseSystemLook() {
  if (!qApp) return;
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  auto qt = [](int index) {
    COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  // Taken after the style is set, so the roles not overridden below come from Fusion when it is
  // available.
  QPalette p = QApplication::style()->standardPalette();
  p.setColor(QPalette::Window, qt(COLOR_BTNFACE));
  p.setColor(QPalette::Button, qt(COLOR_BTNFACE));
  p.setColor(QPalette::Base, qt(COLOR_WINDOW));
  p.setColor(QPalette::Text, qt(COLOR_WINDOWTEXT));
  p.setColor(QPalette::WindowText, qt(COLOR_WINDOWTEXT));
  p.setColor(QPalette::ButtonText, qt(COLOR_BTNTEXT));
  p.setColor(QPalette::Highlight, qt(COLOR_HIGHLIGHT));
  p.setColor(QPalette::HighlightedText, qt(COLOR_HIGHLIGHTTEXT));
  // Setting a role without a group writes it for all groups, so the disabled colours have to be
  // set last.
  p.setColor(QPalette::Disabled, QPalette::Text, qt(COLOR_GRAYTEXT));
  p.setColor(QPalette::Disabled, QPalette::WindowText, qt(COLOR_GRAYTEXT));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, qt(COLOR_GRAYTEXT));
  QApplication::setPalette(p);
}

void DisplayFocus(HWND hwnd) {
  if (QWidget* widget = WidgetOf(hwnd)) {
    widget->activateWindow();
    // Painted children have no focus policy, so for them only the top-level window is activated.
    if (widget->focusPolicy() != Qt::NoFocus) widget->setFocus(Qt::OtherFocusReason);
  }
}

void DisplayZOrder(Window* w) {
  if (!w->display || !w->display->widget) return;
  QWidget* widget = w->display->widget;
  bool topmost = w->exStyle & WS_EX_TOPMOST;
  // The flag is touched only when it differs, because changing it hides the widget; one that was
  // visible is shown again.
  if (!w->parent && bool(widget->windowFlags() & Qt::WindowStaysOnTopHint) != topmost) {
    bool shown = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (shown) widget->show();
  }
  widget->raise();
}

// The pointer belongs to the window's display and dies with it in DisplayDestroyed. A resize
// replaces the image's contents in place, so a painter must not stay open on it across
// DisplayGeometry.
QImage* WindowImage(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->display) return nullptr;
  QImage& image = w->display->image;
  if (image.isNull()) {
    // At least 1 pixel each way, since a QImage with a zero side is null and could not be painted
    // on.
    int width = std::clamp(w->rect.right - w->rect.left, 1, kMaxWindowExtent);
    int height = std::clamp(w->rect.bottom - w->rect.top, 1, kMaxWindowExtent);
    image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 240, 240));
  }
  return &image;
}

void DisplayPainted(HWND hwnd) {
  // This only schedules the repaint; the image reaches the screen when Qt's events are next
  // processed.
  if (QWidget* widget = WidgetOf(hwnd)) widget->update();
}

RECT DesktopRect() {
  if (g_app) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect g = screen->geometry();
      // The right and bottom edges are exclusive: a 1920-wide screen at 0 gives 1920, where
      // QRect::right() would give 1919.
      return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
  }
  return RECT{0, 0, 1024, 768};
}

void SetKeyDown(int virtualKey, bool down) {
  if (virtualKey > 0 && virtualKey < 256) g_keys[virtualKey] = down ? 1 : 0;
}

}  // namespace telva

int GetKeyState(int virtualKey) {
  if (virtualKey <= 0 || virtualKey >= 256) return 0;
  // The cast makes the result -32768, so both a test for a negative value and a test of bit 0x8000
  // find the key down. The state is that of the last translated event, which can be ahead of the
  // message being handled.
  return telva::g_keys[virtualKey] ? static_cast<int>(static_cast<INT16>(0x8000)) : 0;
}
