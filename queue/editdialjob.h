// The dial-job edit dialog: due date and time, name, number and remark of one dial job; in postpone mode only date, time and remark.
#pragma once

#include "jobs/job.h"
#include "platform/owl/dialog.h"
#include "platform/owl/time.h"

#include <memory>
#include <string>

class TC_DialJob;
class TC_DateEdit;
class TC_TimeEdit;
class TCheckBox;
class TEdit;

/*
 * The job changes only at an OK that every check accepts; a refused OK
 * says why in a box and keeps the dialog open with the job as it was:
 *   - a date that does not exist (31.02.)          "The date is not valid."
 *   - a year before 1901 or after 2036              (what the job file's time holds)
 *   - an hour or minute that is no time of day      "The time is not valid."
 *   - no number to dial, outside postpone mode
 *   - a remark of more than 299 bytes               (what the job file holds)
 * Whatever the end, the dialog writes dial2.job when it goes.
 */
class TC_EditDialJobDialog : public TDialog {
 public:
  enum : int {
    IDD_EDITDIALJOB = 2201,
    IDC_NUMBER = 2203,
    IDC_NAME = 2204,
    IDC_REMARK = 2205,
    IDC_INTERNAL = 2506,
    IDC_COUNTRY = 2507,
    IDC_AREA = 2508,
    IDC_HELP = 2300,
  };

  // The caller sets the caption (SetCaption) before Execute.
  TC_EditDialJobDialog(TC_DialJob* job, TWindow* parent, int postponeMode);
  ~TC_EditDialJobDialog() override;

  const char* GetClassName() override { return "TC_EditDialJobDialog"; }

  void CmOk() override;
  void CmCancel() override;
  void CmHelp();

  TC_DateEdit* DateEdit() const { return date_.get(); }
  TC_TimeEdit* TimeEdit() const { return time_.get(); }

  static constexpr UINT kFieldLength = 50;      // with the zero byte
  static constexpr std::size_t kRemarkBytes = 299;  // what a job record holds

 protected:
  void SetupWindow() override;
  void CmDateUp();
  void CmDateDown();
  void CmTimeUp();
  void CmTimeDown();
  LRESULT UmGainedFocus(WPARAM, LPARAM);
  LRESULT UmLButtonUp(WPARAM, LPARAM);

 private:
  // The box of a refused OK, with the focus on the field to put right.
  void Refuse(unsigned textId, HWND field);

  TC_DialJob* Job() const;

  // Reads null should the job be deleted while the dialog is up.
  TLifeLink<TC_Job> job_;
  std::string countryCode_;
  std::string areaCode_;
  std::string number_;
  std::string name_;
  std::string remark_;
  INT16 internal_ = 0;
  INT16 postponeMode_;
  TEdit* areaEdit_;
  TEdit* countryEdit_;
  TEdit* numberEdit_;
  TEdit* nameEdit_;
  TEdit* remarkEdit_;
  TCheckBox* internalBox_;
  std::unique_ptr<TC_DateEdit> date_;
  std::unique_ptr<TC_TimeEdit> time_;

  DECLARE_RESPONSE_TABLE(TC_EditDialJobDialog);
};
