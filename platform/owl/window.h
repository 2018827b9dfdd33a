// Class library windows: TWindow with response tables, TFrameWindow.
#pragma once

#include "platform/owl/module.h"

#include <string>
#include <vector>

struct TEventInfo {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
};

// One line of a response table: a message, a command or a registered
// message name, and the member that handles it.
template <class T>
struct TResponseEntry {
  enum Kind : unsigned char { End, Message, Command, Registered, Notify };
  Kind kind = End;
  UINT id = 0;
  UINT code = 0;  // a control's notification code
  const char* name = nullptr;
  LRESULT (T::*onMessage)(WPARAM, LPARAM) = nullptr;
  void (T::*onCommand)() = nullptr;
  mutable UINT registered = 0;  // the name's number, once looked up

  static TResponseEntry Msg(UINT id, LRESULT (T::*h)(WPARAM, LPARAM)) {
    TResponseEntry e;
    e.kind = Message;
    e.id = id;
    e.onMessage = h;
    return e;
  }
  static TResponseEntry Cmd(UINT id, void (T::*h)()) {
    TResponseEntry e;
    e.kind = Command;
    e.id = id;
    e.onCommand = h;
    return e;
  }
  static TResponseEntry Note(UINT id, UINT code, void (T::*h)()) {
    TResponseEntry e;
    e.kind = Notify;
    e.id = id;
    e.code = code;
    e.onCommand = h;
    return e;
  }
  static TResponseEntry Reg(const char* name, LRESULT (T::*h)(WPARAM, LPARAM)) {
    TResponseEntry e;
    e.kind = Registered;
    e.name = name;
    e.onMessage = h;
    return e;
  }
};

template <class T>
bool DispatchResponse(T* self, const TResponseEntry<T>* table, TEventInfo& e) {
  for (const TResponseEntry<T>* p = table; p->kind != TResponseEntry<T>::End; ++p) {
    switch (p->kind) {
      case TResponseEntry<T>::Message:
        if (p->id != e.message) continue;
        e.result = (self->*(p->onMessage))(e.wParam, e.lParam);
        return true;
      case TResponseEntry<T>::Command:
        // A command: from a menu or a button's click (code 0), or an accelerator (code 1, no control).
        if (e.message != WM_COMMAND || LOWORD(e.wParam) != p->id) continue;
        if (HIWORD(e.lParam) != 0 && !(HIWORD(e.lParam) == 1 && LOWORD(e.lParam) == 0)) continue;
        (self->*(p->onCommand))();
        e.result = 0;
        return true;
      case TResponseEntry<T>::Notify:
        if (e.message != WM_COMMAND || LOWORD(e.wParam) != p->id || HIWORD(e.lParam) != (p->code & 0xFFFF) ||
            LOWORD(e.lParam) == 0)
          continue;
        (self->*(p->onCommand))();
        e.result = 0;
        return true;
      case TResponseEntry<T>::Registered:
        if (!p->registered) p->registered = RegisterWindowMessage(p->name);
        if (p->registered != e.message) continue;
        e.result = (self->*(p->onMessage))(e.wParam, e.lParam);
        return true;
      default: break;
    }
  }
  return false;
}

// In the class: DECLARE_RESPONSE_TABLE(TCFoo);
// In its source:
//   DEFINE_RESPONSE_TABLE1(TCFoo, TWindow)
//     EV_COMMAND(IDOK, CmOk),
//     EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
//     EV_REGISTERED("DialMessageString", RmDialMessageString),
//   END_RESPONSE_TABLE;
#define DECLARE_RESPONSE_TABLE(cls)                  \
 protected:                                          \
  bool DispatchEvent(TEventInfo& event) override;    \
  using TResponseSelf = cls;                         \
  static const TResponseEntry<cls> ResponseTable[];  \
                                                     \
 private:

#define DEFINE_RESPONSE_TABLE1(cls, base)                                   \
  bool cls::DispatchEvent(TEventInfo& event) {                              \
    return DispatchResponse(this, ResponseTable, event) || base::DispatchEvent(event); \
  }                                                                         \
  const TResponseEntry<cls> cls::ResponseTable[] = {
#define END_RESPONSE_TABLE \
  TResponseEntry<TResponseSelf> {}                 \
  }
