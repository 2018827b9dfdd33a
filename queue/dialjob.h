// The dial job: one number to dial through the line proxy, queued while the line is busy, asking the user after every attempt.
#pragma once

#include "jobs/job.h"
#include "numbers/phonenumber.h"
#include "queue/line.h"

#include <cstddef>
#include <memory>
#include <string>

class TC_Zorbal;
class TWindow;

/*
 *   controller / calling queue / job file
 *        |  new TC_DialJob, Start()
 *        v
 *   line free? --no--> filed in the scheduler, now + 10 s --> Process(): "Do you want to Dial ?"
 *        | yes                                                     |
 *        v                                                         v
 *   TC_Line::Dial --> controller dials --> line states --> Notify*() --> dial notification dialog:
 *                                                                      redial, postpone, forget, remind later
 *
 *   dial state: 0 idle --1 dialing--> 2 dialing finished --> 5 connected; busy, too many
 *   rings and hook-on bring it back to 0.
 */
class TC_DialJob : public TC_Job {
 public:
  static constexpr INT16 kIsA = 11;

  explicit TC_DialJob(TWindow* mainWindow);
  ~TC_DialJob() override;

  // TC_Job
  INT16 Process() override;
  void StateChanged() const override;
  std::string AsString() const override;
  INT16 IsA() const override { return kIsA; }
  // Moves this job and re-spaces the dial jobs due no later than its new time.
  void Postpone(long seconds) override;
  // The record of the job file: the base record, the number's save record,
  // the remark (16-bit length with its zero byte, then the text), the saved
  // time and the power-dial flag. Save answers 0, or 1 when a write failed.
  INT16 Save(std::FILE* file) override;
  INT16 Load(std::FILE* file) override;
  TC_Job* CreateNew() override;

  virtual std::string GetStateString() const;
  virtual void Start();

  void SetKuiWindow(TWindow* window);
  TWindow* GetKuiWindow() const { return mainWindow_; }

  INT16 Dial();
  INT16 LineIsFree();
  INT16 AskForActionIfLineIsAllocated();
  // Moves the dial state: 1 done, 0 refused (then the fallback, when 0 or more, is taken).
  INT16 DjTransition(INT16 from, INT16 to, INT16 fallback, const std::string& name);

  // Line states, from the line proxy while this job holds the line.
  void NotifyFailed();
  void NotifyDialing();
  void NotifyDialingFinished();
  void NotifyBusy(TEBusyExt detail);
  void NotifyRinging();
  void NotifyTooManyRings();
  void NotifySpeakerDetected();
  void NotifyHookOn();
  void NotifyCall();
  void NotifyEos();
  // The proxy's own requests.
  void NotifyOpenFailed();
  void NotifyJobPosted();
  void NotifyOtherDialJobActive(TC_DialJob* current);
  // The controller could not start the dial: the job tries again 10 s later.
  void NotifyDialNotStarted();

  // Result dialogs: each answers 2.
  INT16 BusyDialog();
  INT16 DisconnectedDialog();
  INT16 NoConPossibleDialog();
  INT16 NoLineDialog();
  INT16 NoAnswerDialog();
  INT16 TooManyRingsDialog();
  INT16 SpeakerDialog() { return 2; }
  INT16 LostConnectDialog(const char*) { return 2; }
  INT16 DoDial() { return 2; }
  INT16 UserHookedOnDlg() { return 1; }

  // Power dial.
  void EnablePowerDial(int on);
  INT16 GetPowerDialFlag() const { return powerDial_; }
  TTime GetOldestPowerDialTime();
  void MakeOlderThanOldestPowerDialJob(long seconds);
  void nVersucheInc();

  INT16 GetDialState() const { return dialState_; }
  INT16 IsConnected() const { return connected_; }
  INT16 GetDialogsAllowed() const { return dialogsAllowed_; }
  INT16 GetAttempts() const { return attempts_; }
  void SetAttempts(INT16 attempts) { attempts_ = attempts; }
  TTime GetSavedTime() const { return savedTime_; }

  // What "Forget it" does to the job: it leaves the line and its queue and
  // is deleted, at once or, while one of its own calls is still running (the
  // dialog was opened from inside it), as soon as that call returns.
  void Forget();

  TCPhoneNumber Number;
  std::string Remark;

  // Longest remark a record holds, without its zero byte.
  static constexpr std::size_t kRemarkChars = 299;

 private:
  class Hold;
  friend class Hold;

  // Next time now + seconds (with the re-spacing) and filed again.
  void AutoPostpone(long seconds);
  INT16 ResultDialog(unsigned messageId, bool automatic);
  void DjTrace(const std::string& text, const char* text2 = nullptr) const;
  std::string Text(unsigned id) const;
  void Box(TWindow* owner, unsigned textId, int captionId) const;

  INT16 dialState_ = 0;
  TWindow* mainWindow_ = nullptr;
  std::unique_ptr<TC_Zorbal> trace_;
  INT16 connected_ = 0;
  INT16 dialogsAllowed_ = 1;
  INT16 powerDial_ = 0;
  TTime savedTime_;
  INT16 attempts_ = 0;

  int holds_ = 0;        // calls of this job still running
  bool forgotten_ = false;
};
