// Menus: the menu table, templates, system menus, and the menu loop that shows pop-ups and lets a person choose.
#include "platform/user/menu.h"

#include "platform/user/controls/private/controlclasses.h"
#include "platform/user/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/private/sessionstate.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

/*
 * A menu is a list of items in the menu table; a window may have a bar
 * menu and its own copy of the system menu. Choosing runs the menu loop in
 * the task that asked (TrackPopupMenu, or the window's procedure on a menu
 * key):
 *
 *   pop-up window per open level  <-- mouse (captured) and keys of the task
 *        \-- chosen command --> posted WM_COMMAND / WM_SYSCOMMAND to the owner
 *
 * Every other message of the task is dispatched meanwhile, as in a modal loop.
 *
 * A window's bar menu is drawn by a bar window, a child along the top of the
 * window's client area (dialogs made from a template with a menu put their
 * items below it). A press on one of its items opens that item's pop-up
 * under it; F10 and Alt+letter open the bar from the keyboard.
 */

namespace telva {
namespace {

// Stores menus by handle in one table, draws them in pop-up and bar windows, and runs a nested
// message loop while a person chooses. BarLoopAt, SystemMenuLoop and TrackPopupMenu each fill a
// Loop on the stack, open its first level and call Run, which feeds keys and mouse to Key,
// Mnemonic and Mouse. Those open or close levels or record a choice, and the starter posts the
// command after Run returns. The pop-up class must be registered before a level is opened. Windows
// hold handles, not items, so each paint and hit test reads the table afresh.
constexpr const char* kPopupClass = "#32768";
constexpr const char* kBarClass = "#32767";
constexpr int kBarItemPadding = 9;  // pixels left and right of a bar item's text
constexpr int kCheckColumn = 24;   // pixels left of the text
constexpr int kArrowColumn = 22;   // pixels right of it
constexpr int kSeparatorHeight = 7;

// One entry of a menu. MakeItem fills either id or popup and leaves the other 0, so a non-zero
// popup marks an item that opens a further menu.
struct Item {
  UINT flags = 0;
  UINT id = 0;
  std::string text;
  HMENU popup = 0;
};

struct Menu {
  std::vector<Item> items;
  bool bar = false;
};

// The state behind the menu functions. Windows and menus are tied together only by handles here,
// so an entry can outlive its window or menu, and lookups have to check for that.
struct Table {
  std::map<HMENU, Menu> menus;
  std::map<HWND, HMENU> bars;
  std::map<HWND, HMENU> systemMenus;
  std::map<HWND, HWND> barWindows;  // window -> the bar window that draws its menu
  // The handle given out last; NewMenu steps past it before using it, so the first menu gets
  // 0x5001.
  HMENU next = 0x5000;
};

Table& Menus() {
  static Table table;
  return table;
}

// The pointer is good only until that menu is erased from the table; adding other menus does not
// move it, since map nodes stay put.
Menu* Find(HMENU h) {
  auto it = Menus().menus.find(h);
  return it == Menus().menus.end() ? nullptr : &it->second;
}

// Counts upward to the next handle not in use. Values below 0x5000 are skipped, which brings the
// counter back into range after it wraps, and 0 is therefore never handed out.
HMENU NewMenu(bool bar) {
  Table& t = Menus();
  do {
    t.next = static_cast<HMENU>(t.next + 1);
  } while (t.next < 0x5000 || t.menus.count(t.next));
  t.menus[t.next].bar = bar;
  return t.next;
}

// The item a position or a command names; commands are looked for in pop-ups too.
bool Locate(HMENU h, UINT position, UINT flags, HMENU* owner, std::size_t* index) {
  Menu* m = Find(h);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return false;
    *owner = h;
    *index = position;
    return true;
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& item = m->items[i];
    // Pop-up items and separators have no command to match, so they can be reached by position
    // only.
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == position) {
      *owner = h;
      *index = i;
      return true;
    }
  }
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].popup && Locate(m->items[i].popup, position, flags, owner, index)) return true;
  return false;
}

Item MakeItem(UINT flags, UINT item, LPCSTR text) {
  Item it;
  // These bits say what the caller wants done or how to find the item; they are not part of the
  // item's state and must not be stored.
  it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  // With MF_POPUP the item argument carries a menu handle instead of a command id.
  if (flags & MF_POPUP) it.popup = static_cast<HMENU>(item);
  else it.id = item;
  if (!(flags & MF_SEPARATOR) && text) it.text = text;
  return it;
}

// Turns a template into menus, depth first: a sub-menu must be in the table before AppendMenu will
// accept its handle. The root has depth 0, and an entry met at depth 8 becomes a plain item even
// if it has a pop-up, which bounds the recursion.
HMENU Build(std::span<const MENUITEMTEMPLATE> items, bool bar, int depth) {
  HMENU h = NewMenu(bar);
  for (const MENUITEMTEMPLATE& t : items) {
    if ((t.flags & MF_POPUP) && depth < 8) {
      HMENU sub = Build(t.popup, false, depth + 1);
      AppendMenu(h, t.flags | MF_POPUP, sub, t.text);
    } else {
      AppendMenu(h, t.flags & ~MF_POPUP, t.id, t.text);
    }
  }
  return h;
}

// Climbs parents while the window has WS_CHILD. The result is 0 if the handle was 0 or the chain
// of parents runs out.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// --- The pop-up window -------------------------------------------------------------------------

HFONT MenuFont() {
  static HFONT font = 0;
  // The font is shared by all measuring and painting here and is made again if its GDI object has
  // gone. Callers select it but must not delete it.
  if (!font || !IsGDIObject(font)) {
    LOGFONT lf;
    // A negative height asks for the character height, not the cell height.
    lf.lfHeight = -12;
    lf.lfWeight = 400;
    font = CreateFontIndirect(&lf);
  }
  return font;
}

