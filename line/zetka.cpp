// The stand-by program: hosts the device backend and the client window "HwClient" for the whole session.
#include "line/fantel.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace {

// Its life is the backend's: made with the client window, gone with it.
class TMyLineWindow : public TWindow {
 public:
  TMyLineWindow() : TWindow(nullptr, "Zetka") {
    // The frame's client: only the frame carries the program's instance
    // among the top-level windows, so the line layer closes the frame.
    Attr.Style = WS_CHILD | WS_VISIBLE;
    CreateFantelClient();
  }
  ~TMyLineWindow() override { DestroyFantelClient(); }
};

class TMyApp : public TApplication {
 public:
  TMyApp() : TApplication("Line Layer Dummy") {}

  void InitMainWindow() override {
    // The platform's controls have the three-dimensional look already.
    auto* client = new TMyLineWindow();
    auto* frame = new TFrameWindow(nullptr, GetName(), client);
    bool visible = GetPrivateProfileInt("Debug", "Enabled", 0, "Fantel.Ini") != 0;
    frame->Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (visible) frame->Attr.Style |= WS_VISIBLE;
    frame->Attr.X = 180;
    frame->Attr.Y = 380;
    frame->Attr.W = 400;
    frame->Attr.H = 50;
    // Shown only for debugging, however the program was started.
    nCmdShow = visible ? SW_SHOW : SW_HIDE;
    SetMainWindow(frame);
  }
};

}  // namespace

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Events posted while the fan-out waits for a line layer object queue up here.
  if (!SetMessageQueue(96)) MessageBeep(static_cast<UINT>(-1));
  TMyApp app;
  return app.Run();
}
