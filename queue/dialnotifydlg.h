// The dial notification dialog (what to do with one dial job before it is dialled and after each attempt) and the power-dial end dialog.
#pragma once

#include "jobs/job.h"
#include "platform/owl/dialog.h"

#include <functional>
#include <string>

class TC_DialJob;
class TC_DialNotifyDlg;
class TC_Line;

// What "Postpone..." runs over the notification dialog with that caption:
// IDOK after it changed the job, else IDCANCEL. By default (and after
// SetPostponeSettings(nullptr)) the dial-job edit dialog in postpone mode.
using TC_PostponeSettings = std::function<int(TC_DialNotifyDlg& dialog, TC_DialJob& job, const char* caption)>;
void SetPostponeSettings(TC_PostponeSettings settings);

class TC_DialNotifyDlg : public TDialog {
 public:
  // Dialog resource 2351 and its controls.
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
    IDC_NAMELABEL = 5104,
    IDC_ATLABEL = 5107,
    IDC_COMMENTLABEL = 5100,
  };

  // Suspends the line proxy and disables the handset until the dialog goes.
  TC_DialNotifyDlg(TC_DialJob* job, TWindow* mainWindow, std::string first, std::string second,
                   std::string third, std::string fourth, std::string message);
  ~TC_DialNotifyDlg() override;

  // Its windows can be found by this class name.
  const char* GetClassName() override { return "TC_DialNotifyDlg"; }
  // Runs the dialog modally. A dialog that ends without any of its actions
  // (no template, or the session ends) files its job again as it is.
  int Execute() override;

  // The buttons' actions; a dialog that is not shown may run them too.
  void CmDialNow();
  void CmPostpone();
  void CmForget();
  void CmRemindLater();
  // Esc and the window's Close: "Forget it" while the dialog holds its job.
  void CmCancel() override;
  // Remind later of a power-dial job: behind the last power-dial job, filed at once.
  void AutoRemindLater();

  // The job, null after "Forget it".
  TC_DialJob* GetJob() const { return Job(); }

  // Static text lengths, zero byte included.
  static constexpr UINT kRemarkLength = 200;
  static constexpr UINT kNameLength = 50;
  static constexpr UINT kDialStringLength = 50;
  static constexpr UINT kMessageLength = 100;

 protected:
  void SetupWindow() override;

 private:
  TC_DialJob* Job() const;
  bool EndedForAGoneJob();
  void FillStatics();
  void CloseDialog(int result);
  void Defer(long seconds);
  // The line proxy, or null after the "Line is not available" box.
  TC_Line* LineOrBox() const;

  TStatic* remark_;
  TStatic* name_;
  TStatic* dialString_;
  TStatic* message_;
  std::string buttons_[4];
  std::string messageText_;
  // Reads null once the job is deleted, also by someone else while the dialog is up.
  TLifeLink<TC_Job> job_;
  TWindow* mainWindow_;
  bool answered_ = false;

  DECLARE_RESPONSE_TABLE(TC_DialNotifyDlg);
};

// "PowerDial finished": what to do when power dialling has run out of jobs.
// The result is 1 "&Yes" (also when the dialog is closed otherwise),
// 2 "&Immediately", 3 "&Later", 4 "&No".
class TC_PowerDialEndDlg : public TDialog {
 public:
  enum : int {
    IDD_POWERDIALEND = 300,
    IDC_IMMEDIATELY = 301,
    IDC_YES = 302,
    IDC_AGAINGROUP = 303,
    IDC_FINISHED = 304,
    IDC_MAKEGROUP = 305,
    IDC_LATER = 306,
    IDC_NO = 307,
  };

  TC_PowerDialEndDlg(TWindow* parent, INT16* result);
  const char* GetClassName() override { return "TC_PowerDialEndDlg"; }

  void CmYes() { Answer(1); }
  void CmImmediately() { Answer(2); }
  void CmLater() { Answer(3); }
  void CmNo() { Answer(4); }

 protected:
  void SetupWindow() override;

 private:
  void Answer(INT16 result);

  INT16* result_;

  DECLARE_RESPONSE_TABLE(TC_PowerDialEndDlg);
};