// What a pop-up window shows: its menu and the index of the highlighted item, -1 for none.
// OpenLevel sets the menu after the window exists, so until then Find gives no menu and nothing
// but the background is painted.
struct Popup {
  HMENU menu = 0;
  int hot = -1;
};

// Pop-up state by window, made and dropped by PopupProc. Run also uses it to tell whether the
// captured window is a pop-up.
ControlTable<Popup> g_popups;

// The height of one row, used by MenuSize and RectOf alike so that the window's size and its rows
// agree. A text height of 15 gives a row of 24.
int ItemHeight(const Item& item) {
  if (item.flags & MF_SEPARATOR) return kSeparatorHeight;
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, MenuFont());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  return tm.tmHeight + 9;
}

// Measures the window a menu needs. The starting height of 4 is a margin of 2 above and below the
// rows, which matches RectOf starting at 2. An unknown menu gets the smallest size.
SIZE MenuSize(HMENU h) {
  Menu* m = Find(h);
  SIZE s{kCheckColumn + kArrowColumn + 40, 4};
  if (!m) return s;
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, MenuFont());
  int label = 0, keys = 0;
  for (const Item& item : m->items) {
    s.cy += ItemHeight(item);
    // Measured without the mnemonic mark, which takes no room when drawn.
    std::string text = TextWithoutMnemonic(item.text);
    std::size_t tab = text.find('\t');
    SIZE a, b{0, 0};
    // The part before a tab is the label and the part after it the key text. Each has its own
    // widest value, because they come from different items.
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(tab == std::string::npos ? text.size() : tab), &a);
    if (tab != std::string::npos) GetTextExtentPoint(dc, text.c_str() + tab + 1, -1, &b);
    label = std::max<int>(label, a.cx);
    keys = std::max<int>(keys, b.cx);
  }
  DeleteDC(dc);
  // For a label of 80 and key text of 40 this is 24 + 80 + (40 + 24) + 22 + 14 = 204; without key
  // text its gap of 24 goes too.
  s.cx = std::max<int>(s.cx, kCheckColumn + label + (keys ? keys + 24 : 0) + kArrowColumn + 14);
  return s;
}

// Adds up the heights of the rows above. With rows of 24, 7 and 24, item 2 spans 33 to 57. An
// index or menu that is not there gives an empty rectangle.
RECT RectOf(HMENU h, int index, int width) {
  Menu* m = Find(h);
  int y = 2;
  for (int i = 0; m && i < static_cast<int>(m->items.size()); ++i) {
    int height = ItemHeight(m->items[i]);
    if (i == index) return RECT{2, y, width - 2, y + height};
    y += height;
  }
  return RECT{};
}

// The item under a client point, or -1 over the margin, a separator or a window that is no pop-up,
// so callers can treat the result as something to highlight.
int ItemAt(HWND popup, POINT p) {
  Popup* pw = g_popups.Find(popup);
  Menu* m = pw ? Find(pw->menu) : nullptr;
  if (!m) return -1;
  RECT client;
  GetClientRect(popup, &client);
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    RECT r = RectOf(pw->menu, i, client.right);
    if (PtInRect(&r, p)) return (m->items[i].flags & MF_SEPARATOR) ? -1 : i;
  }
  return -1;
}

