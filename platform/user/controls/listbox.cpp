// The list box class: sorted and unsorted lists, single, multiple and extended selection, tab stops, owner-drawn items.
#include "platform/user/controls/private/controlwidgets.h"
#include "platform/user/controls/private/scrollbars.h"

#include "platform/user/dialog.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

/*
 * A list box paints itself, items and scroll bars, through its backing
 * image; an owner-drawn one asks its parent to draw each item
 * (WM_DRAWITEM with a device context on the list) and, for its height,
 * WM_MEASUREITEM. Only a person's clicks and keys notify the parent:
 * selections made by messages never do.
 */

namespace telva {
namespace {

// Runs list boxes that keep their own items and draw themselves. ListBoxProc finds the window's
// record in g_lists, and handlers change its items, selection, caret or top item; most then call
// Repaint, which brings the scroll state in line and invalidates the window, so that WM_PAINT
// draws the result. The layout is not stored but worked out anew from the client area, the style
// and the item heights whenever it is needed. Mouse presses go through Press and keys through
// ListBoxKeyDown and ListBoxChar, and these tell the parent of a changed selection.
constexpr int kDefaultCapacity = 32767;
// Shared by the list boxes of the whole process and tested on insertion, so lowering it removes no
// items.
int g_capacity = kDefaultCapacity;

// One entry. In a list with strings, text is what was added and data starts at 0; in a list
// without them, text stays empty and data holds the value passed in.
struct Item {
  std::string text;
  LPARAM data = 0;
  // Used by multiple and extended selection; a single-selection list goes by ListBox::sel instead.
  bool selected = false;
  int height = 0;  // variable owner-drawn items only
};

// The state of one list box. sel, caret, anchor and top are item indexes, so Insert and Delete
// have to adjust them whenever items shift.
struct ListBox {
  // A deque: a full list that drops its first item for each new one stays linear.
  std::deque<Item> items;
  // -1 when nothing is selected.
  int sel = -1;    // single selection
  int caret = 0;   // the item with the focus frame
  int anchor = 0;  // where an extended selection started
  // The first item shown. Handlers may leave it out of range, as UpdateScrollBars brings it back
  // before the list is drawn.
  int top = 0;
  int itemHeight = 0;    // 0: from the font
  std::vector<int> tabs;  // dialog units
  int extent = 0;         // horizontal extent in pixels
  HFONT font = 0;
  int fontHeight = 0;     // the font's item height, 0 until measured
  // While false, changes still update the record and the scroll state, but Repaint does not
  // invalidate the window.
  bool redraw = true;
  bool tracking = false;  // the mouse selects while the button is down
  ScrollPress press;
};

// Records are made at WM_NCCREATE and dropped at WM_NCDESTROY, so Find gives null outside that
// time.
ControlTable<ListBox> g_lists;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool MultiSel(DWORD style) { return style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool OwnerDraw(DWORD style) { return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list without LBS_HASSTRINGS knows its items by their data value alone, which
// changes how Insert, Find and ListBoxGetText read their arguments.
bool HasStrings(DWORD style) { return !OwnerDraw(style) || (style & LBS_HASSTRINGS); }
bool Notifies(HWND hwnd) { return StyleOf(hwnd) & LBS_NOTIFY; }
int Count(const ListBox* l) { return static_cast<int>(l->items.size()); }

// Measured on first use and then kept; ListBoxSetFont sets it back to 0 to have it measured again.
// A font 13 pixels high gives items of 16. The cast lets read-only callers fill the cached value.
int FontItemHeight(const ListBox* l) {
  if (!l->fontHeight) const_cast<ListBox*>(l)->fontHeight = ControlFontMetrics(l->font).tmHeight + 3;
  return l->fontHeight;
}

// An item's own height comes first, then the height set for the list, then the font's. An index
// outside the list, such as -1, gives the general height.
int HeightOf(HWND hwnd, const ListBox* l, int index) {
  if ((StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) && IndexInList(index, Count(l)) && l->items[index].height > 0)
    return l->items[index].height;
  return l->itemHeight > 0 ? l->itemHeight : FontItemHeight(l);
}

int TotalHeight(HWND hwnd, const ListBox* l) {
  // With equal heights a product is enough: 100 items of 16 make 1600. Only a variable list has to
  // add them up one by one.
  if (!(StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE)) return Count(l) * HeightOf(hwnd, l, -1);
  int h = 0;
  for (int i = 0; i < Count(l); ++i) h += HeightOf(hwnd, l, i);
  return h;
}

// Where the parts of the client area lie. The bar rectangles mean something only when the matching
// flag is set.
struct Layout {
  RECT inner;  // where items go
  bool vbar = false, hbar = false;
  RECT vrect, hrect;
};

Layout LayoutOf(HWND hwnd, const ListBox* l) {
  Layout g;
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD style = StyleOf(hwnd);
  if (style & WS_BORDER) InflateRect(&r, -1, -1);
  g.inner = r;
  bool keep = style & LBS_DISABLENOSCROLL;
  // Two passes, because one bar takes room and can make the other needed. Say a bar is 16 thick
  // and the view 100 by 100, with items 90 high in all and an extent of 120: the first pass finds
  // just the horizontal bar, which leaves a height of 84, and the second then finds that 90 does
  // not fit and adds the vertical one.
  for (int pass = 0; pass < 2; ++pass) {
    int height = g.inner.bottom - g.inner.top, width = g.inner.right - g.inner.left;
    // A bar needs its style bit and its shown flag, and then either LBS_DISABLENOSCROLL or
    // contents too large for the view.
    g.vbar = (style & WS_VSCROLL) && ScrollOf(hwnd, SB_VERT).shown && (keep || TotalHeight(hwnd, l) > height);
    g.hbar = (style & WS_HSCROLL) && ScrollOf(hwnd, SB_HORZ).shown && (keep || l->extent > width);
    g.inner = r;
    if (g.vbar) g.inner.right -= kScrollBarThickness;
    if (g.hbar) g.inner.bottom -= kScrollBarThickness;
  }
  // Each bar stops where the other begins, which leaves a corner that Paint fills when both are
  // there.
  g.vrect = RECT{g.inner.right, r.top, r.right, g.inner.bottom};
  g.hrect = RECT{r.left, g.inner.bottom, g.inner.right, r.bottom};
  return g;
}

// How many whole items fit from `top` down.
int VisibleCount(HWND hwnd, const ListBox* l, int top) {
  Layout g = LayoutOf(hwnd, l);
  int room = g.inner.bottom - g.inner.top, n = 0;
  for (int i = top; i < Count(l); ++i) {
    room -= HeightOf(hwnd, l, i);
    // An item that fits only in part is not counted.
    if (room < 0) break;
    ++n;
  }
  // With no item at or below top there is nothing to measure, so the count is estimated from the
  // general height.
  if (top >= Count(l)) n = room / std::max(1, HeightOf(hwnd, l, -1));
  // At least 1, even when a single item is taller than the view, so EnsureVisible can end its
  // loop.
  return std::max(n, 1);
}

// The largest top that still fills the view.
int MaxTop(HWND hwnd, const ListBox* l) {
  Layout g = LayoutOf(hwnd, l);
  int room = g.inner.bottom - g.inner.top;
  // Walks back from the last item while whole items still fit. Ten items of 16 in a view of 50
  // leave room for three, so the answer is 7; a list that fits as a whole gives 0.
  int i = Count(l);
  while (i > 0 && room - HeightOf(hwnd, l, i - 1) >= 0) room -= HeightOf(hwnd, l, --i);
  return std::max(0, i);
}

// Turns the bar's position into pixels, in whatever range the bar has. With an extent of 500, a
// width of 300, a range of 0 to 100 and a position of 50, the offset is 50 * 200 / 100 = 100.
int HorizontalOffset(HWND hwnd, const ListBox* l) {
  Layout g = LayoutOf(hwnd, l);
  int width = g.inner.right - g.inner.left;
  const ScrollInfo& s = ScrollOf(hwnd, SB_HORZ);
  int span = s.max - s.min;
  // Nothing to scroll, or an empty range, gives 0 and keeps the division below from dividing by
  // zero.
  if (l->extent <= width || span <= 0) return 0;
  return (s.pos - s.min) * (l->extent - width) / span;
}

// The vertical bar counts in items, so its position and top are the same number. Top is held to
// the new maximum here, which is what corrects it after a deletion or a larger window. The
// horizontal range is left alone, as a program may have set it.
void UpdateScrollBars(HWND hwnd, ListBox* l) {
  ScrollInfo& v = ScrollOf(hwnd, SB_VERT);
  v.min = 0;
  v.max = MaxTop(hwnd, l);
  v.page = VisibleCount(hwnd, l, l->top);
  l->top = std::clamp(l->top, 0, v.max);
  v.pos = l->top;
}

// The horizontal range follows the extent and the width (a program may set its own afterwards).
void ResetHorizontalRange(HWND hwnd, ListBox* l) {
  Layout g = LayoutOf(hwnd, l);
  int width = g.inner.right - g.inner.left;
  ScrollInfo& h = ScrollOf(hwnd, SB_HORZ);
  h.min = 0;
  // With this range a position is exactly a pixel offset, since HorizontalOffset then multiplies
  // and divides by the same number.
  h.max = std::max(0, l->extent - width);
  h.page = width;
  h.pos = std::clamp(h.pos, h.min, h.max);
}

// The usual end of a change. The scroll state is updated even with redraw off, so it is right when
// drawing is turned on again.
void Repaint(HWND hwnd, ListBox* l) {
  UpdateScrollBars(hwnd, l);
  if (l->redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Adds up heights from top to the item, down or up, so an item scrolled off gets a rectangle
// outside the view. With top 2 and items of 16, item 4 starts 32 pixels below the view's top. It
// also serves index 0 of an empty list, where the general height is used.
RECT ItemRect(HWND hwnd, const ListBox* l, int index) {
  Layout g = LayoutOf(hwnd, l);
  int y = g.inner.top;
  if (index >= l->top)
    for (int i = l->top; i < index; ++i) y += HeightOf(hwnd, l, i);
  else
    for (int i = index; i < l->top; ++i) y -= HeightOf(hwnd, l, i);
  return RECT{g.inner.left, y, g.inner.right, y + HeightOf(hwnd, l, index)};
}

// The item under a client point, clamped into the list; -1 for an empty list.
int ItemAt(HWND hwnd, const ListBox* l, POINT p, bool* inside) {
  Layout g = LayoutOf(hwnd, l);
  if (inside) *inside = false;
  if (Count(l) == 0) return -1;
  // A point above the view gives the item just before top, which is how a drag upwards reaches
  // hidden items.
  if (p.y < g.inner.top) return std::max(0, l->top - 1);
  int y = g.inner.top;
  for (int i = l->top; i < Count(l); ++i) {
    int h = HeightOf(hwnd, l, i);
    if (p.y < y + h) {
      // An item may reach below the view, under the horizontal bar or the frame; a point there
      // names the item but does not count as inside.
      if (inside) *inside = p.y < g.inner.bottom;
      return i;
    }
    y += h;
  }
  // Below the last item the answer is that item, with inside left false, so a press on blank space
  // selects nothing.
  return Count(l) - 1;
}

// Moves top as little as needed and leaves the repaint to the caller. With three items in view and
// top at 0, index 5 brings top to 3. The loop ends at the latest when top reaches the index.
void EnsureVisible(HWND hwnd, ListBox* l, int index) {
  if (!IndexInList(index, Count(l))) return;
  if (index < l->top) {
    l->top = index;
  } else {
    while (l->top < index && index >= l->top + VisibleCount(hwnd, l, l->top)) ++l->top;
  }
}

// The one place that knows where the selection is kept for each style. For multiple selection the
// index must be in the list.
bool IsSelected(HWND hwnd, const ListBox* l, int i) {
  return MultiSel(StyleOf(hwnd)) ? l->items[i].selected : i == l->sel;
}

// Silent without LBS_NOTIFY. It belongs to mouse and key handling, not to the LB_ messages.
void NotifySelChange(HWND hwnd) {
  if (Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

// --- Painting -----------------------------------------------------------------------

std::vector<int> TabPixels(const ListBox* l) {
  int avg = ControlFontMetrics(l->font).tmAveCharWidth;
  std::vector<int> px;
  if (l->tabs.empty()) return px;  // TabbedTextOut's default stops
  // A dialog unit is a quarter of the average character width: a stop at 32 with characters 8 wide
  // lands at 64 pixels.
  for (int t : l->tabs) px.push_back(t * avg / 4);
  return px;
}

// Has the parent draw one item by WM_DRAWITEM. Index -1 stands for an empty list, which has no
// item data and can show just the focus.
void DrawOwnerItem(HWND hwnd, ListBox* l, HDC dc, int index, const RECT& rect, int offset, bool focused) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemID = index < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(index);
  dis.itemAction = ODA_DRAWENTIRE;
  // In an empty list the focus belongs to the list as a whole, so the caret is not compared.
  bool focusHere = focused && (index < 0 || index == l->caret);
  dis.itemState = (index >= 0 && IsSelected(hwnd, l, index) ? ODS_SELECTED : 0) | (focusHere ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  // The item starts at x 0 of the list; the device context is moved by the horizontal scroll.
  dis.rcItem = RECT{0, rect.top, rect.right - rect.left, rect.bottom};
  dis.itemData = index >= 0 ? l->items[index].data : 0;
  // Saving and restoring the context undoes the moved origin together with whatever fonts, colours
  // or modes the parent selected.
  int saved = SaveDC(dc);
  // Only x is moved, so rcItem keeps the list's own y values while its left edge is 0.
  SetViewportOrg(dc, rect.left - offset, 0);
  SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

void DrawTextItem(HWND hwnd, ListBox* l, HDC dc, int index, const RECT& rect, int offset, bool focused,
                  const std::vector<int>& tabs) {
  bool selected = IsSelected(hwnd, l, index);
  bool enabled = IsWindowEnabled(hwnd);
  COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
  // Grey for a disabled list comes before the highlight colour, even on a selected item.
  COLORREF text = !enabled ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                     : GetSysColor(COLOR_WINDOWTEXT);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  int x = rect.left + 3 - offset;
  // Centres the text in the item: a height of 16 with a font of 13 puts it 1 pixel down.
  int y = rect.top + (rect.bottom - rect.top - tm.tmHeight) / 2;
  const std::string& s = l->items[index].text;
  // The origin of the tab stops moves with the horizontal offset, so the columns scroll along with
  // the text.
  if (StyleOf(hwnd) & LBS_USETABSTOPS)
    TabbedTextOut(dc, x, y, s.c_str(), static_cast<int>(s.size()), static_cast<int>(tabs.size()), tabs.data(),
                  rect.left + 3 - offset);
  else
    TextOut(dc, x, y, s.c_str(), static_cast<int>(s.size()));
  // In a single-selection list the highlight already marks the caret's item, so the frame is drawn
  // only when that item is not selected. With multiple selection the caret can be anywhere and
  // gets the frame either way.
  if (focused && index == l->caret && (MultiSel(StyleOf(hwnd)) || !selected)) DrawFocusRect(dc, &rect);
}

// Draws the whole client area from back to front: background, items, bars, corner, border.
void Paint(HWND hwnd, ListBox* l, HDC dc) {
  // Comes first because the layout, the offset and the loop below all rely on a top that is in
  // range.
  UpdateScrollBars(hwnd, l);
  Layout g = LayoutOf(hwnd, l);
  DWORD style = StyleOf(hwnd);
  bool focused = GetFocus() == hwnd;
  int offset = HorizontalOffset(hwnd, l);
  SelectObject(dc, ControlFont(l->font));
  HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, window);
  std::vector<int> tabs = TabPixels(l);
  if (OwnerDraw(style) && Count(l) == 0) {
    // An empty owner-drawn list still asks for its focus.
    DrawOwnerItem(hwnd, l, dc, -1, ItemRect(hwnd, l, 0), offset, focused);
  }
  for (int i = l->top; i < Count(l); ++i) {
    RECT r = ItemRect(hwnd, l, i);
    // Stops at the first item that starts below the view; one that is partly visible is still
    // drawn.
    if (r.top >= g.inner.bottom) break;
    if (OwnerDraw(style)) DrawOwnerItem(hwnd, l, dc, i, r, offset, focused);
    else DrawTextItem(hwnd, l, dc, i, r, offset, focused, tabs);
  }
  // What items drew beyond their place is covered by the frame and the bars.
  if (g.vbar) {
    ScrollGeometry sg = LayoutScrollBar(g.vrect, true, ScrollOf(hwnd, SB_VERT));
    // The pressed part of a bar is passed on so it can be drawn as pressed; the other bar gets
    // None.
    PaintScrollBar(dc, sg, ScrollOf(hwnd, SB_VERT), IsWindowEnabled(hwnd),
                   l->press.active && l->press.bar == SB_VERT ? l->press.part : ScrollPart::None);
  }
  if (g.hbar) {
    ScrollGeometry sg = LayoutScrollBar(g.hrect, false, ScrollOf(hwnd, SB_HORZ));
    PaintScrollBar(dc, sg, ScrollOf(hwnd, SB_HORZ), IsWindowEnabled(hwnd),
                   l->press.active && l->press.bar == SB_HORZ ? l->press.part : ScrollPart::None);
  }
  if (g.vbar && g.hbar) {
    // The square where the two bars meet belongs to neither, so it is filled here.
    RECT corner{g.vrect.left, g.hrect.top, g.vrect.right, g.hrect.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  if (style & WS_BORDER) {
    // The border is drawn last, over anything the items left there, and takes the highlight colour
    // while the list has the focus.
    HBRUSH frame = CreateSolidBrush(focused ? GetSysColor(COLOR_HIGHLIGHT) : RGB(171, 173, 179));
    FrameRect(dc, &client, frame);
    DeleteObject(frame);
  }
  DeleteObject(window);
}

// --- Changes --------------------------------------------------------------------------

void MeasureItem(HWND hwnd, ListBox* l, int index) {
  // Asks the parent for a height by WM_MEASUREITEM. Index -1 asks once for the whole list and sets
  // itemHeight; any other index must be in the list and sets that item's own height.
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  mis.itemID = index < 0 ? 0 : static_cast<UINT>(index);
  RECT r;
  GetClientRect(hwnd, &r);
  mis.itemWidth = static_cast<UINT>(r.right - r.left);
  // The font's height is filled in beforehand, so a parent that does not answer leaves a usable
  // value.
  mis.itemHeight = static_cast<UINT>(FontItemHeight(l));
  mis.itemData = IndexInList(index, Count(l)) ? l->items[index].data : 0;
  SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // At least 1 keeps items from having no height at all; VisibleCount and ItemAt go by these
  // heights.
  int h = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
  if (index < 0) l->itemHeight = h;
  else l->items[index].height = h;
}

// Adds one item and answers its index. A negative index means the list picks the place: the end,
// or the sorted position with LBS_SORT. A given index is used as it is, even in a sorted list.
LRESULT Insert(HWND hwnd, ListBox* l, int index, LPARAM value) {
  DWORD style = StyleOf(hwnd);
  // A full list turns the item down before anything has changed.
  if (Count(l) >= g_capacity) return LB_ERRSPACE;
  Item item;
  if (HasStrings(style)) item.text = value ? reinterpret_cast<LPCSTR>(value) : "";
  else item.data = value;
  if (index < 0) {
    index = Count(l);
    if ((style & LBS_SORT) && HasStrings(style)) {
      // The search takes the items to be in order already. An equal text goes after those present:
      // "b" added to "a", "B", "c" lands at 2.
      auto at = std::upper_bound(l->items.begin(), l->items.end(), item.text,
                                 [](const std::string& t, const Item& i) { return CompareNoCase(t, i.text) < 0; });
      index = static_cast<int>(at - l->items.begin());
    }
  }
  if (index > Count(l)) return LB_ERR;
  l->items.insert(l->items.begin() + index, item);
  // The selection stays on the same item when something goes in at or before it; -1 stays -1.
  if (l->sel >= index) ++l->sel;
  // The count includes the new item, so the first one added to an empty list leaves the caret at
  // 0, on that item.
  if (l->caret >= index && Count(l) > 1) ++l->caret;
  if (l->anchor >= index && Count(l) > 1) ++l->anchor;
  // Done after the insertion, because MeasureItem reads the item's data from the list and stores
  // the height there.
  if (style & LBS_OWNERDRAWVARIABLE) MeasureItem(hwnd, l, index);
  Repaint(hwnd, l);
  return index;
}

// Removes one item and answers how many are left. The parent is not told, even when the selected
// item goes.
LRESULT Delete(HWND hwnd, ListBox* l, int index) {
  if (!IndexInList(index, Count(l))) return LB_ERR;
  l->items.erase(l->items.begin() + index);
  if (l->sel == index) l->sel = -1;
  else if (l->sel > index) --l->sel;
  // The caret stays with its item. If its own item goes, it rests on the next one, or on the new
  // last one: with three items and the caret on 2, deleting item 2 moves it to 1.
  if (l->caret > index || l->caret >= Count(l)) l->caret = std::max(0, l->caret - 1);
  if (l->anchor > index || l->anchor >= Count(l)) l->anchor = std::max(0, l->anchor - 1);
  Repaint(hwnd, l);
  return Count(l);
}

// Sets the caret and, for single selection, the selection; answers whether the selection changed.
bool SelectSingle(HWND hwnd, ListBox* l, int index) {
  // An index of -1 clears the selection and puts the caret on the first item.
  l->caret = std::max(index, 0);
  EnsureVisible(hwnd, l, index);
  // Compared before sel is overwritten. Mouse and key handling use the answer to decide whether to
  // notify, while the LB_ messages drop it.
  bool changed = l->sel != index;
  l->sel = index;
  Repaint(hwnd, l);
  return changed;
}

// Selects the items between the two indexes, given in either order, both included. With only set,
// the rest are cleared; without it they keep their state. The answer tells whether any item
// changed.
bool SelectRange(ListBox* l, int from, int to, bool only) {
  bool changed = false;
  int lo = std::min(from, to), hi = std::max(from, to);
  for (int i = 0; i < Count(l); ++i) {
    bool want = i >= lo && i <= hi ? true : (only ? false : l->items[i].selected);
    if (l->items[i].selected != want) changed = true;
    l->items[i].selected = want;
  }
  return changed;
}

// A press of the mouse on item `index`, with the keys of wParam.
void Press(HWND hwnd, ListBox* l, int index, WPARAM keys, bool moving) {
  // ItemAt gives -1 for an empty list.
  if (index < 0) return;
  DWORD style = StyleOf(hwnd);
  bool changed = false;
  if (style & LBS_EXTENDEDSEL) {
    bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
    if (moving) {
      // A drag selects from the anchor to the item under the mouse; Ctrl leaves the items outside
      // that range as they were.
      changed = SelectRange(l, l->anchor, index, !ctrl);
    } else if (shift) {
      changed = SelectRange(l, l->anchor, index, !ctrl);
    } else if (ctrl) {
      // Ctrl flips one item and makes it the anchor for a later Shift press.
      l->items[index].selected = !l->items[index].selected;
      l->anchor = index;
      changed = true;
    } else {
      // A plain press selects just this item. Pressing the one that is already the sole selection
      // changes nothing and sends no notice.
      changed = SelectRange(l, index, index, true);
      l->anchor = index;
    }
    l->caret = index;
    EnsureVisible(hwnd, l, index);
    Repaint(hwnd, l);
  } else if (style & LBS_MULTIPLESEL) {
    // Only the press itself flips the item; a drag would otherwise flip it again and again.
    if (!moving) {
      l->items[index].selected = !l->items[index].selected;
      changed = true;
    }
    l->caret = index;
    EnsureVisible(hwnd, l, index);
    Repaint(hwnd, l);
  } else {
    changed = SelectSingle(hwnd, l, index);
  }
  // The parent is told last, when the record is complete. Its handler may destroy the list, so the
  // button handler looks the record up again after this call.
  if (changed) NotifySelChange(hwnd);
}

// First works out where the caret should go, then applies it by style: single selection selects
// the item, extended selects it or a range, and multiple moves just the caret.
LRESULT ListBoxKeyDown(HWND hwnd, ListBox* l, WPARAM vk) {
  if (Count(l) == 0) return 0;
  DWORD style = StyleOf(hwnd);
  int page = VisibleCount(hwnd, l, l->top);
  int at = l->caret;
  switch (vk) {
    case VK_UP: at -= 1; break;
    case VK_DOWN: at += 1; break;
    // One item less than a page, so an item stays in view as a guide: with 5 visible and the caret
    // on 10, Page Down goes to 14.
    case VK_PRIOR: at -= page - 1; break;
    case VK_NEXT: at += page - 1; break;
    case VK_HOME: at = 0; break;
    case VK_END: at = Count(l) - 1; break;
    case VK_SPACE:
      // Space flips the caret's item in multiple and extended lists; in a single-selection list it
      // does nothing.
      if (MultiSel(style)) {
        l->items[at].selected = !l->items[at].selected;
        l->anchor = at;
        Repaint(hwnd, l);
        NotifySelChange(hwnd);
      }
      return 0;
    default: return 0;
  }
  // The steps above may run past either end, so they are held to the list here.
  at = std::clamp(at, 0, Count(l) - 1);
  if (!MultiSel(style)) {
    if (SelectSingle(hwnd, l, at)) NotifySelChange(hwnd);
    return 0;
  }
  l->caret = at;
  if (style & LBS_EXTENDEDSEL) {
    // With Shift the range runs from the anchor, which stays put so the range can grow and shrink.
    // Without it the item alone is selected and becomes the new anchor.
    bool changed = (GetKeyState(VK_SHIFT) < 0) ? SelectRange(l, l->anchor, at, true) : SelectRange(l, at, at, true);
    if (GetKeyState(VK_SHIFT) >= 0) l->anchor = at;
    EnsureVisible(hwnd, l, at);
    Repaint(hwnd, l);
    if (changed) NotifySelChange(hwnd);
    return 0;
  }
  EnsureVisible(hwnd, l, at);
  Repaint(hwnd, l);
  return 0;
}

// A typed character goes to the next item that starts with it.
LRESULT ListBoxChar(HWND hwnd, ListBox* l, char32_t c) {
  if (c < 0x20 || Count(l) == 0 || !HasStrings(StyleOf(hwnd))) return 0;
  std::string prefix = Utf8Of(c);
  // Starts after the caret and wraps round, trying the caret's own item last. Typing the same
  // letter again therefore goes through the matching items in turn.
  for (int k = 1; k <= Count(l); ++k) {
    int i = (l->caret + k) % Count(l);
    if (!StartsWithNoCase(l->items[i].text, prefix)) continue;
    // With multiple selection just the caret moves, so there is no change to report.
    if (MultiSel(StyleOf(hwnd))) {
      l->caret = i;
      EnsureVisible(hwnd, l, i);
      Repaint(hwnd, l);
    } else if (SelectSingle(hwnd, l, i)) {
      NotifySelChange(hwnd);
    }
    return 0;
  }
  return 0;
}

// Looks for an item after start, wrapping round to start itself. With 4 items and start 2 the
// order is 3, 0, 1, 2. Both kinds of comparison ignore case; exact asks for the whole text,
// otherwise the beginning is enough.
int Find(HWND hwnd, const ListBox* l, WPARAM start, LPARAM value, bool exact) {
  int n = Count(l);
  if (n == 0) return LB_ERR;
  // A low word of -1 or a start past the end begins at item 0, because from + 1 is then 0.
  int from = (static_cast<int>(static_cast<INT16>(LOWORD(start))) < 0 || static_cast<int>(start) >= n)
                 ? -1
                 : static_cast<int>(start);
  bool strings = HasStrings(StyleOf(hwnd));
  std::string text = strings && value ? reinterpret_cast<LPCSTR>(value) : "";
  for (int k = 1; k <= n; ++k) {
    int i = (from + k) % n;
    // Without strings the value itself is compared with each item's data, and exact makes no
    // difference.
    if (!strings) {
      if (l->items[i].data == value) return i;
      continue;
    }
    bool match = exact ? CompareNoCase(l->items[i].text, text) == 0 : StartsWithNoCase(l->items[i].text, text);
    if (match) return i;
  }
  return LB_ERR;
}

LRESULT ListBoxVScroll(HWND hwnd, ListBox* l, int code, int pos) {
  int page = VisibleCount(hwnd, l, l->top);
  int top = l->top;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    // Keeps one item of overlap, but still moves when only one item fits.
    case SB_PAGEUP: top -= std::max(1, page - 1); break;
    case SB_PAGEDOWN: top += std::max(1, page - 1); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = pos; break;
    case SB_TOP: top = 0; break;
    // Past the end on purpose; the clamp below turns it into the largest useful top.
    case SB_BOTTOM: top = Count(l); break;
    default: return 0;
  }
  l->top = std::clamp(top, 0, MaxTop(hwnd, l));
  Repaint(hwnd, l);
  return 0;
}

// Works in pixels and then turns the result back into a bar position, so the line and page steps
// are the same size whatever range a program gave the bar.
LRESULT ListBoxHScroll(HWND hwnd, ListBox* l, int code, int pos) {
  Layout g = LayoutOf(hwnd, l);
  int width = g.inner.right - g.inner.left;
  int maxOffset = std::max(0, l->extent - width);
  ScrollInfo& s = ScrollOf(hwnd, SB_HORZ);
  int span = s.max - s.min;
  if (maxOffset == 0 || span <= 0) return 0;
  int offset = HorizontalOffset(hwnd, l);
  // A line step is one average character wide and a page step the width of the view.
  int line = std::max(1, ControlFontMetrics(l->font).tmAveCharWidth);
  switch (code) {
    case SB_LINELEFT: offset -= line; break;
    case SB_LINERIGHT: offset += line; break;
    case SB_PAGELEFT: offset -= width; break;
    case SB_PAGERIGHT: offset += width; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: offset = (pos - s.min) * maxOffset / span; break;
    case SB_LEFT: offset = 0; break;
    case SB_RIGHT: offset = maxOffset; break;
    default: return 0;
  }
  offset = std::clamp(offset, 0, maxOffset);
  // The bar's position is the offset in the bar's own range, whatever range a program gave it.
  s.pos = s.min + (offset * span + maxOffset / 2) / maxOffset;
  // A dragged thumb keeps the position it was given, since going through pixels can lose it: with
  // a range of 0 to 10 and 3 pixels to scroll, position 4 gives offset 1, which turns back into 3.
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) s.pos = std::clamp(pos, s.min, s.max);
  if (l->redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// The cast to a signed 16-bit value keeps negative coordinates, which come in when the captured
// mouse is left of or above the list.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))}; }

// A press on one of the list's own bars; true when it was there.
bool PressOnBars(HWND hwnd, ListBox* l, POINT p) {
  Layout g = LayoutOf(hwnd, l);
  if (g.vbar && PtInRect(&g.vrect, p)) {
    BeginScrollPress(hwnd, hwnd, 0, l->press, LayoutScrollBar(g.vrect, true, ScrollOf(hwnd, SB_VERT)),
                     ScrollOf(hwnd, SB_VERT), SB_VERT, p);
    return true;
  }
  if (g.hbar && PtInRect(&g.hrect, p)) {
    BeginScrollPress(hwnd, hwnd, 0, l->press, LayoutScrollBar(g.hrect, false, ScrollOf(hwnd, SB_HORZ)),
                     ScrollOf(hwnd, SB_HORZ), SB_HORZ, p);
    return true;
  }
  return false;
}

// Works out the pressed bar's geometry anew, as the range or the position may have changed since
// the press began.
ScrollGeometry PressedBar(HWND hwnd, ListBox* l) {
  Layout g = LayoutOf(hwnd, l);
  bool v = l->press.bar == SB_VERT;
  return LayoutScrollBar(v ? g.vrect : g.hrect, v, ScrollOf(hwnd, l->press.bar));
}

// --- Messages -------------------------------------------------------------------------

LRESULT ListBoxNcCreate(HWND hwnd) {
  g_lists.Make(hwnd);
  // Anything still stored under this handle is cleared before both bars get their starting state,
  // which LayoutOf reads from then on.
  DropScrolls(hwnd);
  ScrollOf(hwnd, SB_HORZ) = ScrollInfo{0, 0, 0, true, 0};
  ScrollOf(hwnd, SB_VERT) = ScrollInfo{0, 0, 0, true, 0};
  return TRUE;
}

LRESULT ListBoxCreate(HWND hwnd, ListBox* l) {
  // Equal owner-drawn items are measured once here; variable ones are measured one by one as they
  // are inserted.
  if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) MeasureItem(hwnd, l, -1);
  return 0;
}

LRESULT ListBoxNcDestroy(HWND hwnd) {
  g_lists.Drop(hwnd);
  DropScrolls(hwnd);
  return 0;
}

LRESULT ListBoxPaint(HWND hwnd, ListBox* l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Paint(hwnd, l, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT ListBoxSize(HWND hwnd, ListBox* l) {
  // The width decides how far the list can scroll sideways, so the range is set before the
  // repaint. A range set by a program is replaced here.
  ResetHorizontalRange(hwnd, l);
  Repaint(hwnd, l);
  return 0;
}

LRESULT ListBoxSetFont(HWND hwnd, ListBox* l, WPARAM font) {
  l->font = static_cast<HFONT>(font);
  // Forces a new measurement on next use. A fixed owner-drawn list also asks its parent again,
  // which replaces a height set by LB_SETITEMHEIGHT.
  l->fontHeight = 0;
  if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) MeasureItem(hwnd, l, -1);
  Repaint(hwnd, l);
  return 0;
}

LRESULT ListBoxSetRedraw(HWND hwnd, ListBox* l, WPARAM redraw) {
  l->redraw = redraw != 0;
  // Turning redraw on shows everything that changed in the meantime with one repaint, so a program
  // can fill a long list without drawing each step.
  if (l->redraw) Repaint(hwnd, l);
  return 0;
}

LRESULT ListBoxFocusChanged(HWND hwnd, ListBox* l, bool gained) {
  // Losing the focus ends a selection drag; the capture is released only if this window still has
  // it.
  if (!gained && l->tracking) {
    l->tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  // The focus frame and the border colour both depend on the focus, so the whole list is drawn
  // again.
  InvalidateRect(hwnd, nullptr, TRUE);
  if (Notifies(hwnd)) NotifyParent(hwnd, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

LRESULT ListBoxEnable(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// The press selects at once, then the list follows the mouse until the button goes up.
LRESULT ListBoxButtonDown(HWND hwnd, ListBox* l, WPARAM keys, LPARAM at, bool doubleClick) {
  POINT p = PointOf(at);
  // The bars are tried first, so a press on one neither takes the focus nor changes the selection.
  if (PressOnBars(hwnd, l, p)) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
  }
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Setting the focus runs focus handlers, also the parent's, which may destroy the list. The
  // record is therefore looked up again here, and once more after Press has notified.
  if (!(l = g_lists.Find(hwnd))) return 0;
  bool inside = false;
  int index = ItemAt(hwnd, l, p, &inside);
  if (inside) Press(hwnd, l, index, keys, false);
  if (!(l = g_lists.Find(hwnd))) return 0;
  // Tracking begins even if the press hit no item, so a drag from the blank space below can still
  // select.
  l->tracking = true;
  SetCapture(hwnd);
  // The second press has already gone through Press, so any LBN_SELCHANGE reaches the parent
  // before LBN_DBLCLK.
  if (doubleClick && inside && Notifies(hwnd)) NotifyParent(hwnd, LBN_DBLCLK);
  return 0;
}

LRESULT ListBoxMouseMove(HWND hwnd, ListBox* l, WPARAM keys, LPARAM at) {
  POINT p = PointOf(at);
  // While a bar is pressed the mouse belongs to it, and the items do not react.
  if (l->press.active) {
    MoveScrollPress(hwnd, hwnd, 0, l->press, PressedBar(hwnd, l), ScrollOf(hwnd, l->press.bar), p);
    return 0;
  }
  DWORD style = StyleOf(hwnd);
  if (l->tracking && !(style & LBS_MULTIPLESEL)) {
    Layout g = LayoutOf(hwnd, l);
    // Each move above or below the view scrolls by one item, and the item found there is then
    // selected.
    if (p.y < g.inner.top && l->top > 0) --l->top;
    else if (p.y >= g.inner.bottom && l->top < MaxTop(hwnd, l)) ++l->top;
    int index = ItemAt(hwnd, l, p, nullptr);
    // An extended list skips moves within the same item. A single-selection list passes them on,
    // but SelectSingle reports no change for the same item and the parent is not told again.
    if (index >= 0 && (index != l->caret || (style & LBS_EXTENDEDSEL) == 0)) Press(hwnd, l, index, keys, true);
  }
  return 0;
}

LRESULT ListBoxButtonUp(HWND hwnd, ListBox* l) {
  if (l->press.active) {
    EndScrollPress(hwnd, hwnd, 0, l->press, ScrollOf(hwnd, l->press.bar));
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
  }
  if (l->tracking) {
    l->tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  return 0;
}

// A scroll bar held down repeats its step.
LRESULT ListBoxScrollRepeat(HWND hwnd, ListBox* l) {
  // Setting a timer that already runs under this id replaces it, so from here on it ticks at the
  // repeat interval.
  SetTimer(hwnd, kScrollRepeatTimer, kScrollRepeatMs, nullptr);
  RepeatScrollPress(hwnd, 0, l->press, ScrollOf(hwnd, l->press.bar));
  return 0;
}

LRESULT ListBoxInsertString(HWND hwnd, ListBox* l, WPARAM at, LPARAM value) {
  int index = static_cast<int>(static_cast<INT16>(LOWORD(at)));
  // -1 adds at the end. The count is passed instead of the negative number because Insert would
  // otherwise sort the item into place.
  if (index < 0) index = Count(l);
  return Insert(hwnd, l, index, value);
}

LRESULT ListBoxResetContent(HWND hwnd, ListBox* l) {
  // Only the items and the indexes into them are reset; font, tab stops, extent and the general
  // item height stay.
  l->items.clear();
  l->sel = -1;
  l->caret = l->anchor = l->top = 0;
  Repaint(hwnd, l);
  return 0;
}

LRESULT ListBoxSetCurSel(HWND hwnd, ListBox* l, WPARAM at) {
  if (MultiSel(StyleOf(hwnd))) return LB_ERR;
  int index = static_cast<int>(static_cast<INT16>(LOWORD(at)));
  // The low word alone would let 0x10000 pass as item 0, so larger values, apart from a full -1,
  // are made out of range.
  if (at > 0xFFFF && static_cast<std::intptr_t>(at) != -1) index = Count(l);
  if (!IndexInList(index, Count(l))) {
    // An index outside the list, -1 included, clears the selection and answers LB_ERR.
    SelectSingle(hwnd, l, -1);
    return LB_ERR;
  }
  SelectSingle(hwnd, l, index);
  return index;
}

LRESULT ListBoxGetCurSel(HWND hwnd, const ListBox* l) {
  // With multiple selection the answer is the item with the caret, whether or not it is selected.
  if (MultiSel(StyleOf(hwnd))) return Count(l) ? l->caret : LB_ERR;
  return l->sel;
}

// Multiple selection only; -1 sets every item.
LRESULT ListBoxSetSel(HWND hwnd, ListBox* l, WPARAM select, LPARAM at) {
  if (!MultiSel(StyleOf(hwnd))) return LB_ERR;
  int index = static_cast<int>(static_cast<INT16>(LOWORD(at)));
  if (index == -1) {
    // Setting all items leaves the caret where it is; setting one item moves it there.
    for (Item& i : l->items) i.selected = select != 0;
  } else if (IndexInList(index, Count(l))) {
    l->items[index].selected = select != 0;
    l->caret = index;
  } else {
    return LB_ERR;
  }
  Repaint(hwnd, l);
  return LB_OKAY;
}

LRESULT ListBoxGetSel(HWND hwnd, const ListBox* l, WPARAM at) {
  int index = static_cast<int>(at);
  if (!IndexInList(index, Count(l))) return LB_ERR;
  return IsSelected(hwnd, l, index) ? 1 : 0;
}

LRESULT ListBoxGetSelCount(HWND hwnd, const ListBox* l) {
  if (!MultiSel(StyleOf(hwnd))) return LB_ERR;
  return std::count_if(l->items.begin(), l->items.end(), [](const Item& i) { return i.selected; });
}

LRESULT ListBoxGetSelItems(HWND hwnd, const ListBox* l, WPARAM room, LPARAM buffer) {
  if (!MultiSel(StyleOf(hwnd))) return LB_ERR;
  int* out = reinterpret_cast<int*>(buffer);
  int n = 0;
  // Fills the buffer in list order and stops at room entries, so the answer is the number written
  // and can be less than the number selected.
  for (int i = 0; i < Count(l) && out && n < static_cast<int>(room); ++i)
    if (l->items[i].selected) out[n++] = i;
  return n;
}

LRESULT ListBoxSelItemRange(HWND hwnd, ListBox* l, WPARAM select, LPARAM range) {
  if (!MultiSel(StyleOf(hwnd))) return LB_ERR;
  int first = LOWORD(range), last = HIWORD(range);
  // Both ends are included and the last is held to the list. A first beyond the last changes
  // nothing.
  for (int i = std::max(0, first); i <= std::min(last, Count(l) - 1); ++i) l->items[i].selected = select != 0;
  Repaint(hwnd, l);
  return LB_OKAY;
}

// The caller's buffer holds the text and its zero, or an item's data without strings.
LRESULT ListBoxGetText(HWND hwnd, const ListBox* l, WPARAM at, LPARAM buffer) {
  int index = static_cast<int>(at);
  if (!IndexInList(index, Count(l)) || !buffer) return LB_ERR;
  if (!HasStrings(StyleOf(hwnd))) {
    std::memcpy(reinterpret_cast<void*>(buffer), &l->items[index].data, sizeof(LPARAM));
    return sizeof(LPARAM);
  }
  const std::string& t = l->items[index].text;
  // The buffer must hold the text and one more byte for the zero, while the answer and
  // LB_GETTEXTLEN count without it.
  std::memcpy(reinterpret_cast<char*>(buffer), t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

LRESULT ListBoxGetTextLen(HWND hwnd, const ListBox* l, WPARAM at) {
  int index = static_cast<int>(at);
  if (!IndexInList(index, Count(l))) return LB_ERR;
  return HasStrings(StyleOf(hwnd)) ? static_cast<LRESULT>(l->items[index].text.size()) : sizeof(LPARAM);
}

LRESULT ListBoxSelectString(HWND hwnd, ListBox* l, WPARAM start, LPARAM value) {
  if (MultiSel(StyleOf(hwnd))) return LB_ERR;
  int index = Find(hwnd, l, start, value, false);
  // The first item that begins with the text is selected, silently. Without a match the old
  // selection stays.
  if (index >= 0) SelectSingle(hwnd, l, index);
  return index;
}

// An empty list takes any top; a top that would leave room at the bottom is lowered.
LRESULT ListBoxSetTopIndex(HWND hwnd, ListBox* l, WPARAM at) {
  int index = static_cast<int>(at);
  if (index < 0 || (index >= Count(l) && Count(l) > 0)) return LB_ERR;
  l->top = std::min(index, MaxTop(hwnd, l));
  Repaint(hwnd, l);
  return LB_OKAY;
}

// Stops in dialog units; none gives one every 32.
LRESULT ListBoxSetTabStops(HWND hwnd, ListBox* l, WPARAM count, LPARAM given) {
  l->tabs.clear();
  const int* stops = reinterpret_cast<const int*>(given);
  // Negative stops become 0. A count without a pointer leaves the list of stops empty, and drawing
  // then uses the default stops.
  for (int i = 0; stops && i < static_cast<int>(count); ++i) l->tabs.push_back(std::max(stops[i], 0));
  if (count == 0) l->tabs.push_back(32);
  Repaint(hwnd, l);
  return TRUE;
}

LRESULT ListBoxSetHorizontalExtent(HWND hwnd, ListBox* l, WPARAM extent) {
  l->extent = std::max(0, static_cast<int>(extent));
  // Sets the range anew from the extent, so a program that wants its own range has to set it after
  // this message.
  ResetHorizontalRange(hwnd, l);
  Repaint(hwnd, l);
  return 0;
}

// An empty list still answers for its first item's place.
LRESULT ListBoxGetItemRect(HWND hwnd, const ListBox* l, WPARAM at, LPARAM rect) {
  int index = static_cast<int>(at);
  bool firstOfEmpty = index == 0 && Count(l) == 0;
  if (!(IndexInList(index, Count(l)) || firstOfEmpty) || !rect) return LB_ERR;
  *reinterpret_cast<RECT*>(rect) = ItemRect(hwnd, l, index);
  return LB_OKAY;
}

LRESULT ListBoxGetItemData(const ListBox* l, WPARAM at) {
  int index = static_cast<int>(at);
  if (!IndexInList(index, Count(l))) return LB_ERR;
  return l->items[index].data;
}

LRESULT ListBoxSetItemData(ListBox* l, WPARAM at, LPARAM data) {
  int index = static_cast<int>(at);
  if (!IndexInList(index, Count(l))) return LB_ERR;
  // No repaint follows, although an owner-drawn item gets this value at its next drawing.
  l->items[index].data = data;
  return LB_OKAY;
}

LRESULT ListBoxSetCaretIndex(HWND hwnd, ListBox* l, WPARAM at) {
  int index = static_cast<int>(at);
  if (!IndexInList(index, Count(l))) return LB_ERR;
  // Moves the caret and scrolls to it without touching the selection or the anchor.
  l->caret = index;
  EnsureVisible(hwnd, l, index);
  Repaint(hwnd, l);
  return LB_OKAY;
}

// A variable owner-drawn list sets one item's height, any other list every item's.
LRESULT ListBoxSetItemHeight(HWND hwnd, ListBox* l, WPARAM at, LPARAM height) {
  // Held to 1 to 255, the same bounds MeasureItem uses.
  int h = std::clamp(static_cast<int>(LOWORD(height)), 1, 255);
  int index = static_cast<int>(at);
  if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
    if (!IndexInList(index, Count(l))) return LB_ERR;
    l->items[index].height = h;
  } else {
    l->itemHeight = h;
  }
  Repaint(hwnd, l);
  return LB_OKAY;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* l = g_lists.Find(hwnd);
  // WM_NCCREATE passes without a record because it makes one; the other cases below can rely on l.
  if (!l && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: return ListBoxNcCreate(hwnd);
    case WM_CREATE: return ListBoxCreate(hwnd, l);
    case WM_NCDESTROY: return ListBoxNcDestroy(hwnd);
    // Paint fills the whole client area itself, so erasing first would only make it flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return ListBoxPaint(hwnd, l);
    case WM_SIZE: return ListBoxSize(hwnd, l);
    case WM_SETFONT: return ListBoxSetFont(hwnd, l, wParam);
    case WM_GETFONT: return l->font;
    case WM_SETREDRAW: return ListBoxSetRedraw(hwnd, l, wParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: return ListBoxFocusChanged(hwnd, l, true);
    case WM_KILLFOCUS: return ListBoxFocusChanged(hwnd, l, false);
    case WM_ENABLE: return ListBoxEnable(hwnd);
    case WM_LBUTTONDOWN: return ListBoxButtonDown(hwnd, l, wParam, lParam, false);
    case WM_LBUTTONDBLCLK: return ListBoxButtonDown(hwnd, l, wParam, lParam, true);
    case WM_MOUSEMOVE: return ListBoxMouseMove(hwnd, l, wParam, lParam);
    case WM_LBUTTONUP: return ListBoxButtonUp(hwnd, l);
    case WM_TIMER:
      if (wParam == kScrollRepeatTimer) return ListBoxScrollRepeat(hwnd, l);
      break;
    // The scroll code is the whole wParam and the position the low word of lParam, read as signed.
    case WM_VSCROLL: return ListBoxVScroll(hwnd, l, static_cast<int>(wParam), static_cast<INT16>(LOWORD(lParam)));
    case WM_HSCROLL: return ListBoxHScroll(hwnd, l, static_cast<int>(wParam), static_cast<INT16>(LOWORD(lParam)));
    case WM_KEYDOWN: return ListBoxKeyDown(hwnd, l, wParam);
    case WM_CHAR: return ListBoxChar(hwnd, l, static_cast<char32_t>(wParam));

    case LB_ADDSTRING: return Insert(hwnd, l, -1, lParam);
    case LB_INSERTSTRING: return ListBoxInsertString(hwnd, l, wParam, lParam);
    case LB_DELETESTRING: return Delete(hwnd, l, static_cast<int>(wParam));
    case LB_RESETCONTENT: return ListBoxResetContent(hwnd, l);
    case LB_GETCOUNT: return Count(l);
    case LB_SETCURSEL: return ListBoxSetCurSel(hwnd, l, wParam);
    case LB_GETCURSEL: return ListBoxGetCurSel(hwnd, l);
    case LB_SETSEL: return ListBoxSetSel(hwnd, l, wParam, lParam);
    case LB_GETSEL: return ListBoxGetSel(hwnd, l, wParam);
    case LB_GETSELCOUNT: return ListBoxGetSelCount(hwnd, l);
    case LB_GETSELITEMS: return ListBoxGetSelItems(hwnd, l, wParam, lParam);
    case LB_SELITEMRANGE: return ListBoxSelItemRange(hwnd, l, wParam, lParam);
    case LB_GETTEXT: return ListBoxGetText(hwnd, l, wParam, lParam);
    case LB_GETTEXTLEN: return ListBoxGetTextLen(hwnd, l, wParam);
    case LB_FINDSTRING: return Find(hwnd, l, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return Find(hwnd, l, wParam, lParam, true);
    case LB_SELECTSTRING: return ListBoxSelectString(hwnd, l, wParam, lParam);
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX: return ListBoxSetTopIndex(hwnd, l, wParam);
    case LB_SETTABSTOPS: return ListBoxSetTabStops(hwnd, l, wParam, lParam);
    case LB_GETHORIZONTALEXTENT: return l->extent;
    case LB_SETHORIZONTALEXTENT: return ListBoxSetHorizontalExtent(hwnd, l, wParam);
    case LB_GETITEMRECT: return ListBoxGetItemRect(hwnd, l, wParam, lParam);
    case LB_GETITEMDATA: return ListBoxGetItemData(l, wParam);
    case LB_SETITEMDATA: return ListBoxSetItemData(l, wParam, lParam);
    case LB_SETCARETINDEX: return ListBoxSetCaretIndex(hwnd, l, wParam);
    case LB_GETCARETINDEX: return Count(l) ? l->caret : 0;
    case LB_SETITEMHEIGHT: return ListBoxSetItemHeight(hwnd, l, wParam, lParam);
    // An index outside the list answers the general height, not an error.
    case LB_GETITEMHEIGHT: return HeightOf(hwnd, l, static_cast<int>(wParam));
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Registers no widget factory, unlike the edit class, since the list paints itself. CS_DBLCLKS is
// what makes LBN_DBLCLK possible.
void RegisterListBoxClass() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ListBoxProc;
  wc.lpszClassName = WC_LISTBOX;
  RegisterClass(&wc);
}

// Zero or a negative number brings back the default.
void SetListBoxCapacity(int items) { g_capacity = items > 0 ? items : kDefaultCapacity; }
int ListBoxCapacity() { return g_capacity; }

}  // namespace telva
