// Qt's dialogs run from a task: a wait that dispatches the task's messages until the dialog is closed.
#include "platform/display/private/qtdialog.h"

#include "platform/display/private/widgets.h"
#include "platform/kernel/private/sessionstate.h"

#include <QDialog>

namespace telva {
namespace {

// Runs a Qt dialog without a nested Qt loop: RunQtDialog shows it, then alternates between
// dispatching the task's messages and waiting until the dialog finishes or the task has input. The
// owner's top-level window is disabled for that time.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

}  // namespace

QWidget* OwnerWidget(HWND owner) { return WidgetOf(TopLevelOf(owner)); }

int RunQtDialog(QDialog* dialog, HWND owner) {
  Task* task = CurrentTask();
  if (!task || !dialog || !DisplayRunning()) return QDialog::Rejected;
  bool done = false;
  int result = QDialog::Rejected;
  QMetaObject::Connection c = QObject::connect(dialog, &QDialog::finished, [&](int r) {
    done = true;
    result = r;
  });
  HWND top = TopLevelOf(owner);
  // Remembers whether this call disabled the window, so one that was already disabled stays so
  // afterwards.
  bool disabled = top && IsWindowEnabled(top);
  if (disabled) EnableWindow(top, FALSE);
  dialog->setWindowModality(Qt::NonModal);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  while (!done) {
    MSG msg;
    bool quit = false;
    while (!done && PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        quit = true;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (quit) {
      dialog->reject();
      break;
    }
    if (done) break;
    Waiter w;
    w.kind = WaitKind::Until;
    w.condition = [&done, task] { return done || TaskHasInput(task, NowMs()); };
    Wait(w);
  }
  // The handler writes to this function's locals, and the dialog outlives the call, so the link
  // must be cut before returning.
  QObject::disconnect(c);
  if (disabled && IsWindow(top)) EnableWindow(top, TRUE);
  return result;
}

}  // namespace telva