void PaintPopup(HWND hwnd, HDC dc) {
  Popup* pw = g_popups.Find(hwnd);
  Menu* m = pw ? Find(pw->menu) : nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  // The whole client area is filled on each paint, which is why PopupProc can answer WM_ERASEBKGND
  // without erasing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HBRUSH frame = CreateSolidBrush(RGB(160, 160, 160));
  FrameRect(dc, &client, frame);
  DeleteObject(frame);
  if (!m) return;
  SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    const Item& item = m->items[i];
    RECT r = RectOf(pw->menu, i, client.right);
    if (item.flags & MF_SEPARATOR) {
      RECT line{r.left + 6, (r.top + r.bottom) / 2, r.right - 6, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
    bool hot = i == pw->hot;
    if (hot) {
      // A grayed item can still be highlighted, in pale gray, so the keyboard position stays
      // visible while passing over it.
      HBRUSH hi = CreateSolidBrush(grayed ? RGB(225, 225, 225) : GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &r, hi);
      DeleteObject(hi);
    }
    COLORREF ink = grayed ? GetSysColor(COLOR_GRAYTEXT) : (hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
    SetTextColor(dc, ink);
    if (item.flags & MF_CHECKED) {
      // A tick: two strokes.
      HPEN pen = CreatePen(PS_SOLID, 2, ink);
      HGDIOBJ old = SelectObject(dc, pen);
      int cx = r.left + 9, cy = (r.top + r.bottom) / 2;
      MoveTo(dc, cx - 3, cy);
      LineTo(dc, cx, cy + 3);
      LineTo(dc, cx + 6, cy - 4);
      // The pen has to be out of the device context before it is deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    std::size_t tab = item.text.find('\t');
    // Without a tab, npos as the length takes the whole text. The mnemonic mark stays in, for
    // DrawText to turn into an underline.
    std::string label = item.text.substr(0, tab);
    RECT tr{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    DrawText(dc, label.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER);
    if (tab != std::string::npos) {
      std::string keys = item.text.substr(tab + 1);
      // The key text shares the label's rectangle but is set to the right, and any ampersand in it
      // is drawn as it stands.
      DrawText(dc, keys.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if (item.popup) {
      HBRUSH arrow = CreateSolidBrush(ink);
      int ax = r.right - 12, ay = (r.top + r.bottom) / 2;
      // A triangle pointing right, made of four columns one pixel wide with heights 7, 5, 3 and 1.
      for (int k = 0; k < 4; ++k) {
        RECT a{ax + k, ay - 3 + k, ax + k + 1, ay + 4 - k};
        FillRect(dc, &a, arrow);
      }
      DeleteObject(arrow);
    }
  }
}

// Ties the Popup record to the window's life and paints it. Input is not handled here: Run takes
// mouse and key messages from the queue and does not dispatch them.
LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      g_popups.Make(hwnd);
      return TRUE;
    case WM_NCDESTROY:
      g_popups.Drop(hwnd);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintPopup(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterPopupClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = kPopupClass;
  // A class that somebody registered earlier counts as success. After a failure done stays false,
  // so the next menu tries again.
  done = RegisterClass(&wc) != 0 || GetClassInfo(0, kPopupClass, &wc);
}

// --- The bar window --------------------------------------------------------------------------------

struct Bar {
  int hot = -1;  // the item whose pop-up is open
};

ControlTable<Bar> g_barWindows;

// The bar window of a window, or 0. A bar that was destroyed on its own may still be in the table,
// so the handle is checked before it is returned.
HWND BarWindowOf(HWND hwnd) {
  auto it = Menus().barWindows.find(hwnd);
  return it == Menus().barWindows.end() || !IsWindow(it->second) ? 0 : it->second;
}

int BarHeight() {
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, MenuFont());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  return tm.tmHeight + 8;
}

// The items' rectangles in the bar window, left to right.
std::vector<RECT> BarItemRects(HWND bar) {
  std::vector<RECT> rects;
  Menu* m = Find(GetMenu(GetParent(bar)));
  if (!m) return rects;
  RECT client;
  GetClientRect(bar, &client);
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, MenuFont());
  int x = 2;
  for (const Item& item : m->items) {
    std::string text = TextWithoutMnemonic(item.text);
    SIZE size{0, 0};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // Text widths of 30 and 40 give items at 2..50 and 50..108, since each has 9 pixels of padding
    // on both sides.
    int width = (item.flags & MF_SEPARATOR) ? kBarItemPadding : size.cx + 2 * kBarItemPadding;
    // The bottom two pixels stay free, the last of them for the line PaintBar draws.
    rects.push_back(RECT{x, 1, x + width, client.bottom - 2});
    x += width;
  }
  DeleteDC(dc);
  return rects;
}

// Returns -1 over separators and empty space. An index of 0 or more also proves that the menu
// exists, which BarProc counts on.
int BarItemAt(HWND bar, POINT client) {
  std::vector<RECT> rects = BarItemRects(bar);
  Menu* m = Find(GetMenu(GetParent(bar)));
  for (int i = 0; m && i < static_cast<int>(rects.size()); ++i)
    if (PtInRect(&rects[static_cast<std::size_t>(i)], client))
      return (m->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR) ? -1 : i;
  return -1;
}

// The bar spans its window's width, whatever the window's size is now.
void FitBar(HWND bar) {
  RECT parent, own;
  GetClientRect(GetParent(bar), &parent);
  GetClientRect(bar, &own);
  // Moves only when something differs: this runs from WM_PAINT, and the move asks for a repaint,
  // so moving each time would never settle.
  if (own.right != parent.right || own.bottom != BarHeight()) MoveWindow(bar, 0, 0, parent.right, BarHeight(), TRUE);
}

// Marks the item whose pop-up is open, -1 for none. It does nothing for a window without a bar or
// when the mark is already there, which saves a repaint.
void SetBarHot(HWND window, int index) {
  HWND bar = BarWindowOf(window);
  Bar* b = bar ? g_barWindows.Find(bar) : nullptr;
  if (!b || b->hot == index) return;
  b->hot = index;
  InvalidateRect(bar, nullptr, TRUE);
}

void PaintBar(HWND hwnd, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  RECT line{0, client.bottom - 1, client.right, client.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
  Menu* m = Find(GetMenu(GetParent(hwnd)));
  Bar* b = g_barWindows.Find(hwnd);
  if (!m) return;
  SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  std::vector<RECT> rects = BarItemRects(hwnd);
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    const Item& item = m->items[static_cast<std::size_t>(i)];
    if (item.flags & MF_SEPARATOR) continue;
    RECT r = rects[static_cast<std::size_t>(i)];
    bool grayed = item.flags & (MF_GRAYED | MF_DISABLED);
    bool hot = b && b->hot == i;
    if (hot) {
      HBRUSH hi = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &r, hi);
      DeleteObject(hi);
    }
    SetTextColor(dc, grayed ? GetSysColor(COLOR_GRAYTEXT) : (hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT)));
    DrawText(dc, item.text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

void BarLoopAt(HWND hwnd, int start);

LRESULT CALLBACK BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      g_barWindows.Make(hwnd);
      return TRUE;
    case WM_NCDESTROY:
      g_barWindows.Drop(hwnd);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // Fitted before BeginPaint so that the painting sees the new width; this is how the bar
      // follows its window being resized.
      FitBar(hwnd);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintBar(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The halves of lParam are signed, so they are widened through INT16 to keep negative
      // coordinates negative.
      POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
      int index = BarItemAt(hwnd, p);
      if (index < 0) return 0;
      HWND window = GetParent(hwnd);
      Menu* m = Find(GetMenu(window));
      const Item& item = m->items[static_cast<std::size_t>(index)];
      if (item.flags & (MF_GRAYED | MF_DISABLED)) return 0;
      if (!item.popup) {
        PostMessage(window, WM_COMMAND, item.id, 0);  // a command on the bar itself
        return 0;
      }
      // Returns only when the menu has closed, as the menu loop runs inside this message.
      BarLoopAt(window, index);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterBarClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = BarProc;
  wc.lpszClassName = kBarClass;
  done = RegisterClass(&wc) != 0 || GetClassInfo(0, kBarClass, &wc);
}

// Makes, keeps or removes the bar window of a window as its menu comes and goes.
void UpdateBarWindow(HWND hwnd) {
  HWND bar = BarWindowOf(hwnd);
  if (!GetMenu(hwnd)) {
    // The entry goes first, so nothing that runs during DestroyWindow can find the bar through the
    // table.
    Menus().barWindows.erase(hwnd);
    if (bar) DestroyWindow(bar);
    return;
  }
  if (!bar) {
    RegisterBarClass();
    RECT client;
    GetClientRect(hwnd, &client);
    bar = CreateWindow(kBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, BarHeight(), hwnd, 0, 0, nullptr);
    if (!bar) return;
    Menus().barWindows[hwnd] = bar;
  }
  // An existing bar is kept and only repainted, since it looks up its items each time.
  InvalidateRect(bar, nullptr, TRUE);
}

// --- The menu loop ---------------------------------------------------------------------------------

struct Level {
  HMENU menu;
  HWND window;
};

// The state of one run of the menu loop, living on the stack of the function that started it. The
// first of levels is the outermost pop-up and the last the one the keyboard works on.
struct Loop {
  HWND owner = 0;
  bool system = false;
  HMENU bar = 0;       // the bar whose pop-ups Left and Right go through
  int barIndex = -1;
  std::vector<Level> levels;
  bool done = false;
  UINT chosen = 0;
  // Kept apart from chosen because 0 may be an item's id; done without this means the menu was
  // dismissed.
  bool haveChoice = false;
};

// Run adds and removes the entries, which point at its callers' locals. The functions that start a
// menu check that this is empty, and OpenMenus reads it.
std::vector<Loop*> g_loops;  // the loops running now, the innermost last

// Moves the highlight of one level and tells the owner with WM_MENUSELECT. An unchanged index does
// nothing, so mouse moves within an item send no messages; -1 clears the highlight without telling
// the owner.
void SetHot(Loop& loop, std::size_t level, int index) {
  Popup* pw = g_popups.Find(loop.levels[level].window);
  if (!pw || pw->hot == index) return;
  pw->hot = index;
  InvalidateRect(loop.levels[level].window, nullptr, TRUE);
  Menu* m = Find(loop.levels[level].menu);
  if (m && index >= 0) {
    const Item& item = m->items[static_cast<std::size_t>(index)];
    // A pop-up item is reported by its menu handle, since it has no command id.
    WPARAM id = item.popup ? item.popup : item.id;
    SendMessage(loop.owner, WM_MENUSELECT, id,
                MAKELPARAM(static_cast<WORD>(item.flags | (loop.system ? 0x2000 : 0)), loop.levels[level].menu));
  }
}

int HotOf(const Loop& loop, std::size_t level) {
  Popup* pw = g_popups.Find(loop.levels[level].window);
  return pw ? pw->hot : -1;
}

// Closes the deepest levels first until only the given number is left; 0 closes all of them.
void CloseLevelsFrom(Loop& loop, std::size_t level) {
  while (loop.levels.size() > level) {
    HWND w = loop.levels.back().window;
    // Taken off the list before the window is destroyed, so levels never names a dead window in
    // the meantime.
    loop.levels.pop_back();
    DestroyWindow(w);
  }
  // The outermost pop-up holds the capture whatever is open, and Mouse works out the level from
  // the screen point.
  if (!loop.levels.empty()) SetCapture(loop.levels.front().window);
}

// Shows a menu as a new deepest level. If the window cannot be made, nothing is added to levels,
// so callers check its size before they use the new level.
void OpenLevel(Loop& loop, HMENU menu, int x, int y, int index) {
  // Sent before measuring, so the owner can still change the items and the window will fit them.
  SendMessage(loop.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(static_cast<WORD>(std::max(index, 0)), loop.system));
  SIZE s = MenuSize(menu);
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  // Keeps the pop-up on the desktop: with a desktop 0..640 wide and a pop-up of 200, x 500 becomes
  // 440. The inner max keeps clamp's upper bound from falling below its lower one when the pop-up
  // is wider than the desktop, which then starts at the left edge.
  x = std::clamp(x, desk.left, std::max(desk.left, static_cast<int>(desk.right - s.cx)));
  y = std::clamp(y, desk.top, std::max(desk.top, static_cast<int>(desk.bottom - s.cy)));
  HWND w = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, x, y, s.cx, s.cy, TopLevelOf(loop.owner), 0, 0,
                          nullptr);
  if (!w) return;
  // Set before ShowWindow, so the first paint already finds its items.
  if (Popup* pw = g_popups.Find(w)) pw->menu = menu;
  // The keys stay with the window the menu belongs to.
  DisplayWithoutActivating(w);
  loop.levels.push_back(Level{menu, w});
  ShowWindow(w, SW_SHOWNA);
  SetCapture(loop.levels.front().window);
}

// Opens the pop-up of the hot item of a level, beside it.
void OpenSub(Loop& loop, std::size_t level, bool selectFirst) {
  int hot = HotOf(loop, level);
  Menu* m = Find(loop.levels[level].menu);
  if (!m || hot < 0 || !m->items[static_cast<std::size_t>(hot)].popup) return;
  const Item& item = m->items[static_cast<std::size_t>(hot)];
  if (item.flags & (MF_GRAYED | MF_DISABLED)) return;
  // A sub-menu of another item may be open at this depth and has to go first.
  CloseLevelsFrom(loop, level + 1);
  RECT wr, client;
  GetWindowRect(loop.levels[level].window, &wr);
  GetClientRect(loop.levels[level].window, &client);
  RECT ir = RectOf(loop.levels[level].menu, hot, client.right);
  // Overlaps the parent by 3 pixels. Going up by 2 cancels the new pop-up's top margin: with the
  // parent at 100 and its item at 26, the window starts at 124 and its first row at 126, level
  // with the item.
  OpenLevel(loop, item.popup, wr.right - 3, wr.top + ir.top - 2, hot);
  // Wanted for a deliberate choice, by key or click, but not when the mouse merely passes. The
  // size test makes sure that the sub-menu did open.
  if (selectFirst && loop.levels.size() > level + 1) {
    Menu* sub = Find(item.popup);
    for (int i = 0; sub && i < static_cast<int>(sub->items.size()); ++i)
      if (!(sub->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) {
        SetHot(loop, level + 1, i);
        break;
      }
  }
}

// Acts on an item as if it were picked. A pop-up item opens instead of ending the loop, and grayed
// items leave the menu open. A command is only recorded; the function that started the loop posts
// it.
void Choose(Loop& loop, std::size_t level, int index) {
  Menu* m = Find(loop.levels[level].menu);
  if (!m || index < 0) return;
  const Item& item = m->items[static_cast<std::size_t>(index)];
  if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) return;
  if (item.popup) {
    SetHot(loop, level, index);
    OpenSub(loop, level, true);
    return;
  }
  loop.chosen = item.id;
  loop.haveChoice = true;
  loop.done = true;
}

void OpenBarPopup(Loop& loop, int index);

// Highlights the next item up or down that is no separator, wrapping round.
void MoveHot(Loop& loop, int delta) {
  // There must be an open level, or this would wrap below zero. Run guarantees it for keys, and
  // SystemMenuLoop checks before calling.
  std::size_t level = loop.levels.size() - 1;
  Menu* m = Find(loop.levels[level].menu);
  if (!m || m->items.empty()) return;
  int n = static_cast<int>(m->items.size());
  int at = HotOf(loop, level);
  for (int k = 1; k <= n; ++k) {
    // With nothing highlighted, down starts at the first item and up at the last. Adding n * 4
    // keeps the left side of % from going negative: for n = 3, at = 0 and delta = -1 it is 11 % 3
    // = 2, the last item.
    int i = ((at < 0 ? (delta > 0 ? -1 : n) : at) + delta * k + n * 4) % n;
    if (!(m->items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) {
      SetHot(loop, level, i);
      return;
    }
  }
}

// Handles one key for the deepest level. Left and Escape close a sub-menu if there is one; at the
// outermost level Left goes to the bar's previous pop-up and Escape ends the loop.
void Key(Loop& loop, WPARAM vk) {
  std::size_t level = loop.levels.size() - 1;
  switch (vk) {
    case VK_UP: MoveHot(loop, -1); break;
    case VK_DOWN: MoveHot(loop, 1); break;
    case VK_RIGHT: {
      int hot = HotOf(loop, level);
      Menu* m = Find(loop.levels[level].menu);
      if (m && hot >= 0 && m->items[static_cast<std::size_t>(hot)].popup) OpenSub(loop, level, true);
      else if (loop.bar) OpenBarPopup(loop, loop.barIndex + 1);
      break;
    }
    case VK_LEFT:
      if (level > 0) CloseLevelsFrom(loop, level);
      else if (loop.bar) OpenBarPopup(loop, loop.barIndex - 1);
      break;
    case VK_RETURN: Choose(loop, level, HotOf(loop, level)); break;
    case VK_ESCAPE:
      if (level > 0) CloseLevelsFrom(loop, level);
      else loop.done = true;
      break;
    case VK_MENU:
    case VK_F1 + 9:  // F10
      loop.done = true;
      break;
  }
}

// Picks the first item of the deepest level whose mnemonic is this character, ignoring case. A
// grayed match is highlighted but not chosen, and the search stops there.
void Mnemonic(Loop& loop, char32_t c) {
  std::size_t level = loop.levels.size() - 1;
  Menu* m = Find(loop.levels[level].menu);
  if (!m) return;
  char32_t upper = UpperChar(c);
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    if (MnemonicOf(m->items[static_cast<std::size_t>(i)].text) != upper) continue;
    SetHot(loop, level, i);
    Choose(loop, level, i);
    return;
  }
}

// The mouse at a screen point: the deepest level under it, or -1.
int LevelAt(const Loop& loop, POINT screen) {
  // A sub-menu overlaps its parent by a few pixels, so the deeper one is asked first.
  for (int l = static_cast<int>(loop.levels.size()) - 1; l >= 0; --l) {
    RECT r;
    GetWindowRect(loop.levels[static_cast<std::size_t>(l)].window, &r);
    if (PtInRect(&r, screen)) return l;
  }
  return -1;
}

// Handles one mouse message. With the capture set, points may lie outside the window that got
// them, so everything is compared in screen coordinates and made local again for the window that
// was hit.
void Mouse(Loop& loop, const MSG& msg) {
  POINT p{static_cast<INT16>(LOWORD(msg.lParam)), static_cast<INT16>(HIWORD(msg.lParam))};
  ClientToScreen(msg.hwnd, &p);
  int level = LevelAt(loop, p);
  bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
  bool up = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP;
  // The bar counts only where no pop-up covers it and only for a loop started from the bar.
  if (HWND bar = loop.bar && level < 0 ? BarWindowOf(loop.owner) : 0) {
    // Over the bar: moving to another item opens its pop-up, a press on the open one closes it.
    RECT r;
    GetWindowRect(bar, &r);
    if (PtInRect(&r, p)) {
      POINT local = p;
      ScreenToClient(bar, &local);
      int index = BarItemAt(bar, local);
      if (index >= 0 && index != loop.barIndex && (msg.message == WM_MOUSEMOVE || down)) OpenBarPopup(loop, index);
      else if (down && index == loop.barIndex) loop.done = true;
      // A release over the bar ends here without effect, so the press that opened a pop-up can be
      // let go and the menu stays open.
      return;
    }
  }
  if (level < 0) {
    if (down) loop.done = true;  // a press outside every pop-up: nothing chosen
    return;
  }
  auto l = static_cast<std::size_t>(level);
  POINT local = p;
  ScreenToClient(loop.levels[l].window, &local);
  int index = ItemAt(loop.levels[l].window, local);
  if (msg.message == WM_MOUSEMOVE) {
    SetHot(loop, l, index);
    Menu* m = Find(loop.levels[l].menu);
    // Over a pop-up item the sub-menu opens without a highlight; over anything else, separators
    // and margins included, the deeper levels close.
    if (index >= 0 && m && m->items[static_cast<std::size_t>(index)].popup) OpenSub(loop, l, false);
    else if (loop.levels.size() > l + 1) CloseLevelsFrom(loop, l + 1);
    return;
  }
  // Choosing happens on release, so both a click and a press dragged from the bar onto an item
  // work.
  if (up && index >= 0) Choose(loop, l, index);
}

// The mouse and keyboard messages that belong to the menu while it is open. Key releases are in
// the range too and have no handler in Run, so they are swallowed.
bool OwnsMenuMessage(const MSG& msg) {
  return (msg.message >= WM_MOUSEMOVE && msg.message <= WM_RBUTTONDBLCLK) ||
         (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR);
}

// Takes messages until something is chosen, the menu is dismissed or the owner is gone. It also
// runs when no level could be opened: the loop is skipped, but the clean-up and the closing
// message to the owner still happen.
void Run(Loop& loop) {
  g_loops.push_back(&loop);
  MSG msg;
  while (!loop.done && !loop.levels.empty() && IsWindow(loop.owner)) {
    if (!GetMessage(&msg, 0, 0, 0)) {
      // WM_QUIT was taken from the queue here, so it is posted again for the loop outside to see.
      PostQuitMessage(static_cast<int>(msg.wParam));  // the task's own loop ends with it
      break;
    }
    if (!OwnsMenuMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) Key(loop, msg.wParam);
    else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) Mnemonic(loop, static_cast<char32_t>(msg.wParam));
    else if (msg.message >= WM_MOUSEMOVE) Mouse(loop, msg);
  }
  CloseLevelsFrom(loop, 0);
  // Only a capture still held by a pop-up is given up; one that another window took in the
  // meantime is left alone.
  if (GetCapture() && g_popups.Find(GetCapture())) ReleaseCapture();
  if (loop.bar && IsWindow(loop.owner)) SetBarHot(loop.owner, -1);
  g_loops.pop_back();
  // The pair of 0xFFFF and no menu tells the owner that the menu has closed.
  if (IsWindow(loop.owner)) SendMessage(loop.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
}

// The bar's pop-ups one at a time, at the window's top-left corner.
void OpenBarPopup(Loop& loop, int index) {
  Menu* bar = Find(loop.bar);
  if (!bar || bar->items.empty()) return;
  int n = static_cast<int>(bar->items.size());
  for (int k = 0; k < n; ++k) {
    // Any index wraps, and the search goes on in the direction of travel. With three items, Left
    // from item 0 asks for -1, giving 11 % 3 = 2; Right from item 2 asks for 3, giving 0.
    int i = (index + (index < loop.barIndex ? -k : k) + n * 4) % n;
    const Item& item = bar->items[static_cast<std::size_t>(i)];
    // Bar items that are plain commands, separators or grayed have nothing to open and are passed
    // over.
    if (!item.popup || (item.flags & (MF_GRAYED | MF_DISABLED))) continue;
    CloseLevelsFrom(loop, 0);
    loop.barIndex = i;
    POINT at{0, 0};
    if (HWND barWindow = BarWindowOf(loop.owner)) {
      std::vector<RECT> rects = BarItemRects(barWindow);
      RECT bar;
      GetClientRect(barWindow, &bar);
      // The pop-up hangs from the bar's lower edge, in line with the left side of its item.
      at = POINT{rects.at(static_cast<std::size_t>(i)).left, bar.bottom};
      ClientToScreen(barWindow, &at);
      SetBarHot(loop.owner, i);
    } else {
      // Without a bar window the pop-up opens at the owner's client origin.
      ClientToScreen(loop.owner, &at);
    }
    OpenLevel(loop, item.popup, at.x, at.y, i);
    if (!loop.levels.empty()) {
      Menu* m = Find(item.popup);
      for (int j = 0; m && j < static_cast<int>(m->items.size()); ++j)
        if (!(m->items[static_cast<std::size_t>(j)].flags & MF_SEPARATOR)) {
          SetHot(loop, 0, j);
          break;
        }
    }
    return;
  }
}

// Builds a window's own system menu from its style. Minimise and maximise are left out if the
// window lacks the boxes for them.
HMENU MakeSystemMenu(HWND hwnd) {
  HMENU m = CreatePopupMenu();
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  if (style & WS_MINIMIZEBOX) AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  if (style & WS_MAXIMIZEBOX) AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return m;
}

void SystemMenuLoop(HWND hwnd) {
  RegisterPopupClass();
  HMENU m = GetSystemMenu(hwnd, FALSE);
  bool iconic = IsIconic(hwnd), zoomed = IsZoomed(hwnd);
  // Brought up to date on each opening and before WM_INITMENU, so the owner has the last word. For
  // an item the menu lacks, EnableMenuItem merely returns -1.
  EnableMenuItem(m, SC_RESTORE, (iconic || zoomed) ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(m, SC_MINIMIZE, iconic ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(m, SC_MAXIMIZE, zoomed ? MF_GRAYED : MF_ENABLED);
  Loop loop;
  loop.owner = hwnd;
  loop.system = true;
  SendMessage(hwnd, WM_INITMENU, m, 0);
  POINT at{0, 0};
  ClientToScreen(hwnd, &at);
  OpenLevel(loop, m, at.x, at.y, 0);
  if (!loop.levels.empty()) MoveHot(loop, 1);
  Run(loop);
  // Handling messages in Run may have destroyed the window, so it is checked again before posting.
  if (loop.haveChoice && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, loop.chosen, 0);
}

// Runs the bar menu starting from one item. It refuses while another menu loop is running.
void BarLoopAt(HWND hwnd, int start) {
  HMENU bar = GetMenu(hwnd);
  if (!Find(bar) || !g_loops.empty()) return;
  RegisterPopupClass();
  Loop loop;
  loop.owner = hwnd;
  loop.bar = bar;
  SendMessage(hwnd, WM_INITMENU, bar, 0);
  // Set to the same value that is passed on, so OpenBarPopup searches to the right if this item
  // has no usable pop-up.
  loop.barIndex = start;
  OpenBarPopup(loop, start);
  Run(loop);
  if (loop.haveChoice && IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, loop.chosen, 0);
}

// Opens the bar from the keyboard. A mnemonic of 0 starts at the first item; one that matches
// nothing does nothing, and a command on the bar is posted without opening a loop.
void BarLoop(HWND hwnd, char32_t mnemonic) {
  HMENU bar = GetMenu(hwnd);
  Menu* m = Find(bar);
  if (!m || m->items.empty()) return;
  int start = 0;
  if (mnemonic) {
    char32_t upper = UpperChar(mnemonic);
    start = -1;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i)
      if (MnemonicOf(m->items[static_cast<std::size_t>(i)].text) == upper) start = i;
    if (start < 0) return;
    const Item& item = m->items[static_cast<std::size_t>(start)];
    if (!item.popup) {
      // A command on the bar itself.
      if (!(item.flags & (MF_GRAYED | MF_DISABLED))) PostMessage(hwnd, WM_COMMAND, item.id, 0);
      return;
    }
  }
  BarLoopAt(hwnd, start);
}

// Frees what a dying window owns: its bar menu and its system menu, with all their pop-ups.
void DropWindowMenus(HWND hwnd) {
  Table& t = Menus();
  t.barWindows.erase(hwnd);
  for (auto* map : {&t.bars, &t.systemMenus}) {
    auto it = map->find(hwnd);
    if (it == map->end()) continue;
    HMENU m = it->second;
    // Erased before DestroyMenu so the map never holds the handle of a destroyed menu.
    map->erase(it);
    DestroyMenu(m);
  }
}

}  // namespace

// The menu part of default window handling. Keys arriving at a child go to its top-level window as
// WM_SYSCOMMAND, so menus open there; the second pass through here carries the command out.
LRESULT DefMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND top = TopLevelOf(hwnd);
  switch (message) {
    case WM_NCDESTROY:
      DropWindowMenus(hwnd);
      return 0;
    case WM_SYSCHAR:
      if (top) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F1 + 3 && top) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4
      if (wParam == VK_F1 + 9 && top && GetMenu(top)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);  // F10
      return 0;
    case WM_SYSCOMMAND:
      if (!g_loops.empty()) return 0;  // one menu at a time
      // The low four bits are not part of the command and are masked off before comparing.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_KEYMENU:
          // Alt+Space opens the system menu; any other character is looked up in the bar, and 0,
          // sent for F10, opens the bar's first pop-up.
          if (lParam == ' ') SystemMenuLoop(hwnd);
          else BarLoop(hwnd, static_cast<char32_t>(lParam));
          return 0;
      }
      return 0;
  }
  return 0;
}

// The rectangle is in the pop-up's client coordinates. On false it is left untouched.
bool MenuItemRect(HWND popup, int position, RECT* rect) {
  Popup* pw = g_popups.Find(popup);
  Menu* m = pw ? Find(pw->menu) : nullptr;
  if (!m || position < 0 || position >= static_cast<int>(m->items.size()) || !rect) return false;
  RECT client;
  GetClientRect(popup, &client);
  *rect = RectOf(pw->menu, position, client.right);
  return true;
}

// Measures the bar window as it is now, and gives 0 for a window without one.
int MenuBarHeight(HWND hwnd) {
  HWND bar = BarWindowOf(hwnd);
  if (!bar) return 0;
  RECT r;
  GetWindowRect(bar, &r);
  return r.bottom - r.top;
}

HWND MenuBarWindow(HWND hwnd) { return BarWindowOf(hwnd); }

// The rectangle is in the bar window's client coordinates, not the owner's or the screen's.
bool MenuBarItemRect(HWND hwnd, int position, RECT* rect) {
  HWND bar = BarWindowOf(hwnd);
  if (!bar || !rect || position < 0) return false;
  std::vector<RECT> rects = BarItemRects(bar);
  if (position >= static_cast<int>(rects.size())) return false;
  *rect = rects[static_cast<std::size_t>(position)];
  return true;
}

// Lists the open pop-up windows, the outermost first within a loop.
std::vector<HWND> OpenMenus() {
  std::vector<HWND> open;
  for (Loop* loop : g_loops)
    for (const Level& l : loop->levels) open.push_back(l.window);
  return open;
}

}  // namespace telva

