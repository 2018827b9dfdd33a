// TWindow and TFrameWindow: window objects bound to their windows, dispatching through response tables.
#include "platform/owl/window.h"

#include "platform/user/accelerator.h"

#include <algorithm>
#include <map>

namespace {

// Window objects are tied to window handles through a map, and messages find their object by way
// of it. Create leaves the object in g_creating, InitWndProc binds it at the first message, and
// StdWndProc then looks it up and calls WindowProc. That asks DispatchEvent first and falls back
// on the default procedure. The creation message runs SetupWindow, which creates the child
// windows, and WM_NCDESTROY at last unbinds the object. Parent objects own their children and
// delete them.
constexpr const char* kClassName = "OWLWindow";

TWindow* g_creating = nullptr;  // the object whose window is being created

std::map<HWND, TWindow*>& Objects() {
  static std::map<HWND, TWindow*> objects;
  return objects;
}

}  // namespace

TWindow* GetWindowPtr(HWND hwnd) {
  auto it = Objects().find(hwnd);
  return it == Objects().end() ? nullptr : it->second;
}

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : Parent(parent), Module(module), Title(title ? title : "") {
  // A child joins its parent's list, which makes the parent its owner, and inherits module and
  // application from it. Only an object without a parent starts as an overlapped window with
  // default placement.
  if (parent) {
    parent->children_.push_back(this);
    if (!Module) Module = parent->Module;
    Application = parent->Application;
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  }
  if (!Application) Application = GetApplicationObject();
  if (!Module) Module = Application;
}

// The window goes first, while the object is still bound. Derived parts are gone by then, so
// messages sent during the destruction reach TWindow's own virtual methods. The children are
// deleted from a copy of the list, because each child's destructor erases itself from children_.
TWindow::~TWindow() {
  if (HWindow && ::IsWindow(HWindow)) {
    HWND h = HWindow;
    ::DestroyWindow(h);
  }
  Detach();
  // Child objects belong to their parent object.
  for (TWindow* child : std::vector<TWindow*>(children_)) delete child;
  if (Parent) {
    auto& c = Parent->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
}

// Moves ownership along with the window: the object leaves the old parent's list before it enters
// the new one, so just one parent deletes it.
void TWindow::SetParent(TWindow* newParent) {
  if (Parent) {
    auto& c = Parent->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  Parent = newParent;
  if (Parent) Parent->children_.push_back(this);
  if (HWindow) ::SetParent(HWindow, Parent ? Parent->HWindow : 0);
}

const char* TWindow::GetClassName() { return kClassName; }

void TWindow::GetWindowClass(WNDCLASS& wc) {
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = InitWndProc;
  wc.cbWndExtra = 0;
  wc.hInstance = Module ? Module->GetInstance() : 0;
  wc.lpszClassName = GetClassName();
}

bool TWindow::Create() {
  if (HWindow) return true;
  HINSTANCE instance = Module ? Module->GetInstance() : 0;
  const char* className = GetClassName();
  WNDCLASS existing;
  if (!GetClassInfo(instance, className, &existing)) {
    WNDCLASS wc;
    GetWindowClass(wc);
    wc.hInstance = instance;
    wc.lpszClassName = className;
    RegisterClass(&wc);
  }
  // Creations can nest, so the outer object is kept and put back if no InitWndProc took this one.
  TWindow* outer = g_creating;
  g_creating = this;
  HWND parent = Parent ? Parent->HWindow : 0;
  HWND hwnd = CreateWindowEx(Attr.ExStyle, className, Title.c_str(), Attr.Style, Attr.X, Attr.Y,
                             Attr.W, Attr.H, parent, static_cast<HANDLE>(Attr.Id), instance, Attr.Param);
  if (g_creating == this) g_creating = outer;
  // A class of another module's procedure (not the class library's): bind now.
  if (hwnd && !HWindow) {
    // WM_CREATE has already passed without reaching this object, so SetupWindow is called here
    // directly.
    Attach(hwnd);
    defaultProc_ = SetWindowProc(hwnd, StdWndProc);
    SetupWindow();
  }
  return hwnd != 0;
}

// Unlike Create, this does not run SetupWindow. An object that already has a window keeps it.
void TWindow::Bind(HWND hwnd) {
  if (!hwnd || HWindow) return;
  Attach(hwnd);
  defaultProc_ = SetWindowProc(hwnd, StdWndProc);
}

bool TWindow::PreProcessMsg(MSG& msg) {
  if (!HWindow) return false;
  // The table is loaded at the first message that finds the window made. Without a module, or with
  // resource number 0, there is nothing to load and the message is not taken.
  if (!HAccel && (Attr.AccelTable.IsString() || Attr.AccelTable.Number() != 0) && Module)
    HAccel = LoadAccelerators(Module->GetInstance(), Attr.AccelTable);
  return HAccel && TranslateAccelerator(HWindow, HAccel, &msg);
}

void TWindow::Attach(HWND hwnd) {
  HWindow = hwnd;
  Objects()[hwnd] = this;
}

void TWindow::Detach() {
  if (HWindow) {
    auto it = Objects().find(HWindow);
    // The entry is erased only if it is still this object's, since the handle may have been bound
    // to another one.
    if (it != Objects().end() && it->second == this) Objects().erase(it);
  }
  HWindow = 0;
}

LRESULT CALLBACK TWindow::InitWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  TWindow* self = g_creating;
  if (!self) return ::DefWindowProc(hwnd, msg, w, l);
  // Cleared before the message is handled, because handling may create further windows, which must
  // not be bound to this object.
  g_creating = nullptr;
  self->Attach(hwnd);
  self->defaultProc_ = ::DefWindowProc;
  // Later messages go straight to StdWndProc; only this first one has to be passed on by hand.
  SetWindowProc(hwnd, StdWndProc);
  return StdWndProc(hwnd, msg, w, l);
}

LRESULT CALLBACK TWindow::StdWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  TWindow* self = GetWindowPtr(hwnd);
  if (!self) return ::DefWindowProc(hwnd, msg, w, l);
  LRESULT result = self->WindowProc(msg, w, l);
  // Unbinding waits until the message has been handled, so the handlers still see a valid HWindow.
  if (msg == WM_NCDESTROY) self->Detach();
  return result;
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  TEventInfo event{msg, wParam, lParam};
  if (DispatchEvent(event)) return event.result;
  return DefaultProcessing(msg, wParam, lParam);
}

