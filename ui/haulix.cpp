// Drag and drop: one drag state for the session, the drag cursors, and the offer of the drop to the window under the point.
#include "ui/haulix.h"

#include "ui/haulix_module.h"

#include "numbers/phonenumber.h"
#include "platform/user/cursor.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct TSHaulixState {
  INT16 active = 0;
  INT16 moving = 0;
  INT16 moveAllowed = 0;
  INT16 oldFormat = 0;
  TEHaulixMode mode = haulixCopied;
  HWND owner = 0;
  HWND source = 0;
  TCPhoneNumber number;
  bool hasNumber = false;  // false after a begin without a number
  std::unique_ptr<BYTE[]> block;
  WORD blockLength = 0;
  HCURSOR noMoveCursor = 0;
  HCURSOR copyCursor = 0;
  HCURSOR moveCursor = 0;
  HCURSOR keptCursor = 0;  // the cursor shown before the drag's cursors
  bool cursorKept = false;
};

std::unique_ptr<TSHaulixState> g_state;

void Release(HCURSOR& cursor) {
  if (cursor) DestroyCursor(cursor);
  cursor = 0;
}

HCURSOR Load(LPCSTR name) { return LoadCursor(HaulixInstance(), name); }

bool OwnCursor(const TSHaulixState& s, HCURSOR c) {
  return c && (c == s.noMoveCursor || c == s.copyCursor || c == s.moveCursor);
}

void LoadCursors(TSHaulixState& s) {
  if (s.moveAllowed) {
    Release(s.noMoveCursor);
    Release(s.copyCursor);
    Release(s.moveCursor);
    s.copyCursor = Load("IDC_ADD");
    s.moveCursor = Load("IDC_MOVE");
  } else {
    Release(s.noMoveCursor);
    s.noMoveCursor = Load("IDC_HAULIXCURSOR");
    Release(s.copyCursor);
    Release(s.moveCursor);
  }
}

void Begin(TSHaulixState& s, HWND owner, HWND source, int moveAllowed) {
  s.moveAllowed = moveAllowed ? 1 : 0;
  // A drag begun while the last one's cursor still shows puts that back first.
  if (s.cursorKept && OwnCursor(s, GetCursor())) SetCursor(s.keptCursor);
  s.cursorKept = false;
  LoadCursors(s);
  s.active = 1;
  s.moving = 0;
  s.owner = owner;
  s.source = source;
}

// The cursor and mode for the drag as it stands: no moving, or Ctrl, copies.
void ChooseCursor(TSHaulixState& s) {
  HCURSOR cursor;
  if (!s.moveAllowed) {
    cursor = s.noMoveCursor;
    s.mode = haulixCopied;
  } else if (GetKeyState(VK_CONTROL) < 0) {
    cursor = s.copyCursor;
    s.mode = haulixCopied;
  } else {
    cursor = s.moveCursor;
    s.mode = haulixMoved;
  }
  if (!cursor) return;
  HCURSOR replaced = SetCursor(cursor);
  // Only the cursor from before the drag is kept, never one of the drag's own.
  if (!OwnCursor(s, replaced) && !s.cursorKept) {
    s.keptCursor = replaced;
    s.cursorKept = true;
  }
}

void RestoreCursor(TSHaulixState& s) {
  if (s.cursorKept) SetCursor(s.keptCursor);
  s.cursorKept = false;
}

bool InsideInclusive(const RECT& r, POINT p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool Offer(HWND window, UINT message, POINT p) {
  if (!window || !IsWindow(window)) return false;
  LRESULT answer = SendMessage(window, message, static_cast<WPARAM>(static_cast<std::intptr_t>(p.x)),
                               static_cast<LPARAM>(p.y));
  if (answer != 1) return false;
  SetFocus(window);
  SetActiveWindow(window);
  return true;
}

void Drop(TSHaulixState& s, POINT point, LPCSTR messageName, TEHaulixMode* mode) {
  if (!s.moving || !s.source) return;
  POINT p = point;
  if (!ClientToScreen(s.source, &p)) return;
  RECT owner;
  if (s.owner && GetWindowRect(s.owner, &owner) && InsideInclusive(owner, p)) return;
  RestoreCursor(s);
  UINT message = messageName ? RegisterWindowMessage(messageName) : 0;
  if (!message) return;
  HWND target = WindowFromPoint(p);
  if (!target) return;
  bool taken = Offer(target, message, p);
  if (!taken) taken = Offer(GetParent(target), message, p);
  if (!taken && IsWindow(target)) taken = Offer(GetWindow(target, GW_CHILD), message, p);
  if (taken && mode) *mode = s.mode;
}

}  // namespace

void HaulixOpen() { g_state = std::make_unique<TSHaulixState>(); }

void HaulixClose() {
  if (!g_state) return;
  RestoreCursor(*g_state);
  Release(g_state->noMoveCursor);
  Release(g_state->copyCursor);
  Release(g_state->moveCursor);
  g_state.reset();
}

int HAULIXBEGIN(HWND owner, HWND source, const TCPhoneNumber* number, int moveAllowed) {
  if (!g_state) return 0;
  TSHaulixState& s = *g_state;
  s.oldFormat = 0;
  s.mode = haulixCopied;
  Begin(s, owner, source, moveAllowed);
  if (number) {
    s.number = *number;
    s.hasNumber = true;
  } else {
    // Nothing to drag: the targets get no number rather than the last one.
    MessageBeep(static_cast<UINT>(-1));
    s.number = TCPhoneNumber();
    s.hasNumber = false;
  }
  return 1;
}

int HAULIXBEGINOLD(HWND owner, HWND source, const void* bytes, WORD length, int moveAllowed) {
  if (!g_state) return 0;
  TSHaulixState& s = *g_state;
  s.oldFormat = 1;
  Begin(s, owner, source, moveAllowed);
  s.block.reset();
  s.blockLength = 0;
  if (length == 0) return 1;
  if (!bytes) return 0;
  s.block.reset(new (std::nothrow) BYTE[length]);
  if (!s.block) return 0;
  std::memcpy(s.block.get(), bytes, length);
  s.blockLength = length;
  return 1;
}

void HAULIXMOVE() {
  if (!g_state) return;
  TSHaulixState& s = *g_state;
  if (!s.active) {
    s.moving = 0;
    return;
  }
  s.moving = 1;
  ChooseCursor(s);
}

void HAULIXCTRLKEY() {
  if (g_state && g_state->active) ChooseCursor(*g_state);
}

void HAULIXEND(POINT point, LPCSTR messageName, TEHaulixMode* mode) {
  if (mode) *mode = haulixNothing;
  if (!g_state) return;
  TSHaulixState& s = *g_state;
  Drop(s, point, messageName, mode);
  // However it ended, the cursor from before the drag comes back before the
  // drag's cursors go.
  RestoreCursor(s);
  s.active = 0;
  s.moving = 0;
  Release(s.noMoveCursor);
  Release(s.copyCursor);
  Release(s.moveCursor);
}

TCPhoneNumber* DROP() {
  if (!g_state || g_state->oldFormat || !g_state->hasNumber) return nullptr;
  return &g_state->number;
}

int DROPISOLDFORMAT() { return g_state ? g_state->oldFormat : 0; }

int DROPOLD(void* buffer, std::size_t size) {
  if (!g_state) return buffer ? -1 : 0;
  TSHaulixState& s = *g_state;
  if (!buffer) return s.blockLength;
  if (!s.oldFormat) return -1;
  std::size_t n = std::min<std::size_t>(size, s.blockLength);
  if (n) std::memcpy(buffer, s.block.get(), n);
  return s.blockLength;
}