using namespace telva;

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

// Destroys a menu with all the menus below it. The sub-menu handles are copied out because erasing
// the entry frees its items. As the entry goes before the recursion, a menu reached twice is
// simply not found the second time.
BOOL DestroyMenu(HMENU menu) {
  Menu* m = Find(menu);
  if (!m) return FALSE;
  std::vector<HMENU> popups;
  for (const Item& item : m->items)
    if (item.popup) popups.push_back(item.popup);
  Menus().menus.erase(menu);
  for (HMENU p : popups) DestroyMenu(p);
  return TRUE;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  HRSRC res = FindResource(instance, name, RT_MENU);
  const auto* data = res ? static_cast<const MENUITEMTEMPLATE*>(LockResource(LoadResource(instance, res))) : nullptr;
  DWORD size = res ? SizeofResource(instance, res) : 0;
  // The resource is read as an array of templates, so its size must be a whole number of them;
  // otherwise no menu is built.
  if (!data || size % sizeof(MENUITEMTEMPLATE) != 0) return 0;
  return Build(std::span<const MENUITEMTEMPLATE>(data, size / sizeof(MENUITEMTEMPLATE)), true, 0);
}

BOOL IsMenu(HMENU menu) { return Find(menu) ? TRUE : FALSE; }

// Adds to the end. A pop-up must name a menu in the table, or nothing is added. A window's bar is
// not repainted here; DrawMenuBar does that.
BOOL AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR text) {
  Menu* m = Find(menu);
  if (!m || ((flags & MF_POPUP) && !Find(static_cast<HMENU>(item)))) return FALSE;
  m->items.push_back(MakeItem(flags, item, text));
  return TRUE;
}

