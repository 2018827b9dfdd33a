// Window classes and windows: creation, destruction, words, relations, enumeration.
#include "platform/kernel/private/sessionstate.h"

#include "platform/display/private/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/private/placement.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>

namespace telva {
namespace {

// Holds the window classes and the tree of windows, and turns calls on a handle into changes of
// the session's state, messages to the window and notices to the display layer. Windows are owned
// by the session's map; parent, child, owner and top-level links are handles, looked up through
// FindWindowObject. CreateWindowEx enters a window in the map and a sibling list before it sends
// the first message, and DestroyWindow takes it out after the last. A message can run code that
// destroys windows, so a Window pointer must be looked up again after SendMessage before it is
// used.
constexpr HWND kDesktopWindow = 0x0010;  // below every real window's handle

// The list lives inside the function, so it is built on first use, whichever module registers a
// class first.
std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static std::vector<std::shared_ptr<WindowClass>> classes;
  return classes;
}

// A class of the instance, else a global class, else any class of that name
// (Win16 finds classes of other modules' instances through the application).
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
  // A match on the instance wins at once, wherever it stands in the list. Otherwise the global
  // class registered last is used, and failing that the first class of that name.
  if (!name) return nullptr;
  std::shared_ptr<WindowClass> global, any;
  for (auto& c : Classes()) {
    if (!EqualNoCase(c->name, name)) continue;
    if (c->instance == instance) return c;
    if (c->wc.style & CS_GLOBALCLASS) global = c;
    if (!any) any = c;
  }
  return global ? global : any;
}

// Counts on from the last handle given, so a freed number is not handed out again at once. Numbers
// under 0x0100, which include 0 and the desktop's handle, the broadcast handle and handles still
// in use are skipped.
HWND NewHandle() {
  SessionState& s = State();
  do {
    s.nextWindow = static_cast<HWND>(s.nextWindow + 1);
  } while (s.nextWindow < 0x0100 || s.nextWindow == HWND_BROADCAST || s.windows.count(s.nextWindow));
  return s.nextWindow;
}

// Finds the list to leave by the window's current parent, so it must run before that field
// changes. Focus and activation are cleared too if this window held them.
void Unlink(Window* w) {
  SessionState& s = State();
  if (Window* parent = FindWindowObject(w->parent)) {
    auto& c = parent->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
  } else {
    auto& t = s.topLevel;
    t.erase(std::remove(t.begin(), t.end(), w->handle), t.end());
  }
  if (s.focus == w->handle) s.focus = 0;
  if (s.active == w->handle) s.active = 0;
}

template <class T>
bool ReadExtra(Window* w, int index, T* value) {
  // The sign is tested before the cast, as a negative index would turn into a huge offset. The
  // whole value must fit: with 4 extra bytes, a two-byte value at index 2 ends at 4 and is read,
  // while a four-byte value there would end at 6 and is refused.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(T) > w->extra.size()) return false;
  // Copied bytewise because the offset need not be aligned for T.
  std::memcpy(value, w->extra.data() + index, sizeof(T));
  return true;
}

template <class T>
bool WriteExtra(Window* w, int index, T value, T* old) {
  // Reading the old value is also the range check: if it fails, neither the extra bytes nor old is
  // changed.
  if (!ReadExtra(w, index, old)) return false;
  std::memcpy(w->extra.data() + index, &value, sizeof(T));
  return true;
}

}  // namespace

