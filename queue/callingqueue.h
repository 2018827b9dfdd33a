// The calling-queue window: every unfinished dial job of the scheduler, with add, edit, delete, pause, drops of numbers and power dial.
#pragma once

#include "platform/owl/listbox.h"
#include "ui/basedialog.h"

class TC_DialJob;
class TCheckBox;
class TButton;
class TStatic;

/*
 * How the main program keeps the window (one at a time):
 *
 *   open (handset's queue command, desktop restore, UM_STOPPOWERDIAL):
 *       window = new TC_CallingQDialog(controller); window->Create();
 *   UM_GETQUEUEDIALOG  wParam 1: *(UINT16*)lParam = UM_UPDATELISTBOX
 *                      wParam 2: *(TWindow**)lParam = window (or null); answer 1 while it exists
 *   UM_STOPPOWERDIAL   open it if need be, then window->StopPdOutOfPdJobs(1)
 *   UM_CHILDDESTROYED  lParam == window: delete window (its window is gone already)
 *   UM_DISPLAYSTATUS   wParam: how many dial jobs the list shows
 */
class TCQueListBox : public TListBox {
 public:
  TCQueListBox(TWindow* parent, int resourceId, TModule* module);

 protected:
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);
  LRESULT EvMouseMove(WPARAM, LPARAM);
  LRESULT EvRButtonDown(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TCQueListBox);
};

class TC_CallingQDialog : public TCBaseDialog {
 public:
  enum : int {
    IDD_CALLINGQUEUE = 2251,
    IDC_PAUSEALL = 2233,
    IDC_START = 2234,
    IDC_POWERDIAL = 2235,
    IDC_PAUSE = 2236,
    IDC_POWERDIALCB = 2237,
    IDC_LIST = 2252,
    IDC_DELETE = 2254,
    IDC_ADD = 2255,
    IDC_EDIT = 2256,
    IDC_COUNT = 2257,
    IDC_HELP = 2300,
    IDC_COUNTLABEL = 5108,
    IDC_HEADING = 5109,
    IDI_QUEUE = 2499,
  };

  explicit TC_CallingQDialog(TWindow* mainWindow);
  ~TC_CallingQDialog() override;

  const char* StreamableName() const override { return "Marlo"; }
  HICON LoadIcon() override;
  int GetId() const { return IDD_CALLINGQUEUE; }

  virtual void CmSuspendResume();
  virtual void CmDelete();
  virtual void CmAdd();
  virtual void CmEdit();
  virtual void CmHelp();
  virtual void CmDialAll();
  virtual void CmPowerDial();
  virtual void CmPdStop();
  virtual void CmPdStart();
  virtual void CmPauseCheckBox();
  virtual void CmPowerDialCb();

  void UpdateSuspendResume();
  int EnablePowerDialMode(int on);
  int IsInPowerDialMode() const { return powerDialMode_; }
  void EvLeavePowerDial();
  // The end of power dialling; with ask, the "PowerDial finished" dialog says what comes next.
  void StopPdOutOfPdJobs(short ask);

  // The job of a row, or null when the row shows no job the scheduler still has.
  TC_DialJob* JobOfRow(int row) const;
  TC_DialJob* FirstRowJob() const { return JobOfRow(0); }
  TCQueListBox* List() const { return list_; }

  LRESULT EvDrop(WPARAM, LPARAM);
  LRESULT EvEnterPowerDial(WPARAM, LPARAM);
  LRESULT RmPing(WPARAM, LPARAM);
  LRESULT RmCheckForValidPdJobs(WPARAM, LPARAM);
  LRESULT UmUpdateListBox(WPARAM, LPARAM);

 protected:
  void SetupWindow() override;
  LRESULT EvDestroy(WPARAM, LPARAM);

 private:
  // Runs a modal dialog of this window with the scheduler held, so that no
  // job is run, moved or deleted under it.
  template <class F>
  auto WithSchedulerHeld(F&& f);
  // Makes the window the one dial jobs know, or forgets it.
  void Announce(bool open);
  void ShowControl(int id, bool show);
  // Opens the edit dialog for a new job; on OK it is filed.
  void AddNewJob(TC_DialJob* job);

  TWindow* mainWindow_;
  INT16 powerDialMode_ = 0;
  TCheckBox* powerDialCheck_;
  TCheckBox* pauseAll_;
  TButton* powerDialButton_;
  TButton* startButton_;
  TButton* pauseButton_;
  TCQueListBox* list_;
  bool resumedAtSetup_ = false;

  DECLARE_RESPONSE_TABLE(TC_CallingQDialog);
};
