// The test desktop: a headless session under the virtual clock, driven and watched by tests.
#include "platform/testdesktop/testdesktop.h"

#include "platform/user/controls/controls.h"
#include "platform/display/private/widgets.h"
#include "platform/user/menu.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/private/sessionstate.h"
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace telva {

// Tests get a whole session of their own: a temporary home, a virtual clock, an offscreen display
// and dialogs that answer from what the test has set. The constructor puts all this in place and
// starts the session, and the destructor ends it and takes it down again. Input goes as Qt events
// to the widget behind a window, and after it the scheduler runs until the session is idle, so a
// test can look at the outcome at once. What the session reports, such as message boxes, beeps and
// help requests, is collected through the observer calls.
static_assert(key::Escape == Qt::Key_Escape && key::Tab == Qt::Key_Tab && key::Backtab == Qt::Key_Backtab &&
              key::Backspace == Qt::Key_Backspace && key::Return == Qt::Key_Return && key::Insert == Qt::Key_Insert &&
              key::Delete == Qt::Key_Delete && key::Home == Qt::Key_Home && key::End == Qt::Key_End &&
              key::Left == Qt::Key_Left && key::Up == Qt::Key_Up && key::Right == Qt::Key_Right &&
              key::Down == Qt::Key_Down && key::PageUp == Qt::Key_PageUp && key::PageDown == Qt::Key_PageDown &&
              key::Shift == Qt::Key_Shift && key::Control == Qt::Key_Control && key::Alt == Qt::Key_Alt &&
              key::F1 == Qt::Key_F1 && key::F4 == Qt::Key_F4 && key::Space == Qt::Key_Space);

SessionOptions TestDesktop::VirtualOptions() {
  SessionOptions o;
  o.clock = ClockKind::Virtual;
  o.virtualStartMs = 1000;
  return o;
}

TestDesktop::TestDesktop(SessionOptions options) {
  // TMPDIR may name a faster place (the fuzzers use a memory file system).
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp writes the unique name over the X characters in place, so the pattern needs a buffer
  // of its own.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/telva-test-XXXXXX";
  const char* dir = mkdtemp(pattern.data());
  home_ = dir ? dir : "/tmp/telva-test";
  char cwd[4096];
  // Kept for the destructor, which goes back there, and for the default folder of the screenshots.
  if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
  SetTelvaHome(home_);
  // Tests never show anything on a screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  SetSessionObserver(this);
  // The common dialogs answer what the test queued; no Qt dialog ever shows.
  SetFileDialogStandIn([this](const FileDialogRequest& r) -> std::optional<std::string> {
    // The request is recorded even when no answer is queued. An empty queue and an empty answer
    // both give no file, so a test can queue "" to refuse one dialog and answer the next.
    fileDialogs_.push_back(r);
    if (fileAnswers_.empty()) return std::nullopt;
    std::string answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (answer.empty()) return std::nullopt;
    return answer;
  });
  SetColorDialogStandIn([this](HWND, COLORREF) {
    ++colourDialogs_;
    return colourAnswer_;
  });
  SetFontDialogStandIn([this](HWND, const LOGFONT&) {
    ++fontDialogs_;
    return fontAnswer_;
  });
  StartSession(options);
}

TestDesktop::~TestDesktop() {
  EndSession();
  SetSessionObserver(nullptr);
  SetFileDialogStandIn(nullptr);
  SetColorDialogStandIn(nullptr);
  SetFontDialogStandIn(nullptr);
  telva::SetListBoxCapacity(0);
  // The working directory may lie inside the temporary home, so it is left before the home is
  // removed.
  if (!oldCwd_.empty()) (void)!chdir(oldCwd_.c_str());
  SetTelvaHome("");
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

std::string TestDesktop::WindowsDir() const { return WindowsDirectory(); }
std::string TestDesktop::SuiteDir() const { return SuiteDirectory(); }

// Runs what is ready without moving the clock, so timers due later do not fire. The condition
// never holds; the run ends when nothing is left to do, or fails the test after 1000000 turns.
void TestDesktop::RunUntilIdle() {
  DriveEnd end = DriveScheduler([] { return false; },
                                DriveRules{.clockLimit = kClockStays, .askDisplayBeforeIdle = true, .turnLimit = 1000000});
  if (end == DriveEnd::OutOfTurns) ADD_FAILURE() << "the session never went idle";
}

void TestDesktop::Advance(std::uint64_t ms) {
  std::uint64_t target = NowMs() + ms;
  // With nothing due on the way the clock still goes all the way.
  while (DriveScheduler([] { return false; }, DriveRules{.clockLimit = target}) == DriveEnd::Stuck &&
         NowMs() < target)
    AdvanceClock(target - NowMs());
}

// Runs the function as a task of the session, so that it may wait and yield as a program does, and
// drives the scheduler until that task is gone. The limit counts virtual milliseconds from now.
void TestDesktop::RunInTask(std::function<void()> fn, std::uint64_t limitMs) {
  HTASK task = StartTask("TestTask", [fn = std::move(fn)] {
    fn();
    return 0;
  });
  DriveEnd end = DriveScheduler([task] { return !TaskAlive(task); }, DriveRules{.clockLimit = NowMs() + limitMs});
  // Idle means that the time limit was reached first; Stuck means that nothing is left that could
  // wake the task.
  if (end == DriveEnd::Idle)
    ADD_FAILURE() << "the test task did not end within " << limitMs << " ms of virtual time";
  else if (end == DriveEnd::Stuck)
    ADD_FAILURE() << "the test task waits for something that can never come";
}

UINT TestDesktop::Start(const std::string& cmdLine) { return WinExec(cmdLine.c_str(), SW_SHOWNORMAL); }

std::vector<HWND> TestDesktop::OpenBoxes() const {
  std::vector<HWND> open;
  for (const Box& b : boxes_)
    if (b.hwnd && IsWindow(b.hwnd)) open.push_back(b.hwnd);
  return open;
}

void TestDesktop::Answer(HWND box, int id) {
  // The answer arrives as a posted command, as from a button, and is handled by the box's own
  // message loop during the run that follows.
  PostMessage(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
  RunUntilIdle();
}

namespace {

// A negative coordinate stands for the middle of the client area: in a window 100 wide, x = -1
// becomes 50.
QPoint PointIn(HWND hwnd, int x, int y) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (x < 0) x = (r.right - r.left) / 2;
  if (y < 0) y = (r.bottom - r.top) / 2;
  return QPoint(x, y);
}

// The held buttons describe the state after the event, as Qt expects: the left button for a press,
// none for a release. A move names no button as its cause. Modifiers held through KeyDown are
// added to those Qt knows of.
void SendMouse(HWND hwnd, QEvent::Type type, QPoint at, Qt::MouseButtons held, int heldModifiers) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) {
    ADD_FAILURE() << "window " << hwnd << " has no widget";
    return;
  }
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held,
                QApplication::keyboardModifiers() | Qt::KeyboardModifiers(heldModifiers));
  QApplication::sendEvent(w, &e);
}

}  // namespace