Window* FindWindowObject(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  auto& windows = State().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

// Works in two passes, first the task's top-level windows and then whatever it still has in the
// map. Handles are gathered beforehand because DestroyWindow changes the containers being walked.
void DestroyTaskWindows(Task* task) {
  std::vector<HWND> mine;
  for (HWND top : State().topLevel)
    if (Window* w = FindWindowObject(top); w && w->task == task->handle) mine.push_back(top);
  for (HWND h : mine) DestroyWindow(h);
  // Children of other tasks' windows created by this task go too.
  std::vector<HWND> rest;
  for (auto& [h, w] : State().windows)
    if (w->task == task->handle) rest.push_back(h);
  // Destroying a parent may already have taken a later entry with it; DestroyWindow just returns
  // FALSE for such a handle.
  for (HWND h : rest) DestroyWindow(h);
}

// Destroys the windows whose current procedure lies in the given shared library. Call it while the
// library is still loaded, since the windows receive their closing messages through that code.
void DestroyLibraryWindows(void* dl) {
  link_map* map = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return;
  // dladdr tells which loaded file contains the procedure's address, and that name is compared
  // with the one the loader holds for dl. A window whose procedure was replaced counts by the new
  // procedure.
  auto inLibrary = [&](WNDPROC proc) {
    Dl_info info;
    return proc && dladdr(reinterpret_cast<void*>(proc), &info) && info.dli_fname &&
           std::strcmp(info.dli_fname, map->l_name) == 0;
  };
  std::vector<HWND> doomed;
  for (auto& [h, w] : State().windows)
    if (inLibrary(w->proc)) doomed.push_back(h);
  for (HWND h : doomed)
    if (IsWindow(h)) DestroyWindow(h);
}

}  // namespace telva

using namespace telva;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // The same name may be registered by different instances; only a repeat within one instance is
  // refused.
  for (auto& c : Classes())
    if (c->instance == wc->hInstance && EqualNoCase(c->name, wc->lpszClassName)) return 0;
  auto c = std::make_shared<WindowClass>();
  c->wc = *wc;
  c->name = wc->lpszClassName;
  // The copied pointers belong to the caller and may not outlive the call, so they are dropped;
  // the class name survives in c->name.
  c->wc.lpszClassName = nullptr;
  c->wc.lpszMenuName = nullptr;
  c->instance = wc->hInstance;
  Classes().push_back(c);
  return GlobalAddAtom(c->name.c_str());
}

