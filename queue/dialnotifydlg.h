// The dial notification dialog: what to do with one dial job before it is dialled and after each attempt.
#pragma once

#include "platform/user.h"

#include <string>

class TC_DialJob;
class TC_DialNotifyDlg;
class TC_Line;
class TWindow;

// How a notification dialog reaches the user. The platform has no dialogs
// from templates yet, so the dialog's behaviour lives here and its window
// behind this one seam: a view shows the dialog's texts and hands it every
// button the user presses (Press) until the dialog has ended. Without a view
// a dialog takes its default button, "Remind later".
class TC_DialNotifyView {
 public:
  virtual ~TC_DialNotifyView() = default;
  virtual void Run(TC_DialNotifyDlg& dialog) = 0;
  // The dial-job edit dialog in postpone mode over the notification dialog,
  // with that caption: IDOK after it changed the job, IDCANCEL.
  virtual int RunPostponeSettings(TC_DialNotifyDlg& dialog, TC_DialJob& job, const std::string& caption) = 0;
};

// Installs the view (null for none); answers the one before.
TC_DialNotifyView* SetDialNotifyView(TC_DialNotifyView* view);

class TC_DialNotifyDlg {
 public:
  // Controls of dialog resource 2351.
  enum : int {
    IDD_DIALNOTIFY = 2351,
    IDC_NAME = 2352,
    IDC_MESSAGE = 2353,
    IDC_DIALSTRING = 2354,
    IDC_DIALNOW = 2355,
    IDC_POSTPONE = 2356,
    IDC_FORGET = 2358,
    IDC_REMINDLATER = 2359,
    IDC_REMARK = 2361,
  };

  // Suspends the line proxy and disables the handset until the dialog goes.
  TC_DialNotifyDlg(TC_DialJob* job, TWindow* mainWindow, std::string first, std::string second,
                   std::string third, std::string fourth, std::string message);
  ~TC_DialNotifyDlg();
  TC_DialNotifyDlg(const TC_DialNotifyDlg&) = delete;
  TC_DialNotifyDlg& operator=(const TC_DialNotifyDlg&) = delete;

  // Runs the dialog modally; answers IDOK or IDCANCEL.
  int Execute();
  // A button of the dialog, or IDCANCEL for closing it any other way.
  void Press(int id);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // The buttons' actions.
  void CmDialNow();
  void CmPostpone();
  void CmForget();
  void CmRemindLater();
  void EvClose();
  // Remind later of a power-dial job: behind the last power-dial job, filed at once.
  void AutoRemindLater();

  // What the dialog shows (filled when it is set up, and again after "Postpone...").
  std::string GetCaption() const;
  const std::string& ButtonText(int id) const;
  const std::string& GetMessage() const { return message_; }
  const std::string& GetNameText() const { return nameText_; }
  const std::string& GetDialStringText() const { return dialStringText_; }
  const std::string& GetRemarkText() const { return remarkText_; }
  // The label texts: "Name", "At", "Comment".
  std::string LabelText(int id) const;

  // The job, null after "Forget it".
  TC_DialJob* GetJob() const { return job_; }
  TWindow* GetMainWindow() const { return mainWindow_; }

  // Static text lengths, zero byte included.
  static constexpr std::size_t kRemarkLength = 200;
  static constexpr std::size_t kNameLength = 50;
  static constexpr std::size_t kDialStringLength = 50;
  static constexpr std::size_t kMessageLength = 100;

 private:
  void FillStatics();
  void CloseDialog(int result);
  void Defer(long seconds);
  // The line proxy, or null after the "Line is not available" box.
  TC_Line* LineOrBox() const;

  TC_DialJob* job_;
  TWindow* mainWindow_;
  std::string buttons_[4];
  std::string message_;
  std::string nameText_;
  std::string dialStringText_;
  std::string remarkText_;
  bool ended_ = false;
  int result_ = IDCANCEL;
};