void TestDesktop::MouseDown(HWND hwnd, int x, int y) {
  SendMouse(hwnd, QEvent::MouseButtonPress, PointIn(hwnd, x, y), Qt::LeftButton, heldModifiers_);
  RunUntilIdle();
}

void TestDesktop::MouseMove(HWND hwnd, int x, int y) {
  // A negative key state means the button is down, so a move between MouseDown and MouseUp counts
  // as a drag.
  SendMouse(hwnd, QEvent::MouseMove, PointIn(hwnd, x, y),
            GetKeyState(VK_LBUTTON) < 0 ? Qt::LeftButton : Qt::NoButton, heldModifiers_);
  RunUntilIdle();
}

void TestDesktop::MouseUp(HWND hwnd, int x, int y) {
  SendMouse(hwnd, QEvent::MouseButtonRelease, PointIn(hwnd, x, y), Qt::NoButton, heldModifiers_);
  RunUntilIdle();
}

void TestDesktop::Click(HWND hwnd, int x, int y) {
  MouseDown(hwnd, x, y);
  MouseUp(hwnd, x, y);
}

// Qt's own order is followed: press, release, double click in place of the second press, release.
void TestDesktop::DoubleClick(HWND hwnd, int x, int y) {
  Click(hwnd, x, y);
  SendMouse(hwnd, QEvent::MouseButtonDblClick, PointIn(hwnd, x, y), Qt::LeftButton, heldModifiers_);
  RunUntilIdle();
  MouseUp(hwnd, x, y);
}