// Removes only the list's reference. Windows of the class share ownership of the record and keep
// working, but no new ones can be created from it.
BOOL UnregisterClass(LPCSTR name, HINSTANCE instance) {
  auto& classes = Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if ((*it)->instance == instance && EqualNoCase((*it)->name, name ? name : "")) {
      classes.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* wc) {
  auto c = FindClass(name, instance);
  if (!c) return FALSE;
  if (wc) {
    *wc = c->wc;
    // The stored record has a null name, so the pointer is filled in from the class's own string.
    wc->lpszClassName = c->name.c_str();
  }
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !buf || size <= 0) return 0;
  return static_cast<int>(CopyText(buf, size, w->cls->name));
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HANDLE hMenu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, hMenu, instance,
                        param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HANDLE hMenu, HINSTANCE instance,
                    LPVOID param) {
  std::shared_ptr<WindowClass> cls = FindClass(className, instance);
  if (!cls) return 0;
  SessionState& s = State();
  Task* task = CurrentTask();
  Window* parentWindow = FindWindowObject(parent);
  // Refused before anything is created, so there is nothing to undo.
  if ((style & WS_CHILD) && !parentWindow) return 0;

  auto w = std::make_unique<Window>();
  w->handle = NewHandle();
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->instance = instance;
  // Without a current task the window belongs to its parent's task, or to none.
  w->task = task ? task->handle : (parentWindow ? parentWindow->task : 0);
  w->title = title ? title : "";
  // The window starts hidden even if WS_VISIBLE was asked for; ShowWindow at the end does the
  // showing, after the window has accepted its creation.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->enabled = !(style & WS_DISABLED);
  if (x == CW_USEDEFAULT) x = y = 40;
  if (width == CW_USEDEFAULT) width = height = 400;
  w->rect = SaneWindowRect(x, y, width, height);
  // The limited values are read back so that the creation record reports the rectangle the window
  // really has.
  x = w->rect.left;
  y = w->rect.top;
  width = w->rect.right - w->rect.left;
  height = w->rect.bottom - w->rect.top;
  // Extra bytes start as zero, and a negative count gives none.
  w->extra.assign(static_cast<std::size_t>(std::max(cls->wc.cbWndExtra, 0)), 0);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child, hMenu is a number and becomes the id that GetDlgItem looks for.
    w->id = static_cast<int>(hMenu);
  } else {
    w->owner = parent;
  }
  HWND hwnd = w->handle;
  // The raw pointer stays good after the move, because the map takes over ownership and the object
  // itself does not move.
  Window* raw = w.get();
  s.windows[hwnd] = std::move(w);
  // A new child goes to the end of its parent's list, a new top-level window to the front of its
  // own.
  if (raw->parent) parentWindow->children.push_back(hwnd);
  else s.topLevel.insert(s.topLevel.begin(), hwnd);
  DisplayCreated(raw);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = hMenu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = raw->title.c_str();
  cs.lpszClass = cls->name.c_str();
  cs.dwExStyle = exStyle;
  // WM_CREATE is sent only if WM_NCCREATE got a nonzero reply. Either refusal takes the normal
  // route through DestroyWindow, so the window still hears its destroy messages.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  // The window may have destroyed itself while handling the creation messages, hence the check
  // here and again after showing it.
  if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w->destroying) return FALSE;
  // Set before any message goes out, so a handler that calls DestroyWindow on the same window gets
  // FALSE instead of starting a second teardown.
  w->destroying = true;
  if (w->visible) ShowWindow(hwnd, SW_HIDE);
  // Owned top-level windows go first, then this window hears WM_DESTROY
  // before its children; WM_NCDESTROY comes last, children before parent.
  std::vector<HWND> owned;
  for (HWND top : State().topLevel)
    if (Window* o = FindWindowObject(top); o && o->owner == hwnd) owned.push_back(top);
  for (HWND o : owned) DestroyWindow(o);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // The handler may have removed the window, which would leave w dangling, so it is looked up
  // again; being gone already counts as success.
  if ((w = FindWindowObject(hwnd)) == nullptr) return TRUE;
  // Walks a copy, since each child removes itself from w->children as it goes.
  for (HWND child : std::vector<HWND>(w->children)) DestroyWindow(child);
  if ((w = FindWindowObject(hwnd)) == nullptr) return TRUE;
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // Done after WM_NCDESTROY so that timers started by the last handlers are removed as well.
  RemoveWindowTimers(hwnd);
  if ((w = FindWindowObject(hwnd)) == nullptr) return TRUE;
  if (GetCapture() == hwnd) ReleaseCapture();
  DisplayDestroyed(w);
  Unlink(w);
  // Read before the erase, which frees the Window.
  HTASK owner = w->task;
  State().windows.erase(hwnd);
  // A window destroyed by another task wakes its own: a loop waiting there
  // for that window (a modal dialog's) must see that it is gone.
  if (owner != GetCurrentTask()) PostAppMessage(owner, WM_NULL, 0, 0);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindWindowObject(hwnd) != nullptr; }