#define EV_MESSAGE(msg, handler) TResponseEntry<TResponseSelf>::Msg(msg, &TResponseSelf::handler)
#define EV_COMMAND(id, handler) TResponseEntry<TResponseSelf>::Cmd(id, &TResponseSelf::handler)
#define EV_REGISTERED(name, handler) TResponseEntry<TResponseSelf>::Reg(name, &TResponseSelf::handler)
// A control's notification to its parent: EV_CHILD_NOTIFY(2252, LBN_DBLCLK, CmEdit).
#define EV_CHILD_NOTIFY(id, code, handler) TResponseEntry<TResponseSelf>::Note(id, code, &TResponseSelf::handler)
#define EV_BN_CLICKED(id, handler) EV_CHILD_NOTIFY(id, 0, handler)
#define EV_EN_CHANGE(id, handler) EV_CHILD_NOTIFY(id, 0x0300, handler)
#define EV_LBN_SELCHANGE(id, handler) EV_CHILD_NOTIFY(id, 1, handler)
#define EV_LBN_DBLCLK(id, handler) EV_CHILD_NOTIFY(id, 2, handler)
#define EV_LBN_SELCANCEL(id, handler) EV_CHILD_NOTIFY(id, 3, handler)
#define EV_CBN_SELCHANGE(id, handler) EV_CHILD_NOTIFY(id, 1, handler)

struct TWindowAttr {
  DWORD Style = WS_CHILD | WS_VISIBLE;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  int Id = 0;
  LPVOID Param = nullptr;
  TResId AccelTable = 0;  // the window's accelerators, from its module (0: none)
};

class TWindow {
 public:
  explicit TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Creates the window (and, in SetupWindow, its children); false on failure.
  virtual bool Create();
  virtual void Destroy(int retVal = 0);
  virtual bool CanClose();
  virtual void CloseWindow(int retVal = 0);

  HWND GetHandle() const { return HWindow; }
  operator HWND() const { return HWindow; }
  TWindow* GetParentO() const { return Parent; }
  TModule* GetModule() const { return Module; }
  TApplication* GetApplication() const { return Application; }
  const std::vector<TWindow*>& Children() const { return children_; }
  void SetParent(TWindow* newParent);

  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessage(HWindow, msg, w, l); }
  BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessage(HWindow, msg, w, l); }
  LRESULT HandleMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return WindowProc(msg, w, l); }
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM w = 0, LPARAM l = 0) const;
  void SetCaption(const char* title);
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK) const;
  UINT SetTimer(UINT id, UINT ms, TIMERPROC proc = nullptr) const { return ::SetTimer(HWindow, id, ms, proc); }
  BOOL KillTimer(UINT id) const { return ::KillTimer(HWindow, id); }
  BOOL Show(int cmdShow) const { return ::ShowWindow(HWindow, cmdShow); }
  bool IsWindow() const { return HWindow && ::IsWindow(HWindow); }

  // The class the window is created with: by default the class library's own.
  virtual const char* GetClassName();
  virtual void GetWindowClass(WNDCLASS& wc);

  HWND HWindow = 0;
  TWindow* Parent = nullptr;
  TModule* Module = nullptr;
  TApplication* Application = nullptr;
  std::string Title;
  TWindowAttr Attr;
  HANDLE HAccel = 0;  // loaded from Attr.AccelTable when first needed

  // Before a message of this window or of a window inside it is dispatched
  // by the application's loop: true when the window took it (the base
  // translates its accelerators).
  virtual bool PreProcessMsg(MSG& msg);

 protected:
  virtual void SetupWindow();
  virtual void CleanupWindow() {}
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefaultProcessing(UINT msg, WPARAM wParam, LPARAM lParam);
  // The response table chain; the base serves create, close and destroy.
  virtual bool DispatchEvent(TEventInfo& event);

  LRESULT EvCreate(WPARAM, LPARAM);
  LRESULT EvClose(WPARAM, LPARAM);
  LRESULT EvDestroy(WPARAM, LPARAM);

  std::vector<TWindow*> children_;  // child objects, deleted with this one

  // The child object a control notification (owner-draw, scroll) is about, or null.
  TWindow* NotifyingChild(const TEventInfo& event);

  // Binds the object to a window made elsewhere (a dialog, a control of a
  // dialog template): its messages go through the response table first.
  void Bind(HWND hwnd);

 private:
  static LRESULT CALLBACK InitWndProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);
  void Attach(HWND hwnd);
  void Detach();
  WNDPROC defaultProc_ = ::DefWindowProc;
  friend class TApplication;
};

// The window object of a window created through the class library, or null.
TWindow* GetWindowPtr(HWND hwnd);

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* client = nullptr,
               TModule* module = nullptr);
  ~TFrameWindow() override;
  TWindow* GetClientWindow() const { return client_; }
  TWindow* SetClientWindow(TWindow* client);

 protected:
  void SetupWindow() override;
  bool DispatchEvent(TEventInfo& event) override;

 private:
  TWindow* client_ = nullptr;
};
