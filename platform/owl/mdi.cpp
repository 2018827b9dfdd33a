// Class library MDI: the client that lays out and activates its document windows, the children with their caption strips, the frame that routes commands.
#include "platform/owl/mdi.h"

#include "platform/gdi/gdi.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

#include <algorithm>
#include <string>

namespace {

// Posted to the client when a child's window is gone: its object is deleted then.
constexpr UINT kReapChildren = WM_USER + 0x3F0;

}  // namespace

// --- TMDIClient ----------------------------------------------------------------------

TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}

// Runs while this object's own members still exist, because each child's destructor reads active_.
// The loop walks a copy of the child list, so deleting a child may change the list itself.
TMDIClient::~TMDIClient() {
  for (TWindow* w : std::vector<TWindow*>(Children()))
    if (auto* c = dynamic_cast<TMDIChild*>(w)) delete c;
}

// Children without a live window are left out, so the layout methods can use HWindow of each entry
// without testing it. The vector is a fresh copy that later changes to the child list don't touch.
std::vector<TMDIChild*> TMDIClient::MDIChildren() const {
  std::vector<TMDIChild*> out;
  for (TWindow* w : Children())
    if (auto* c = dynamic_cast<TMDIChild*>(w); c && c->HWindow && ::IsWindow(c->HWindow)) out.push_back(c);
  return out;
}

// Answers active_ only when it is found among the live children; otherwise the result is null and
// *maximized is false.
TMDIChild* TMDIClient::GetActiveMDIChild(bool* maximized) const {
  TMDIChild* a = nullptr;
  for (TMDIChild* c : MDIChildren())
    if (c == active_) a = c;
  if (maximized) *maximized = a && a->IsMaximized();
  return a;
}

void TMDIClient::ActivateChild(TMDIChild* child) {
  // The old child is read before active_ changes. Both captions must be repainted, since
  // PaintCaption picks its colours by asking who is active. A null child just clears the
  // activation.
  TMDIChild* old = GetActiveMDIChild();
  active_ = child;
  if (child && child->HWindow) {
    BringWindowToTop(child->HWindow);
    if (TWindow* inner = child->GetClientWindow(); inner && inner->HWindow) SetFocus(inner->HWindow);
    InvalidateRect(child->HWindow, nullptr, TRUE);
  }
  if (old && old != child && old->HWindow) InvalidateRect(old->HWindow, nullptr, TRUE);
  UpdateWindowMenu();
}

// The children the window menu lists: those up and not on their way out.
std::vector<TMDIChild*> TMDIClient::ListedChildren() const {
  // A child being destroyed can still pass IsWindow, so leaving_ filters it out here. The menu and
  // the command handler both index this list, which keeps the numbers in step.
  std::vector<TMDIChild*> kids = MDIChildren();
  kids.erase(std::remove_if(kids.begin(), kids.end(), [](TMDIChild* c) { return c->leaving_; }), kids.end());
  return kids;
}

void TMDIClient::SetWindowMenu(HMENU popup) {
  // Our items come off the old pop-up before the handle is replaced, because listed_ counts items
  // of that menu.
  DropListed();
  windowMenu_ = popup;
  UpdateWindowMenu();
}

// Takes our items off the end of the window menu.
void TMDIClient::DropListed() {
  // Deleting from the end relies on our items being the last ones. With two children listed,
  // listed_ is 3 (separator and two titles), so the last three items go. If the menu itself is
  // gone, only the count is reset.
  if (windowMenu_ && IsMenu(windowMenu_))
    for (; listed_ > 0; --listed_) DeleteMenu(windowMenu_, GetMenuItemCount(windowMenu_) - 1, MF_BYPOSITION);
  listed_ = 0;
}

void TMDIClient::UpdateWindowMenu() {
  DropListed();
  if (!windowMenu_ || !IsMenu(windowMenu_)) return;
  std::vector<TMDIChild*> kids = ListedChildren();
  // Without children there is no separator either, and listed_ stays 0.
  if (kids.empty()) return;
  AppendMenu(windowMenu_, MF_SEPARATOR, 0, nullptr);
  listed_ = 1;
  TMDIChild* active = GetActiveMDIChild();
  for (int i = 0; i < static_cast<int>(kids.size()) && i < kListedChildren; ++i) {
    TMDIChild* c = kids[static_cast<std::size_t>(i)];
    // An ampersand of the title is shown, not taken for a mnemonic.
    std::string title;
    for (char ch : c->Title) title += ch == '&' ? std::string("&&") : std::string(1, ch);
    // For a second child titled "R&D" the text is "&2 R&&D" and the command is IDW_FIRSTMDICHILD +
    // 1. The limit of nine keeps the mnemonic to one digit.
    std::string text = "&" + std::to_string(i + 1) + " " + title;
    AppendMenu(windowMenu_, MF_STRING | (c == active ? MF_CHECKED : MF_UNCHECKED), IDW_FIRSTMDICHILD + i, text.c_str());
    ++listed_;
  }
}