// Sends press and release together and lets the session run only afterwards. The control flag
// holds for this key alone and leaves the held modifiers unchanged.
void TestDesktop::PressKey(HWND hwnd, int qtKey, const std::string& text, bool control) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) {
    ADD_FAILURE() << "window " << hwnd << " has no widget";
    return;
  }
  // Keys held with KeyDown hold for this one too (Alt+N, Shift+Tab).
  Qt::KeyboardModifiers mods = Qt::KeyboardModifiers(heldModifiers_) | (control ? Qt::ControlModifier : Qt::NoModifier);
  QString t = QString::fromStdString(text);
  QKeyEvent down(QEvent::KeyPress, qtKey, mods, t);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, mods, t);
  QApplication::sendEvent(w, &up);
  RunUntilIdle();
}

namespace {

// Other keys give 0, which leaves the mask of held modifiers unchanged both when added and when
// removed.
int ModifierOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
  }
  return 0;
}

}  // namespace

void TestDesktop::KeyDown(HWND hwnd, int qtKey, const std::string& text) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) {
    ADD_FAILURE() << "window " << hwnd << " has no widget";
    return;
  }
  // The mask changes before the event is sent, so the press of Shift already carries Shift. KeyUp
  // does likewise, and the release no longer carries it.
  heldModifiers_ |= ModifierOf(qtKey);
  QKeyEvent down(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(heldModifiers_), QString::fromStdString(text));
  QApplication::sendEvent(w, &down);
  RunUntilIdle();
}

void TestDesktop::KeyUp(HWND hwnd, int qtKey) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) {
    ADD_FAILURE() << "window " << hwnd << " has no widget";
    return;
  }
  heldModifiers_ &= ~ModifierOf(qtKey);
  QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::KeyboardModifiers(heldModifiers_));
  QApplication::sendEvent(w, &up);
  RunUntilIdle();
}

void TestDesktop::Type(HWND hwnd, const std::string& text) {
  for (QChar c : QString::fromStdString(text)) {
    // Qt numbers letter keys by their capitals: "b" gives Key_A + 1, which is Key_B. The text
    // passed along keeps the case, and no Shift is sent.
    int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
    if (c.isDigit()) key = Qt::Key_0 + (c.unicode() - '0');
    if (c == ' ') key = Qt::Key_Space;
    PressKey(hwnd, key, QString(c).toStdString());
  }
}

// A missing control fails the test here. Press, TypeInto and SelectItem ignore a null window, so
// the calls can be nested without a second failure.
HWND TestDesktop::Control(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) ADD_FAILURE() << "window " << dialog << " has no control " << id;
  return control;
}

void TestDesktop::Press(HWND button) {
  if (!button) return;
  Click(button);
}

void TestDesktop::TypeInto(HWND edit, const std::string& text) {
  if (!edit) return;
  // The click gives the field the focus, and End moves the caret behind the existing text, so the
  // new text is appended.
  Click(edit);
  PressKey(edit, Qt::Key_End);
  Type(edit, text);
}

