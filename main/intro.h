// The splash window TCIntro, shown from start-up until the controller has set up, and the two calls that show and close it.
#pragma once

#include "platform/owl/dialog.h"

#include <memory>

class TC_LanguageManager;

// Dialog IDD_INTRO: subtitle 1003, "initializing..." 1002, and two hidden
// pictures 600 and 700, one of which key BitmapID of section misc shows.
class TCIntro : public TDialog {
 public:
  explicit TCIntro(TModule* module);
  ~TCIntro() override;

 protected:
  void SetupWindow() override;

 private:
  std::unique_ptr<TC_LanguageManager> language_;
};

enum : int {
  IDC_INTROSTATUS = 1002,
  IDC_INTROSUBTITLE = 1003,
  IDC_INTROPICTURE = 600,
  IDC_INTROPICTURE2 = 700,
};

// Shows the splash (one at a time); KuiStopIntro closes it when there is one.
extern "C" void KuiStartIntro();
extern "C" void KuiStopIntro();
// The splash while it shows, else null.
TCIntro* CurrentIntro();
