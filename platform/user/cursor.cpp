// Cursors: system cursors as Qt's shapes, module cursors from their pictures, shown as the application's cursor.
#include "platform/user/cursor.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace telva {
namespace {

constexpr HCURSOR kFirstSystemCursor = 0x3800;  // system cursors: kFirstSystemCursor + index
constexpr HCURSOR kFirstModuleCursor = 0x3900;
constexpr int kSystemCursors = 5;
const Qt::CursorShape kShapes[kSystemCursors] = {Qt::ArrowCursor, Qt::IBeamCursor, Qt::WaitCursor,
                                                 Qt::CrossCursor, Qt::UpArrowCursor};

struct ModuleCursor {
  QImage image;
  POINT hotSpot;
};

struct CursorTable {
  std::map<HCURSOR, ModuleCursor> cursors;
  HCURSOR next = kFirstModuleCursor;
  HCURSOR shown = kFirstSystemCursor;  // the arrow
  bool overridden = false;             // Qt shows our override cursor
};

CursorTable& Cursors() {
  static CursorTable table;
  return table;
}

bool IsSystemCursor(HCURSOR c) { return c >= kFirstSystemCursor && c < kFirstSystemCursor + kSystemCursors; }

POINT ParseHotSpot(const QImage& image) {
  QStringList parts = image.text("HotSpot").split(',');
  POINT p;
  if (parts.size() == 2) {
    p.x = std::clamp(parts[0].trimmed().toInt(), 0, std::max(image.width() - 1, 0));
    p.y = std::clamp(parts[1].trimmed().toInt(), 0, std::max(image.height() - 1, 0));
  }
  return p;
}

// What Qt shows: the arrow is Qt's own cursor, anything else an override.
void Show(HCURSOR cursor) {
  CursorTable& t = Cursors();
  if (!qApp) return;
  if (cursor == kFirstSystemCursor) {
    if (t.overridden) QApplication::restoreOverrideCursor();
    t.overridden = false;
    return;
  }
  QCursor shape(Qt::BlankCursor);
  if (IsSystemCursor(cursor)) {
    shape = QCursor(kShapes[cursor - kFirstSystemCursor]);
  } else if (auto it = t.cursors.find(cursor); it != t.cursors.end()) {
    shape = QCursor(QPixmap::fromImage(it->second.image), it->second.hotSpot.x, it->second.hotSpot.y);
  }
  if (t.overridden) {
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    t.overridden = true;
  }
}

}  // namespace

bool CursorHotSpot(HCURSOR cursor, POINT* hotSpot) {
  if (!hotSpot) return false;
  if (IsSystemCursor(cursor)) {
    *hotSpot = POINT{};
    return true;
  }
  auto it = Cursors().cursors.find(cursor);
  if (it == Cursors().cursors.end()) return false;
  *hotSpot = it->second.hotSpot;
  return true;
}

}  // namespace telva

using namespace telva;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  if (!instance) {
    if (!IS_INTRESOURCE(name)) return 0;
    unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    if (id < 32512 || id >= 32512 + kSystemCursors) return 0;
    return static_cast<HCURSOR>(kFirstSystemCursor + (id - 32512));
  }
  HRSRC res = FindResource(instance, name, RT_CURSOR);
  const void* data = res ? LockResource(LoadResource(instance, res)) : nullptr;
  DWORD size = res ? SizeofResource(instance, res) : 0;
  if (!data || !size) return 0;
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return 0;
  CursorTable& t = Cursors();
  do {
    t.next = static_cast<HCURSOR>(t.next + 1);
  } while (t.next < kFirstModuleCursor || t.cursors.count(t.next) || t.next == t.shown);
  t.cursors[t.next] = ModuleCursor{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), ParseHotSpot(image)};
  return t.next;
}

BOOL DestroyCursor(HCURSOR cursor) { return Cursors().cursors.erase(cursor) ? TRUE : FALSE; }

HCURSOR SetCursor(HCURSOR cursor) {
  CursorTable& t = Cursors();
  HCURSOR old = t.shown;
  if (cursor == old) return old;
  t.shown = cursor;
  Show(cursor);
  return old;
}

HCURSOR GetCursor() { return Cursors().shown; }