// The replies for messages a window procedure does not handle itself; text messages work on the
// title stored in the window.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
      Window* w = FindWindowObject(hwnd);
      if (!w) return FALSE;
      w->title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      DisplayTitle(w);
      return TRUE;
    }
    case WM_GETTEXT: {
      Window* w = FindWindowObject(hwnd);
      // wParam is the buffer's size, so 0 leaves no room even for the terminator.
      if (!w || !lParam || wParam == 0) return 0;
      return static_cast<LRESULT>(CopyText(reinterpret_cast<LPSTR>(lParam), wParam, w->title));
    }
    case WM_GETTEXTLENGTH: {
      Window* w = FindWindowObject(hwnd);
      return w ? static_cast<LRESULT>(w->title.size()) : 0;
    }
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCOMMAND:
    case WM_NCDESTROY:
      // Menu keys, system commands, and the window's menus going with it.
      return DefMenuProc(hwnd, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The begin and end pair marks the window as painted although nothing is drawn; without it
      // WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      Window* w = FindWindowObject(hwnd);
      // Without a background brush the reply is 0, which tells the sender that nothing was erased.
      if (!w || !w->cls->wc.hbrBackground) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      // A class brush of a system colour is given as the colour's index + 1.
      HBRUSH brush = w->cls->wc.hbrBackground;
      // A value of 6, for instance, stands for colour index 5. Larger values than the last index +
      // 1 are taken as brush handles.
      if (brush <= COLOR_BTNHIGHLIGHT + 1) brush = GetSysColorBrush(brush - 1);
      FillRect(static_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    default: return 0;
  }
}

// Calls the procedure it is given, not the window's current one, so a replacement procedure can
// pass messages to the one it replaced without calling itself.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return w->parent ? w->parent : w->owner;
    case GWW_ID: return static_cast<WORD>(w->id);
  }
  WORD v = 0;
  // An index outside the extra bytes leaves v at 0.
  ReadExtra(w, index, &v);
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  WORD old = 0;
  switch (index) {
    case GWW_HINSTANCE: old = w->instance; w->instance = value; return old;
    case GWW_ID: old = static_cast<WORD>(w->id); w->id = value; return old;
  }
  // If the index is out of range nothing is written and old stays 0.
  WriteExtra<WORD>(w, index, value, &old);
  return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (index) {
    // Visibility comes from the window's flag, so the style read here follows ShowWindow.
    case GWL_STYLE: return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0) |
                                             (w->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
  }
  LONG v = 0;
  ReadExtra(w, index, &v);
  return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // The visible and disabled bits are ignored here; those states change through ShowWindow and
      // EnableWindow, which also tell the window and the display.
      w->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED);
      return old;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); return old;
  }
  WriteExtra<LONG>(w, index, value, &old);
  return old;
}

std::intptr_t GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = FindWindowObject(hwnd);
  std::intptr_t v = 0;
  if (w) ReadExtra(w, index, &v);
  return v;
}

std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value) {
  Window* w = FindWindowObject(hwnd);
  std::intptr_t old = 0;
  if (w) WriteExtra(w, index, value, &old);
  return old;
}

WNDPROC GetWindowProc(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w ? w->proc : nullptr;
}

// Returns the previous procedure, which the caller needs for CallWindowProc and to put it back
// later.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

HWND GetParent(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = FindWindowObject(child);
  Window* p = FindWindowObject(newParent);
  if (!w || (newParent && !p)) return 0;
  HWND old = w->parent;
  // Must come before the parent changes, or the window would be searched for in the wrong list. It
  // also loses focus and activation if it had them.
  Unlink(w);
  w->parent = newParent;
  if (p) p->children.push_back(child);
  else State().topLevel.insert(State().topLevel.begin(), child);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  Window* p = FindWindowObject(w->parent);
  // Windows without a parent are siblings of each other in the top-level list.
  const std::vector<HWND>& sib = p ? p->children : State().topLevel;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  if (it == sib.end() || sib.empty()) return 0;
  switch (relation) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return (it + 1) == sib.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? 0 : *(it - 1);
  }
  return 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = FindWindowObject(dialog);
  if (!w) return 0;
  for (HWND c : w->children)
    if (Window* cw = FindWindowObject(c); cw && cw->id == id) return c;
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w ? w->id : 0;
}

HTASK GetWindowTask(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w ? w->task : 0;
}

// The desktop is a window of its own: the screen.
HWND GetDesktopWindow() { return kDesktopWindow; }

