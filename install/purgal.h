// The removal program: its windows (the confirmation, the list-file warning, the progress window) and the removal run.
#pragma once

#include "platform/owl/control.h"
#include "platform/owl/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TModule;
TModule* PurgalModule();

// Dialog resources and their controls.
enum : int {
  IDD_CONFIRM_EN = 2000,
  IDD_CONFIRM_DE = 3000,
  IDD_LISTWARNING_DE = 2001,
  IDD_LISTWARNING_EN = 2002,
  IDD_PROGRESS = 700,
  IDB_PROGRESS = 600,
  IDC_OWNMESSAGES = 2001,
  IDC_INCOMING = 2002,
  IDC_RECORDINGS = 2003,
  IDC_PROGRESSTEXT = 1001,
  IDC_STATUS = 1002,
};

// Moves the window to the middle of the desktop, kept on it, without repainting.
void PurgalCenterWindow(HWND window);

// The confirmation with the three choices; OK writes them (1 ticked, 0 not)
// into flags[0..2] when flags is not null.
class TCPurgalDlg : public TDialog {
 public:
  TCPurgalDlg(TWindow* parent, int resourceId, TModule* module, std::uint16_t* flags);
  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  TCheckBox* boxes_[3];
  std::uint16_t* flags_;
};

// A plain dialog that is centred before it runs.
class TCCenteredDlg : public TDialog {
 public:
  using TDialog::TDialog;

 protected:
  void SetupWindow() override;
};

// The progress window: a picture and a status line.
class TCIntro : public TDialog {
 public:
  TCIntro(TWindow* parent, TModule* module);
  ~TCIntro() override;
  void SetStatusText(const std::string& text);

  DECLARE_RESPONSE_TABLE(TCIntro);

 protected:
  void SetupWindow() override;
  LRESULT EvPaint(WPARAM, LPARAM);

 private:
  // The picture's place in pixels.
  static constexpr int kPictureLeft = 35, kPictureTop = 10, kPictureRight = 368, kPictureBottom = 195;
  void FitPicture();
  HFONT font_ = 0;
  TStatic* status_ = nullptr;
};

struct RemovalOptions {
  std::string listName = "Purgal.lst";  // relative to the product directory
  bool freshLog = false;                // the log is started anew
  bool debug = false;                   // the lists and folders go into the log too
  // Watches the progress window after each status line (its window handle).
  std::function<void(HWND progress)> onProgress;
};

// The whole removal; answers 0 (the program's exit code is the caller's).
int RunRemoval(const RemovalOptions& options);
// The removal's log file: "C:\temp\purgal.log", mapped.
std::string PurgalLogFile();