LRESULT TWindow::DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProc(defaultProc_ ? defaultProc_ : ::DefWindowProc, HWindow, msg, wParam, lParam);
}

bool TWindow::DispatchEvent(TEventInfo& e) {
  switch (e.message) {
    case WM_CREATE: e.result = EvCreate(e.wParam, e.lParam); return true;
    case WM_CLOSE: e.result = EvClose(e.wParam, e.lParam); return true;
    case WM_DESTROY: e.result = EvDestroy(e.wParam, e.lParam); return true;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // What a control tells its parent about itself goes on to the control's object.
      if (TWindow* child = NotifyingChild(e)) {
        // If the child has no handler, its own default processing answers; the parent's is not
        // asked as well.
        e.result = child->HandleMessage(e.message, e.wParam, e.lParam);
        return true;
      }
      break;
  }
  return false;
}

TWindow* TWindow::NotifyingChild(const TEventInfo& e) {
  struct Owned {  // the first fields of DRAWITEMSTRUCT and MEASUREITEMSTRUCT
    UINT type, id;
  };
  HWND from = 0;
  UINT id = 0;
  if (e.message == WM_HSCROLL || e.message == WM_VSCROLL) {
    // The control's handle is in the high word of lParam, as 16-bit scroll messages pack it.
    from = HIWORD(e.lParam);
    if (!from) return nullptr;  // the window's own scroll bar
  } else if (e.lParam) {
    auto* owned = reinterpret_cast<const Owned*>(e.lParam);
    if (owned->type == 1) return nullptr;  // a menu item is the window's own
    id = owned->id;
  }
  for (TWindow* child : children_) {
    if (child == this) continue;
    // Scroll messages match by handle, owner-draw messages by control id. An id of 0 matches no
    // child.
    if (from ? child->HWindow == from : (id && static_cast<UINT>(child->Attr.Id) == id)) return child;
  }
  return nullptr;
}