// Climbs from hwnd through its parents, so grandchildren count but the window itself does not.
// Ownership is not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  for (Window* w = FindWindowObject(hwnd); w && w->parent; w = FindWindowObject(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  // Goes through a message, so that a window procedure can keep or change the text in its own way.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // Leaves an empty string if nobody fills the buffer, for example when the handle is unknown.
  buf[0] = '\0';
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  // The callback may create or destroy windows, so a copy of the list is walked and handles that
  // have gone are skipped. A zero result from it ends the walk.
  for (HWND h : std::vector<HWND>(State().topLevel))
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : std::vector<HWND>(State().topLevel))
    if (Window* w = FindWindowObject(h); w && w->task == task && !proc(h, lParam)) return FALSE;
  return TRUE;
}

// Visits each child before that child's own descendants, and a zero result from the callback ends
// the walk at every level.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = FindWindowObject(parent);
  if (!w) return FALSE;
  for (HWND c : std::vector<HWND>(w->children)) {
    if (!IsWindow(c)) continue;
    if (!proc(c, lParam)) return FALSE;
    if (!EnumChildWindows(c, proc, lParam)) return FALSE;
  }
  return TRUE;
}

// A null class or title matches anything. Class names ignore case, but the title must match
// exactly, and windows being destroyed are passed over.
HWND FindWindow(LPCSTR className, LPCSTR title) {
  for (HWND h : State().topLevel) {
    Window* w = FindWindowObject(h);
    if (!w || w->destroying) continue;
    if (className && !EqualNoCase(w->cls->name, className)) continue;
    if (title && w->title != title) continue;
    return h;
  }
  return 0;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return FALSE;
  // Names are stored in upper case; GetProp and RemoveProp convert theirs in the same way, or they
  // would miss the entry.
  w->props[UpperCase(name)] = data;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return 0;
  auto it = w->props.find(UpperCase(name));
  return it == w->props.end() ? 0 : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return 0;
  auto it = w->props.find(UpperCase(name));
  if (it == w->props.end()) return 0;
  HANDLE v = it->second;
  w->props.erase(it);
  return v;
}

// --- Window state: kept here, shown on screen by the display layer. -------------

namespace telva {

// Limits the size first, because the highest allowed position depends on it: x may reach only
// kMaxWindowPosition - width, which keeps the right edge within range. The wide type keeps the
// sums from overflowing.
RECT SaneWindowRect(long long x, long long y, long long width, long long height) {
  width = std::clamp<long long>(width, 0, kMaxWindowExtent);
  height = std::clamp<long long>(height, 0, kMaxWindowExtent);
  // Every edge fits a signed 16-bit number, as a saved placement stores it.
  x = std::clamp<long long>(x, kMinWindowPosition, kMaxWindowPosition - width);
  y = std::clamp<long long>(y, kMinWindowPosition, kMaxWindowPosition - height);
  return RECT{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width), static_cast<int>(y + height)};
}

RECT SaneWindowRect(const RECT& r) {
  // Swapped edges are put in order: left 300, top 200, right 100, bottom 50 becomes x 100, y 50,
  // width 200, height 150.
  long long left = std::min(r.left, r.right), right = std::max(r.left, r.right);
  long long top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
  return SaneWindowRect(left, top, right - left, bottom - top);
}

// Checks the range before narrowing to int, so a huge number cannot wrap into a valid command. A
// value of 12 becomes SW_SHOWNORMAL, 1.
int SaneShowCommand(long long cmdShow) {
  return cmdShow >= SW_HIDE && cmdShow <= SW_RESTORE ? static_cast<int>(cmdShow) : SW_SHOWNORMAL;
}

}  // namespace telva

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  cmdShow = SaneShowCommand(cmdShow);
  BOOL was = w->visible;
  bool show = cmdShow != SW_HIDE;
  // Sent only when visibility really changes, and before the flag is updated, so the handler still
  // sees the old state.
  if (show != w->visible) SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
  if ((w = FindWindowObject(hwnd)) == nullptr) return was;
  w->visible = show;
  if (show) {
    bool keep = cmdShow == SW_SHOW || cmdShow == SW_SHOWNA || cmdShow == SW_SHOWNOACTIVATE;
    // The three keeping commands leave a minimised or maximised window as it is. SW_RESTORE is
    // stored as SW_SHOWNORMAL, so it does not appear as a state.
    if (!keep) w->showState = cmdShow == SW_RESTORE ? SW_SHOWNORMAL : cmdShow;
    else if (w->showState == SW_HIDE) w->showState = SW_SHOWNORMAL;
    // A window shown for the first time gets painted.
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  DisplayShown(w);
  return was;
}