// Inserts before the item found. A command id may be found inside a pop-up, and then the new item
// goes into that pop-up rather than into the menu passed in.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text) {
  Menu* m = Find(menu);
  if (!m || ((flags & MF_POPUP) && !Find(static_cast<HMENU>(item)))) return FALSE;
  HMENU owner = menu;
  std::size_t index = m->items.size();
  // Positions -1 and 0xFFFF ask for the end and skip the search. If the search fails, owner is
  // still the menu passed in.
  if (!((flags & MF_BYPOSITION) && (position == static_cast<UINT>(-1) || position == 0xFFFF)) &&
      !Locate(menu, position, flags, &owner, &index))
    index = m->items.size();  // a place that is not there: the end
  Menu* target = Find(owner);
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(std::min(index, target->items.size())),
                       MakeItem(flags, item, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text) {
  HMENU owner;
  std::size_t index;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  // The item is replaced as a whole, so an earlier check mark or gray state is lost unless flags
  // carries it again.
  Find(owner)->items[index] = MakeItem(flags, item, text);
  return TRUE;
}

// Takes the item out but leaves its sub-menu in the table, so the caller can use that menu again.
// DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner;
  std::size_t index;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  auto& items = Find(owner)->items;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner;
  std::size_t index;
  if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
  // Read before the removal, which frees the item.
  HMENU popup = Find(owner)->items[index].popup;
  // The item is already located, so it is removed by position from the menu that really holds it.
  RemoveMenu(owner, static_cast<UINT>(index), MF_BYPOSITION);
  if (popup) DestroyMenu(popup);
  return TRUE;
}

