// Cursors: system cursors as the display's shapes, module cursors from their pictures, shown over every window.
#include "platform/user/cursor.h"

#include "platform/display/private/display.h"

#include <algorithm>
#include <map>

namespace telva {
namespace {

// Hands out cursor handles and tracks the one on show. System cursors are five fixed handles
// mapped to shapes of the display; module cursors are pictures loaded from resources and kept in a
// table until DestroyCursor frees them. SetCursor records the handle and passes it to Show, which
// picks a shape, a picture or a blank pointer.
constexpr HCURSOR kFirstSystemCursor = 0x3800;  // system cursors: kFirstSystemCursor + index
constexpr HCURSOR kFirstModuleCursor = 0x3900;
constexpr int kSystemCursors = 5;
// The order follows the ids 32512 to 32516, which LoadCursor turns into an index.
const CursorShape kShapes[kSystemCursors] = {CursorShape::Arrow, CursorShape::IBeam, CursorShape::Wait,
                                             CursorShape::Cross, CursorShape::UpArrow};

struct ModuleCursor {
  Picture picture = 0;
  POINT hotSpot;
};

struct CursorTable {
  std::map<HCURSOR, ModuleCursor> cursors;
  // The last handle given out, not the next free one: the first load gets 0x3901.
  HCURSOR next = kFirstModuleCursor;
  HCURSOR shown = kFirstSystemCursor;  // the arrow
};

CursorTable& Cursors() {
  static CursorTable table;
  return table;
}

bool IsSystemCursor(HCURSOR c) { return c >= kFirstSystemCursor && c < kFirstSystemCursor + kSystemCursors; }

void Show(HCURSOR cursor) {
  if (IsSystemCursor(cursor)) {
    DisplayCursorShape(kShapes[cursor - kFirstSystemCursor]);
  } else if (auto it = Cursors().cursors.find(cursor); it != Cursors().cursors.end()) {
    DisplayCursorPicture(it->second.picture, it->second.hotSpot);
  } else {
    // 0 and handles that are not in the table blank the pointer.
    DisplayCursorShape(CursorShape::Blank);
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
    // IDC_WAIT, 32514, becomes 0x3802.
    return static_cast<HCURSOR>(kFirstSystemCursor + (id - 32512));
  }
  HRSRC res = FindResource(instance, name, RT_CURSOR);
  const void* data = res ? LockResource(LoadResource(instance, res)) : nullptr;
  DWORD size = res ? SizeofResource(instance, res) : 0;
  POINT hotSpot;
  Picture picture = LoadPicture(data, size, &hotSpot);
  if (!picture) return 0;
  CursorTable& t = Cursors();
  // Passes over handles in use, and finds its way back up should the count wrap below the first.
  // The shown handle is passed over even when its cursor was destroyed, because SetCursor would
  // take a new cursor of that number for the one already shown.
  do {
    t.next = static_cast<HCURSOR>(t.next + 1);
  } while (t.next < kFirstModuleCursor || t.cursors.count(t.next) || t.next == t.shown);
  t.cursors[t.next] = ModuleCursor{picture, hotSpot};
  return t.next;
}

BOOL DestroyCursor(HCURSOR cursor) {
  auto it = Cursors().cursors.find(cursor);
  if (it == Cursors().cursors.end()) return FALSE;
  FreePicture(it->second.picture);
  Cursors().cursors.erase(it);
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  CursorTable& t = Cursors();
  HCURSOR old = t.shown;
  if (cursor == old) return old;
  t.shown = cursor;
  Show(cursor);
  return old;
}

HCURSOR GetCursor() { return Cursors().shown; }
