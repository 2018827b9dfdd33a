// The clipboard on the display: programs' text reaches the desktop's clipboard, and the desktop's text reaches them.
#include "platform/user/clipboard.h"

#include "platform/kernel/session.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>

namespace telva {
namespace {

QMetaObject::Connection g_connection;
bool g_pushing = false;   // our own change of the desktop's clipboard
bool g_pending = false;   // the desktop changed while a program had the clipboard open

// The desktop's text becomes the programs' (with CR LF on their side).
void Pull() {
  if (g_pushing || !qApp) return;
  QClipboard* board = QGuiApplication::clipboard();
  const QMimeData* data = board->mimeData();
  if (!data || !data->hasText()) return;
  std::string text = board->text().toStdString();
  if (text == ClipboardText()) return;
  g_pending = !SetClipboardText(text);
}

// A program closed the clipboard: what it put there goes to the desktop.
void Closed(bool changed) {
  if (!qApp) return;
  if (!changed) {
    if (g_pending) Pull();
    return;
  }
  QClipboard* board = QGuiApplication::clipboard();
  g_pushing = true;
  if (IsClipboardFormatAvailable(CF_TEXT)) board->setText(QString::fromStdString(ClipboardText()));
  else board->clear();
  g_pushing = false;
  g_pending = false;
}

}  // namespace

void StartDisplayClipboard() {
  if (!qApp) return;
  SetClipboardListener(Closed);
  QObject::disconnect(g_connection);
  g_connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp, [] { Pull(); });
  // What a person copied before the suite started can be pasted in it; the
  // test desktop starts from the programs' own clipboard.
  if (SessionClock() == ClockKind::Real) Pull();
}

void StopDisplayClipboard() {
  QObject::disconnect(g_connection);
  SetClipboardListener(nullptr);
  g_pending = false;
}

}  // namespace telva