// The check argument both says how to find the item and holds the new state. Returns the old check
// bit, or -1 if there is no such item.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check) {
  HMENU owner;
  std::size_t index;
  if (!Locate(menu, item, check, &owner, &index)) return static_cast<UINT>(-1);
  Item& it = Find(owner)->items[index];
  UINT old = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  HMENU owner;
  std::size_t index;
  if (!Locate(menu, item, enable, &owner, &index)) return static_cast<UINT>(-1);
  Item& it = Find(owner)->items[index];
  UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared first, so a value with neither of them enables the item.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU owner;
  std::size_t index;
  if (!Locate(menu, item, flags, &owner, &index)) return static_cast<UINT>(-1);
  const Item& it = Find(owner)->items[index];
  UINT state = it.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MF_MENUBREAK |
                           MF_MENUBARBREAK);
  // A pop-up reports its item count above the low byte: three items and no other flags give
  // 0x0310. The cap of 255 keeps the count within eight bits.
  if (it.popup) state |= static_cast<UINT>(std::min(GetMenuItemCount(it.popup), 255)) << 8;
  return state;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags) {
  HMENU owner;
  std::size_t index;
  // Ended before the lookup, so a caller that ignores the result of 0 still reads an empty string.
  if (buf && size > 0) buf[0] = '\0';
  if (!Locate(menu, item, flags, &owner, &index) || !buf || size <= 0) return 0;
  return static_cast<int>(CopyText(buf, static_cast<std::size_t>(size), Find(owner)->items[index].text));
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  const Item& it = m->items[static_cast<std::size_t>(position)];
  // A pop-up has no command id, so it answers -1, just as a bad position does.
  return it.popup ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0;
  return m->items[static_cast<std::size_t>(position)].popup;
}