// Picks the item with the mouse, as a person would, so the notifications of a real click follow. A
// combo box is opened first and the click goes to its list; a plain list is scrolled only if the
// item is not wholly visible.
void TestDesktop::SelectItem(HWND list, int index) {
  if (!list) return;
  char cls[16] = "";
  GetClassName(list, cls, sizeof cls);
  if (EqualNoCase(cls, WC_COMBOBOX)) {
    if (!SendMessage(list, CB_GETDROPPEDSTATE, 0, 0)) Click(list);
    // The open list is the combo box's visible pop-up.
    struct Finder {
      HWND combo, found = 0;
    } finder{list};
    EnumWindows(
        [](HWND h, LPARAM p) {
          auto* f = reinterpret_cast<Finder*>(p);
          // Returning FALSE ends the enumeration at the first visible window that the combo box
          // owns.
          if (GetWindow(h, GW_OWNER) == f->combo && IsWindowVisible(h)) f->found = h;
          return f->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&finder));
    HWND popup = finder.found;
    if (!popup) {
      ADD_FAILURE() << "combo box " << list << " shows no list";
      return;
    }
    // Scrolled first, because the click has to land on an item that is in view.
    SendMessage(popup, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT r;
    if (SendMessage(popup, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) < 0) {
      ADD_FAILURE() << "combo box " << list << " has no item " << index;
      return;
    }
    Click(popup, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return;
  }
  RECT client, r;
  GetClientRect(list, &client);
  if (SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) < 0) {
    ADD_FAILURE() << "list " << list << " has no item " << index;
    return;
  }
  if (r.top < client.top || r.bottom > client.bottom) {
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    // Scrolling has moved the item, so its rectangle is asked for again.
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  }
  // An item cut off at the bottom is clicked in its visible part: with top 90, bottom 110 and a
  // client area ending at 100, y is 95.
  Click(list, (r.left + r.right) / 2, (r.top + std::min(r.bottom, client.bottom)) / 2);
}

std::string TestDesktop::Text(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  // One more character leaves room for the terminating zero; the text is then cut to the length
  // really copied.
  std::string text(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
  int got = GetWindowText(hwnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

std::vector<HWND> TestDesktop::OpenMenus() { return telva::OpenMenus(); }

void TestDesktop::PickMenuItem(HWND popup, int position) {
  RECT r;
  if (!MenuItemRect(popup, position, &r)) {
    ADD_FAILURE() << "menu " << popup << " has no item " << position;
    return;
  }
  // The move comes first so that the menu can mark the item under the mouse before the release
  // picks it. No press is needed in a menu that is already open.
  MouseMove(popup, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  MouseUp(popup, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool TestDesktop::Shows(HWND hwnd) { return DisplayShows(hwnd); }

bool TestDesktop::LooksEnabled(HWND hwnd) { return DisplayShowsEnabled(hwnd); }

SIZE TestDesktop::BackingSize(HWND hwnd) { return DisplayImageSize(hwnd); }

std::string TestDesktop::DesktopClipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

void TestDesktop::SetDesktopClipboard(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TestDesktop::AnswerFileDialogs(std::vector<std::string> answers) {
  // Answers left over from an earlier call are dropped.
  fileAnswers_.assign(answers.begin(), answers.end());
}

void TestDesktop::SetListBoxCapacity(int items) { telva::SetListBoxCapacity(items); }

void TestDesktop::OnHelp(HWND owner, std::string_view file, UINT command, std::uintptr_t data) {
  help_.push_back(HelpRequest{owner, std::string(file), command, data});
}

std::string TestDesktop::Screenshot(HWND hwnd, const std::string& name) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return {};
  const char* dir = std::getenv("TELVA_SCREENSHOTS");
  std::string folder = dir ? dir : oldCwd_ + "/screenshots";
  std::filesystem::create_directories(folder);
  std::string path = folder + "/" + name + ".png";
  // Pending paint work is done first, so the picture shows the present state.
  RunUntilIdle();
  w->grab().save(QString::fromStdString(path), "PNG");
  return path;
}

std::uint32_t TestDesktop::PixelAt(HWND hwnd, int x, int y) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return 0;
  RunUntilIdle();
  QImage image = w->grab().toImage();
  // A point outside the picture, like a window without a widget, gives 0, the same value as a
  // black pixel.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
  // The alpha byte is cut off: 0xFF102030 becomes 0x102030.
  return image.pixel(x, y) & 0xFFFFFF;
}

// Queued file answers and the counts of colour and font dialogs are kept.
void TestDesktop::ClearObservations() {
  boxes_.clear();
  beeps_.clear();
  debug_.clear();
  help_.clear();
  fileDialogs_.clear();
}

void TestDesktop::WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << content;
}

std::string TestDesktop::ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty text.
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool TestDesktop::FileExists(const std::string& path) { return std::filesystem::exists(path); }

HWND TestDesktop::MakeStandInWindow(const char* className, const char* title, WNDPROC proc) {
  WNDCLASS existing;
  // The class is registered once. A later call with the same class name uses the registered
  // procedure, whatever proc it passes.
  if (!GetClassInfo(0, className, &existing)) {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
  }
  return CreateWindow(className, title, WS_POPUP, 0, 0, 100, 50, 0, 0, 0, nullptr);
}

void TestDesktop::OnBeep(UINT type) { beeps_.push_back(type); }

void TestDesktop::OnDebugOutput(std::string_view line) { debug_.emplace_back(line); }

int TestDesktop::OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) {
  // The texts are only views, so they are copied for the test to read after the call.
  boxes_.push_back(Box{box, std::string(text), std::string(caption), style});
  // Without a set answer the box gets the default button that its style names.
  if (boxAnswer_ == kDefaultButton) return MessageBoxDefaultButton(style);
  return boxAnswer_;
}

}  // namespace telva