void TMDIClient::CascadeChildren() {
  RECT r;
  GetClientRect(HWindow, &r);
  // The step is 20 + 4 = 24 pixels, so the third child starts at (48, 48). In a client of 900 by
  // 600 each child becomes 600 by 400, and never less than 120 by 80.
  int step = TMDIChild::kCaptionHeight + 4, i = 0;
  for (TMDIChild* c : MDIChildren()) {
    // Maximize(false) moves the window back to its saved place, so it must come before the
    // MoveWindow that sets the cascaded one.
    c->Maximize(false);
    c->Minimize(false);
    int x = step * i, y = step * i;
    MoveWindow(c->HWindow, x, y, std::max(120, r.right * 2 / 3), std::max(80, r.bottom * 2 / 3), TRUE);
    ++i;
  }
  if (TMDIChild* a = GetActiveMDIChild()) BringWindowToTop(a->HWindow);
}

void TMDIClient::TileChildren() {
  std::vector<TMDIChild*> kids = MDIChildren();
  // Also guards the division by the number of children below.
  if (kids.empty()) return;
  RECT r;
  GetClientRect(HWindow, &r);
  // Rows of equal height, each as wide as the client.
  int n = static_cast<int>(kids.size()), h = std::max(1, r.bottom / n);
  for (int i = 0; i < n; ++i) {
    kids[i]->Maximize(false);
    kids[i]->Minimize(false);
    // The last row takes the rounding remainder: three children in a height of 200 get rows of 66,
    // 66 and 68.
    MoveWindow(kids[i]->HWindow, 0, i * h, r.right, i == n - 1 ? r.bottom - i * h : h, TRUE);
  }
}

void TMDIClient::ArrangeIcons() {
  RECT r;
  GetClientRect(HWindow, &r);
  int x = 0, w = 160;
  for (TMDIChild* c : MDIChildren()) {
    // Only minimised children advance x, so the strips stand side by side at 0, 162, 324 and so
    // on.
    if (!c->IsMinimized()) continue;
    MoveWindow(c->HWindow, x, r.bottom - TMDIChild::kCaptionHeight, w, TMDIChild::kCaptionHeight, TRUE);
    x += w + 2;
  }
}

// Two passes: every child is asked before one is destroyed, so a single refusal leaves them all
// open.
bool TMDIClient::CloseChildren() {
  for (TMDIChild* c : MDIChildren())
    if (!c->CanClose()) return false;
  for (TMDIChild* c : MDIChildren()) c->Destroy();
  return true;
}

void TMDIClient::ChildGone(TMDIChild* child) {
  // Set first, so that the menu updates below already leave this child out.
  child->leaving_ = true;
  if (active_ == child) {
    active_ = nullptr;
    std::vector<TMDIChild*> rest = MDIChildren();
    // The child's window may still be valid at this point, so it is removed by hand; otherwise it
    // could be activated again. The last of the remaining children takes over.
    rest.erase(std::remove(rest.begin(), rest.end(), child), rest.end());
    if (!rest.empty()) ActivateChild(rest.back());
  }
  UpdateWindowMenu();
  // The child is still running its own cleanup when it calls this, so its object can't be deleted
  // here. The posted message does that later from DispatchEvent.
  if (HWindow) ::PostMessage(HWindow, kReapChildren, 0, 0);
}

bool TMDIClient::RouteCommand(TEventInfo& e) {
  // The active child has the first chance, then the client. False lets the frame's WindowProc
  // handle the command itself.
  if (TMDIChild* a = GetActiveMDIChild(); a && a->DispatchEvent(e)) return true;
  return DispatchEvent(e);
}

