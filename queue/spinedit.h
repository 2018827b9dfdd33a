// Date and time spin controls of the dial-job edit dialog: the repeating arrow button, the ranged numeric field, and the date and time composites.
#pragma once

#include "platform/owl/edit.h"
#include "platform/owl/time.h"

// Messages to the dialog: a field was clicked (lParam the field), a spin button was let go (wParam its id).
constexpr UINT UM_GAINEDFOCUS = 503;
constexpr UINT UM_LBTNUP = 504;

/*
 *   button down --> WM_COMMAND(id) to the parent at once, timer 111 at 300 ms
 *   each tick n --> WM_COMMAND(id) again; the next tick after max(300 / (n + 1), 15) ms
 *   button up ----> timer stops, UM_LBTNUP(id) posted to the parent
 *
 * So the steps of a held button come 300, 150, 100, 75, 60 ... ms apart and
 * settle at 15 ms from the 20th. The click the button itself reports on
 * release (and the space bar's) arrives while the held flag is 0; the
 * composites ignore it.
 */
class TC_OwnerDrawButton : public TButton {
 public:
  // Bitmaps bitmapId, + 1 and + 2 of the module: normal, pressed, focused.
  TC_OwnerDrawButton(TWindow* parent, int id, int bitmapId, TModule* module);
  ~TC_OwnerDrawButton() override;

  bool IsHeld() const { return held_ != 0; }
  INT16 RepeatCount() const { return repeat_; }

  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override;
  void ODAFocus(DRAWITEMSTRUCT& drawInfo) override;
  void ODASelect(DRAWITEMSTRUCT& drawInfo) override;

  static constexpr UINT kTimerId = 111;
  static constexpr UINT kFirstDelayMs = 300;
  static constexpr UINT kFastestMs = 15;

 protected:
  void SetupWindow() override;
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);
  LRESULT EvTimer(WPARAM, LPARAM);

 private:
  void CommandToParent();
  void Draw(DRAWITEMSTRUCT& drawInfo, HBITMAP bitmap);

  HBITMAP normal_ = 0;
  HBITMAP pressed_ = 0;
  HBITMAP focus_ = 0;
  HBITMAP current_ = 0;
  INT16 repeat_ = 0;
  INT16 held_ = 0;
  int bitmapId_;

  DECLARE_RESPONSE_TABLE(TC_OwnerDrawButton);
};

// A numeric field with a range; stepping past an end wraps or stays there.
class TC_DTEdit : public TEdit {
 public:
  TC_DTEdit(TWindow* parent, int id, unsigned textLen, TModule* module);

  int GetValue() const { return value_; }
  void SetValue(int value) { value_ = static_cast<INT16>(value); }
  void SetRange(int min, int max, int wrap);
  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  void Inc();
  void Dec();
  // Text to value (atoi: an empty or wrong text is 0).
  void UpdateValue();
  // Value to text, as wide as the field's text is now.
  void UpdateString();
  // Whether the text is one number of digits only (what a person must type).
  bool HoldsANumber() const;

 protected:
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvKillFocus(WPARAM, LPARAM);

 private:
  INT16 value_ = 0;
  INT16 min_ = 0;
  INT16 max_ = 0;
  INT16 wrap_ = 0;

  DECLARE_RESPONSE_TABLE(TC_DTEdit);
};

// How the user writes dates and times (section intl of win.ini).
struct TC_IntlFormat {
  char dateSeparator = '.';
  char timeSeparator = ':';
  bool dayFirst = true;
  static TC_IntlFormat Read();
};

// Day, month and year fields in the user's order, with two arrow buttons.
class TC_DateEdit {
 public:
  enum : int {
    IDC_FIRST = 2208,
    IDC_SECOND = 2209,
    IDC_YEAR = 2210,
    IDC_SEPARATOR1 = 2211,
    IDC_SEPARATOR2 = 2212,
    IDC_UP = 2220,
    IDC_DOWN = 2221,
  };
  static constexpr int kUpBitmap = 18;
  static constexpr int kDownBitmap = 21;

  // The controls are children of the parent dialog, made with it.
  TC_DateEdit(TWindow* parent, TModule* module, const TDate& date);

  void SetupWindow();
  void UpdateDate(const TDate& date);
  // The fields' values as a date (invalid when impossible).
  TDate EditToDate() const;
  bool DateIsValid() const;
  TDate GetDate() const { return EditToDate(); }
  // Takes what is typed in the fields, as losing the focus does.
  void ReadFields();
  bool FieldsHoldNumbers() const;
  int Day() const { return day_->GetValue(); }
  int Month() const { return month_->GetValue(); }
  int Year() const { return year_->GetValue(); }

  void CmDateUp();
  void CmDateDown();
  void SetSel();
  LRESULT UmGainedFocus(WPARAM, LPARAM);

  TC_DTEdit* DayField() const { return day_; }
  TC_DTEdit* MonthField() const { return month_; }
  TC_DTEdit* YearField() const { return year_; }
  TC_DTEdit* CurrentField() const { return current_; }
  TC_OwnerDrawButton* UpButton() const { return up_; }
  TC_OwnerDrawButton* DownButton() const { return down_; }

 private:
  TC_OwnerDrawButton* up_;
  TC_OwnerDrawButton* down_;
  TC_DTEdit* day_;
  TC_DTEdit* month_;
  TC_DTEdit* year_;
  TStatic* separator1_;
  TStatic* separator2_;
  char separator_;
  bool dayFirst_;
  TC_DTEdit* current_;
  TDate date_;
};

// Hour and minute fields with two arrow buttons.
class TC_TimeEdit {
 public:
  enum : int {
    IDC_HOUR = 2213,
    IDC_MINUTE = 2214,
    IDC_SEPARATOR = 2215,
    IDC_UP = 2230,
    IDC_DOWN = 2231,
  };

  TC_TimeEdit(TWindow* parent, TModule* module, const TTime& time);

  void SetupWindow();
  void UpdateTime(const TTime& time);
  // Today at the fields' hour and minute, seconds 0.
  TTime EditToTime() const;
  // The fields hold an hour of the day and a minute of the hour.
  bool TimeIsValid() const;
  TTime GetTime() const { return EditToTime(); }
  void ReadFields();
  bool FieldsHoldNumbers() const;
  int Hour() const { return hour_->GetValue(); }
  int Minute() const { return minute_->GetValue(); }

  void CmTimeUp();
  void CmTimeDown();
  void SetSel();
  LRESULT UmGainedFocus(WPARAM, LPARAM);

  TC_DTEdit* HourField() const { return hour_; }
  TC_DTEdit* MinuteField() const { return minute_; }
  TC_DTEdit* CurrentField() const { return current_; }
  TC_OwnerDrawButton* UpButton() const { return up_; }
  TC_OwnerDrawButton* DownButton() const { return down_; }

 private:
  TC_OwnerDrawButton* up_;
  TC_OwnerDrawButton* down_;
  TC_DTEdit* hour_;
  TC_DTEdit* minute_;
  TStatic* separatorStatic_;
  char separator_;
  TTime time_;
  TC_DTEdit* current_;
};