// Gives 0 once the window is gone, even if its entry is still in the table.
HMENU GetMenu(HWND hwnd) {
  auto it = Menus().bars.find(hwnd);
  return it == Menus().bars.end() || !IsWindow(hwnd) ? 0 : it->second;
}

// Gives a top-level window a bar menu, or removes it with 0. The menu that was set before is not
// destroyed, so it stays with the caller.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) || (menu && !Find(menu))) return FALSE;
  if (menu) Menus().bars[hwnd] = menu;
  else Menus().bars.erase(hwnd);
  UpdateBarWindow(hwnd);
  return TRUE;
}

void DrawMenuBar(HWND hwnd) {
  // Repainting is enough to show changed items, since the bar reads them from the table while it
  // paints.
  if (HWND bar = BarWindowOf(hwnd)) InvalidateRect(bar, nullptr, TRUE);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return 0;
  auto& sys = Menus().systemMenus;
  auto it = sys.find(hwnd);
  // Reverting throws the window's copy away and returns 0; the next plain call builds a fresh one.
  if (revert) {
    if (it != sys.end()) {
      DestroyMenu(it->second);
      sys.erase(it);
    }
    return 0;
  }
  // The program may have destroyed the menu through its handle, and then a new one is made in its
  // place.
  if (it != sys.end() && Find(it->second)) return it->second;
  HMENU m = MakeSystemMenu(hwnd);
  sys[hwnd] = m;
  return m;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // Besides a menu and an owner this needs a current task, whose messages the loop will take, and
  // no other menu loop running.
  if (!Find(menu) || !IsWindow(owner) || !CurrentTask() || !g_loops.empty()) return FALSE;
  RegisterPopupClass();
  SIZE s = MenuSize(menu);
  // For a menu 200 wide at x 300, centring starts it at 200 and right alignment at 100.
  if (flags & TPM_CENTERALIGN) x -= s.cx / 2;
  else if (flags & TPM_RIGHTALIGN) x -= s.cx;
  Loop loop;
  loop.owner = owner;
  SendMessage(owner, WM_INITMENU, menu, 0);
  OpenLevel(loop, menu, x, y, 0);
  Run(loop);
  // Posted rather than sent, so this function returns before the owner handles the command.
  if (loop.haveChoice && IsWindow(owner)) PostMessage(owner, WM_COMMAND, loop.chosen, 0);
  return loop.haveChoice ? TRUE : FALSE;
}