bool TMDIClient::DispatchEvent(TEventInfo& e) {
  if (e.message == kReapChildren) {
    // Walks a copy, as in the destructor, because children are deleted on the way.
    for (TWindow* w : std::vector<TWindow*>(Children()))
      if (auto* c = dynamic_cast<TMDIChild*>(w); c && (!c->HWindow || !::IsWindow(c->HWindow))) delete c;
    return true;
  }
  if (e.message == WM_COMMAND && e.lParam == 0) {
    switch (LOWORD(e.wParam)) {
      case CM_CASCADECHILDREN: CascadeChildren(); return true;
      case CM_TILECHILDREN: TileChildren(); return true;
      case CM_ARRANGEICONS: ArrangeIcons(); return true;
      case CM_CLOSECHILDREN: CloseChildren(); return true;
      default: break;
    }
    // The command maps back to a list index: 0xFF02 gives 2, the third child. Smaller commands
    // give a negative number and fall through to the base class.
    int n = static_cast<int>(LOWORD(e.wParam)) - IDW_FIRSTMDICHILD;
    if (n >= 0 && n < kListedChildren) {
      std::vector<TMDIChild*> kids = ListedChildren();
      if (n < static_cast<int>(kids.size())) {
        TMDIChild* c = kids[static_cast<std::size_t>(n)];
        // Restoring first makes the inner window visible again before ActivateChild gives it the
        // focus.
        if (c->IsMinimized()) c->Minimize(false);
        ActivateChild(c);
      }
      // A command in the list's range counts as taken even when no child has that number.
      return true;
    }
  }
  // Maximised children follow the client's new size; the message then goes on to the base class.
  if (e.message == WM_SIZE)
    for (TMDIChild* c : MDIChildren())
      if (c->IsMaximized()) MoveWindow(c->HWindow, 0, 0, LOWORD(e.lParam), HIWORD(e.lParam), TRUE);
  return TWindow::DispatchEvent(e);
}

// --- TMDIChild -----------------------------------------------------------------------

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, TModule* module)
    : TWindow(&parent, title, module), mdiClient_(&parent), client_(clientWnd) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER;
  Attr.X = Attr.Y = 0;
  Attr.W = 320;
  Attr.H = 200;
  if (client_) {
    // The inner window becomes a child of this one. WS_POPUP must go, since a window can't be both
    // a pop-up and a child.
    client_->SetParent(this);
    client_->Attr.Style = (client_->Attr.Style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE;
  }
}

TMDIChild::~TMDIChild() {
  // Keeps the client from holding a pointer to a deleted child.
  if (mdiClient_ && mdiClient_->active_ == this) mdiClient_->active_ = nullptr;
}

void TMDIChild::SetupWindow() {
  TWindow::SetupWindow();
  // Layout and activation work on window handles, so they follow the base setup.
  Layout();
  mdiClient_->ActivateChild(this);
}

void TMDIChild::CleanupWindow() {
  mdiClient_->ChildGone(this);
  TWindow::CleanupWindow();
}

void TMDIChild::Maximize(bool on) {
  // The test for no change also protects restored_: maximising twice would overwrite the saved
  // place with the full size.
  if (on == maximized_ || !HWindow) return;
  if (on) {
    GetWindowRect(HWindow, &restored_);
    // GetWindowRect answers screen coordinates, but MoveWindow wants the parent's client
    // coordinates. With the client's origin at (100, 80), a child at (130, 120) is saved as (30,
    // 40).
    POINT p{restored_.left, restored_.top};
    ScreenToClient(mdiClient_->HWindow, &p);
    int w = restored_.right - restored_.left, h = restored_.bottom - restored_.top;
    restored_ = RECT{p.x, p.y, p.x + w, p.y + h};
    RECT r;
    GetClientRect(mdiClient_->HWindow, &r);
    maximized_ = true;
    MoveWindow(HWindow, 0, 0, r.right, r.bottom, TRUE);
  } else {
    maximized_ = false;
    MoveWindow(HWindow, restored_.left, restored_.top, restored_.right - restored_.left,
               restored_.bottom - restored_.top, TRUE);
  }
}

void TMDIChild::Minimize(bool on) {
  // The flag must be set before ArrangeIcons runs, because that skips children without it. Only
  // the inner window is hidden; the caption strip stays.
  minimized_ = on;
  if (client_ && client_->HWindow) ShowWindow(client_->HWindow, on ? SW_HIDE : SW_SHOW);
  if (on) mdiClient_->ArrangeIcons();
}

