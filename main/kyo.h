// The main program's application object, its hidden main frame and the notice shown when the session wants to end.
#pragma once

#include "platform/owl/dialog.h"
#include "platform/owl/window.h"

class TCKUI;

// IDD_ENDSESSION: caption 1112, text 1113, OK and a picture.
class TCEndSessionDlg : public TDialog {
 public:
  TCEndSessionDlg(TWindow* parent, TModule* module);

 protected:
  void SetupWindow() override;
};

// Hidden; the controller is its client. It refuses the end of the session
// when asked, and closes the program when the session ends all the same.
class TCMainFrame : public TFrameWindow {
 public:
  TCMainFrame(TWindow* parent, const char* title, TWindow* client, bool shrinkToClient);

  DECLARE_RESPONSE_TABLE(TCMainFrame);

 protected:
  LRESULT EvQueryEndSession(WPARAM, LPARAM);
  // wParam TRUE: the session ends and cannot be kept: the program closes.
  LRESULT EvEndSession(WPARAM, LPARAM);
};

class TCKyoApp : public TApplication {
 public:
  TCKyoApp();

  void InitMainWindow() override;

  TCKUI* Controller() const { return controller_; }
  TCMainFrame* Frame() const { return frame_; }

 private:
  TCKUI* controller_ = nullptr;  // owned by the frame, as its client
  TCMainFrame* frame_ = nullptr;  // owned by the application
};