LRESULT TWindow::EvCreate(WPARAM, LPARAM) {
  SetupWindow();
  return 0;
}

LRESULT TWindow::EvClose(WPARAM, LPARAM) {
  CloseWindow();
  return 0;
}

LRESULT TWindow::EvDestroy(WPARAM, LPARAM) {
  CleanupWindow();
  // Only the end of the main window ends the message loop.
  if (Application && Application->GetMainWindow() == this) PostQuitMessage(0);
  return 0;
}

void TWindow::SetupWindow() {
  for (TWindow* child : children_)
    if (!child->HWindow) child->Create();
}

bool TWindow::CanClose() {
  // Children without a window have no say, and the first refusal stops the asking.
  for (TWindow* child : children_)
    if (child->HWindow && !child->CanClose()) return false;
  return true;
}

void TWindow::CloseWindow(int retVal) {
  // Closing the main window ends the program, so the application decides; any other window asks
  // itself and its children.
  bool can = (Application && Application->GetMainWindow() == this) ? Application->CanClose() : CanClose();
  if (can) Destroy(retVal);
}

void TWindow::Destroy(int) {
  if (HWindow) ::DestroyWindow(HWindow);
}

LRESULT TWindow::SendDlgItemMessage(int id, UINT msg, WPARAM w, LPARAM l) const {
  return ::SendMessage(GetDlgItem(HWindow, id), msg, w, l);
}

void TWindow::SetCaption(const char* title) {
  Title = title ? title : "";
  if (HWindow) SetWindowText(HWindow, Title.c_str());
}

int TWindow::MessageBox(const char* text, const char* caption, UINT type) const {
  const char* c = caption ? caption : (Application ? Application->GetName() : nullptr);
  return ::MessageBox(HWindow, text, c, type);
}

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* client, TModule* module)
    : TWindow(parent, title, module), client_(client) {
  Attr.Style = WS_OVERLAPPEDWINDOW;
  if (parent) Attr.Style = WS_OVERLAPPEDWINDOW;
  Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  if (client_) SetClientWindow(client_);
}

TFrameWindow::~TFrameWindow() = default;

// Makes the object a child of the frame and returns the client held before. The client's window is
// created at once only if the frame already has one; otherwise SetupWindow does it.
TWindow* TFrameWindow::SetClientWindow(TWindow* client) {
  TWindow* old = client_;
  client_ = client;
  if (client && client->Parent != this) {
    client->SetParent(this);
    client->Application = Application;
    if (!client->Module) client->Module = Module;
  }
  if (client) {
    // The client is a child that fills the frame's client area.
    client->Attr.Style = (client->Attr.Style & ~(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD | WS_VISIBLE;
    client->Attr.X = client->Attr.Y = 0;
    // Before the frame has a window the size stays 0 by 0, and SetupWindow sets the real one.
    RECT r{0, 0, 0, 0};
    if (HWindow) GetClientRect(HWindow, &r);
    client->Attr.W = r.right;
    client->Attr.H = r.bottom;
  }
  if (client && HWindow && !client->HWindow) client->Create();
  return old;
}

// The frame's client area is known only now, so the client gets its size just before the base
// creates it.
void TFrameWindow::SetupWindow() {
  if (client_ && !client_->HWindow) {
    RECT r;
    GetClientRect(HWindow, &r);
    client_->Attr.W = r.right;
    client_->Attr.H = r.bottom;
  }
  TWindow::SetupWindow();
}

bool TFrameWindow::DispatchEvent(TEventInfo& e) {
  // The client follows the frame's size, and the message still goes on to the base.
  if (e.message == WM_SIZE && client_ && client_->HWindow) {
    RECT r;
    GetClientRect(HWindow, &r);
    MoveWindow(client_->HWindow, 0, 0, r.right, r.bottom, TRUE);
  }
  return TWindow::DispatchEvent(e);
}