void TMDIChild::Layout() {
  if (!client_ || !client_->HWindow) return;
  RECT r;
  GetClientRect(HWindow, &r);
  // A client area 200 high leaves 180 for the inner window, from y = 20. The lower bound keeps the
  // height from going negative when only the strip fits.
  MoveWindow(client_->HWindow, 0, kCaptionHeight, r.right, std::max(0L, static_cast<long>(r.bottom) - kCaptionHeight),
             TRUE);
}

void TMDIChild::PaintCaption() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  RECT r;
  GetClientRect(HWindow, &r);
  RECT bar{0, 0, r.right, kCaptionHeight};
  bool active = mdiClient_->GetActiveMDIChild() == this;
  FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT));
  RECT text{6, 0, r.right - 6, kCaptionHeight};
  DrawText(dc, Title.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  EndPaint(HWindow, &ps);
}

bool TMDIChild::DispatchEvent(TEventInfo& e) {
  switch (e.message) {
    case WM_SIZE:
      Layout();
      InvalidateRect(HWindow, nullptr, TRUE);
      break;
    case WM_PAINT:
      // BeginPaint validates the window, so the message ends here and the base class doesn't see
      // it.
      PaintCaption();
      e.result = 0;
      return true;
    case WM_LBUTTONDOWN: mdiClient_->ActivateChild(this); break;
    case WM_LBUTTONDBLCLK:
      // A double click on the caption maximises or restores.
      if (HIWORD(e.lParam) < kCaptionHeight) Maximize(!maximized_);
      break;
    case WM_SETTEXT: {
      InvalidateRect(HWindow, nullptr, TRUE);
      // UpdateWindowMenu reads Title, so the base class handles the message first.
      bool taken = TWindow::DispatchEvent(e);
      mdiClient_->UpdateWindowMenu();  // the list shows the new title
      return taken;
    }
    default: break;
  }
  return TWindow::DispatchEvent(e);
}

// --- TMDIFrame -----------------------------------------------------------------------

TMDIFrame::TMDIFrame(const char* title, TResId menu, TMDIClient& client, TModule* module)
    : TFrameWindow(nullptr, title, &client, module), mdiClient_(&client), menu_(menu) {}

void TMDIFrame::SetupWindow() {
  TFrameWindow::SetupWindow();
  HINSTANCE instance = Module ? Module->GetInstance() : 0;
  // GetMenuState answers -1 for a command that a pop-up lacks, so only one holding
  // CM_CASCADECHILDREN is chosen. If several do, the last one keeps the list.
  if (HMENU m = LoadMenu(instance, menu_)) {
    SetMenu(HWindow, m);
    // The pop-up with the window commands lists the open children.
    for (int i = 0; i < GetMenuItemCount(m); ++i)
      if (HMENU sub = GetSubMenu(m, i); sub && GetMenuState(sub, CM_CASCADECHILDREN, MF_BYCOMMAND) != static_cast<UINT>(-1))
        mdiClient_->SetWindowMenu(sub);
    DrawMenuBar(HWindow);
  }
  // Comes after SetMenu, because the height of the menu bar decides where the client starts.
  PlaceClient();
}

// The menu bar takes the top of the frame's client area: the MDI client goes below it.
void TMDIFrame::PlaceClient() {
  if (!mdiClient_ || !mdiClient_->HWindow) return;
  RECT r;
  GetClientRect(HWindow, &r);
  // With a menu bar of 20, a TopInset of 30 and a BottomInset of 24, a frame area 400 high puts
  // the client at y = 50 with a height of 326.
  int top = telva::MenuBarHeight(HWindow) + TopInset;
  MoveWindow(mdiClient_->HWindow, 0, top, r.right, std::max(0L, static_cast<long>(r.bottom) - top - BottomInset), TRUE);
}

LRESULT TMDIFrame::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  // Menu and accelerator commands: the active child and the client first.
  if (msg == WM_COMMAND && (l == 0 || HIWORD(l) == 1) && mdiClient_ && mdiClient_->HWindow) {
    TEventInfo e{msg, w, l};
    // A command taken here never reaches the frame's own handling.
    if (mdiClient_->RouteCommand(e)) return e.result;
  }
  LRESULT result = TFrameWindow::WindowProc(msg, w, l);
  // Runs after the base class has handled the size, so this placement is the one that stays.
  if (msg == WM_SIZE) PlaceClient();
  return result;
}