BOOL IsWindowVisible(HWND hwnd) {
  // A window counts as visible only if it and all its ancestors are; a hidden parent hides a child
  // whose own flag is set.
  for (Window* w = FindWindowObject(hwnd); w; w = FindWindowObject(w->parent)) {
    if (!w->visible) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && w->visible &&
         (w->showState == SW_SHOWMINIMIZED || w->showState == SW_MINIMIZE ||
          w->showState == SW_SHOWMINNOACTIVE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && w->visible && w->showState == SW_SHOWMAXIMIZED;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = !w->enabled;
  // Setting the state it already has sends no message and does not trouble the display.
  if (static_cast<bool>(enable) != w->enabled) {
    w->enabled = enable;
    DisplayEnabled(w);
    SendMessage(hwnd, WM_ENABLE, enable, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && w->enabled;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  RECT r = SaneWindowRect(x, y, width, height);
  x = r.left;
  y = r.top;
  width = r.right - r.left;
  height = r.bottom - r.top;
  // Compared before w->rect is overwritten; a move without a change of size asks for no
  // repainting.
  bool sized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
  w->rect = r;
  DisplayGeometry(w);
  if (sized) InvalidateRect(hwnd, nullptr, TRUE);
  // The position is packed as two 16-bit halves, so -5 travels as 0xFFFB and must be read back as
  // a signed number.
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (hwnd == kDesktopWindow && rect) {
    *rect = DesktopRect();
    return TRUE;
  }
  Window* w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  RECT r = w->rect;
  // Stored rectangles are relative to the parent, so each ancestor's origin is added: left 10 in a
  // parent at 100 gives 110. Both edges move together, which keeps the size.
  for (Window* p = FindWindowObject(w->parent); p; p = FindWindowObject(p->parent)) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  *rect = r;
  return TRUE;
}

// The origin is always 0,0, and the size is that of the whole stored rectangle, with nothing taken
// off for a frame.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (hwnd == kDesktopWindow && rect) {
    RECT d = DesktopRect();
    *rect = RECT{0, 0, d.right - d.left, d.bottom - d.top};
    return TRUE;
  }
  Window* w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  SessionState& s = State();
  HWND old = s.focus;
  if (hwnd && !IsWindow(hwnd)) return 0;
  if (old == hwnd) return old;
  // Stored before the messages go out, so GetFocus called by a handler already names the new
  // window. The old window hears first, and each is told the other's handle in wParam.
  s.focus = hwnd;
  if (hwnd) DisplayFocus(hwnd);
  if (old) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus() { return State().focus; }

HWND SetActiveWindow(HWND hwnd) {
  SessionState& s = State();
  HWND old = s.active;
  if (hwnd && !IsWindow(hwnd)) return 0;
  s.active = hwnd;
  if (hwnd) {
    auto& t = s.topLevel;
    auto it = std::find(t.begin(), t.end(), hwnd);
    // Moves the window to the front and keeps the order of the rest: activating C in A, B, C gives
    // C, A, B. A child is not in this list, so nothing moves for it.
    if (it != t.end()) std::rotate(t.begin(), it, it + 1);
    if (Window* w = FindWindowObject(hwnd)) DisplayZOrder(w);
  }
  return old;
}

HWND GetActiveWindow() { return State().active; }
