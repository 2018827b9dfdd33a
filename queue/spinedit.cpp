// Date and time spin controls: the arrow button that repeats while held, the numeric fields, and the date and time composites laid out by win.ini intl.
#include "queue/spinedit.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The arrows are drawn in the Windows 3.1 greys; they take the desktop's own
// button colours when loaded.
HBITMAP LoadMappedBitmap(TModule* module, int id) {
  HBITMAP bitmap = LoadBitmap(module ? module->GetInstance() : 0, MAKEINTRESOURCE(static_cast<unsigned>(id)));
  if (!bitmap) return 0;
  BITMAP bm;
  // Without its size the bitmap cannot be recoloured, but it can still be drawn, so it is returned
  // in its original greys.
  if (!GetObject(bitmap, sizeof bm, &bm)) return bitmap;
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < bm.bmHeight; ++y) {
    for (int x = 0; x < bm.bmWidth; ++x) {
      // Only the three colour bytes take part in the comparison. Pixels of any other colour stay
      // as they are.
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      if (c == RGB(192, 192, 192)) SetPixel(dc, x, y, face);
      else if (c == RGB(128, 128, 128)) SetPixel(dc, x, y, shadow);
      else if (c == RGB(255, 255, 255)) SetPixel(dc, x, y, highlight);
    }
  }
  // A bitmap can be selected into only one device context at a time, so it has to leave this one
  // before Draw can use it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

std::string FieldText(const TEdit* edit) {
  if (!edit->HWindow) return std::string();
  return edit->GetText();
}

}  // namespace

// --- TC_OwnerDrawButton -------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TC_OwnerDrawButton, TButton)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
  EV_MESSAGE(WM_TIMER, EvTimer),
END_RESPONSE_TABLE;

TC_OwnerDrawButton::TC_OwnerDrawButton(TWindow* parent, int id, int bitmapId, TModule* module)
    : TButton(parent, id, module), bitmapId_(bitmapId) {}

TC_OwnerDrawButton::~TC_OwnerDrawButton() {
  // The button owns these three; current_ merely points at one of them and must not be deleted as
  // well.
  for (HBITMAP b : {normal_, pressed_, focus_})
    if (b) DeleteObject(b);
}

void TC_OwnerDrawButton::SetupWindow() {
  TButton::SetupWindow();
  // Three consecutive resources are loaded: a first number of 18 gives 18 normal, 19 pressed and
  // 20 focused.
  normal_ = LoadMappedBitmap(GetModule(), bitmapId_);
  pressed_ = LoadMappedBitmap(GetModule(), bitmapId_ + 1);
  focus_ = LoadMappedBitmap(GetModule(), bitmapId_ + 2);
  current_ = normal_;
}

void TC_OwnerDrawButton::CommandToParent() {
  // The control handle goes in the low word of lParam and a notification code of 0, a plain click,
  // in the high word. SendMessage returns after the parent has handled the step.
  if (Parent && Parent->HWindow)
    ::SendMessage(Parent->HWindow, WM_COMMAND, static_cast<WPARAM>(Attr.Id), MAKELPARAM(HWindow, 0));
}

LRESULT TC_OwnerDrawButton::EvLButtonDown(WPARAM w, LPARAM l) {
  // The default handling comes first because it moves the focus to the button: the field that
  // loses it reads its typed text in EvKillFocus, and the step below then starts from that number.
  const LRESULT r = DefaultProcessing(WM_LBUTTONDOWN, w, l);
  // Must be set before the command goes out, since CmDateUp and its counterparts ignore a button
  // that is not held.
  held_ = 1;
  CommandToParent();
  if (HWindow) SetTimer(kTimerId, kFirstDelayMs);
  repeat_ = 0;
  return r;
}

LRESULT TC_OwnerDrawButton::EvTimer(WPARAM id, LPARAM l) {
  const LRESULT r = DefaultProcessing(WM_TIMER, id, l);
  // The first tick makes this 1 and the next gap 300 / 2 = 150 ms, then 100, then 75; from the
  // 19th tick on, 300 / 20 = 15 is the shortest gap. The cap keeps a very long hold from
  // overflowing the counter.
  if (repeat_ < 0x7FFF) ++repeat_;
  if (id == kTimerId) {
    CommandToParent();
    // The gap before step n is 300 / n ms, never below 15 ms.
    if (HWindow && held_) SetTimer(kTimerId, std::max<UINT>(kFastestMs, kFirstDelayMs / (repeat_ + 1u)));
  }
  return r;
}

LRESULT TC_OwnerDrawButton::EvLButtonUp(WPARAM w, LPARAM l) {
  // Cleared before the default handling, which sends the parent an ordinary click command on
  // release. With the button no longer held that command is ignored; otherwise each press would
  // end with one step too many.
  held_ = 0;
  const LRESULT r = DefaultProcessing(WM_LBUTTONUP, w, l);
  if (HWindow) {
    KillTimer(kTimerId);
    // Posted, not sent, so the parent acts on the release after this handler has finished.
    if (Parent && Parent->HWindow) ::PostMessage(Parent->HWindow, UM_LBTNUP, static_cast<WPARAM>(Attr.Id), 0);
  }
  return r;
}

void TC_OwnerDrawButton::Draw(DRAWITEMSTRUCT& d, HBITMAP bitmap) {
  current_ = bitmap;
  // What the bitmap leaves uncovered shows the button face, never old pixels.
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  BITMAP bm;
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  HDC memory = CreateCompatibleDC(d.hDC);
  HGDIOBJ old = SelectObject(memory, bitmap);
  if (!BitBlt(d.hDC, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY)) MessageBeep(static_cast<UINT>(-1));
  SelectObject(memory, old);
  DeleteDC(memory);
}

void TC_OwnerDrawButton::ODADrawEntire(DRAWITEMSTRUCT& d) {
  // A pressed button usually has the focus too, so the pressed state is tested first.
  if (d.itemState & ODS_SELECTED) Draw(d, pressed_);
  else if (d.itemState & ODS_FOCUS) Draw(d, focus_);
  else Draw(d, normal_);
}

void TC_OwnerDrawButton::ODASelect(DRAWITEMSTRUCT& d) { ODADrawEntire(d); }

void TC_OwnerDrawButton::ODAFocus(DRAWITEMSTRUCT& d) { Draw(d, (d.itemState & ODS_FOCUS) ? focus_ : normal_); }

// --- TC_DTEdit --------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TC_DTEdit, TEdit)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_KILLFOCUS, EvKillFocus),
END_RESPONSE_TABLE;

TC_DTEdit::TC_DTEdit(TWindow* parent, int id, unsigned textLen, TModule* module) : TEdit(parent, id, textLen, module) {}

// Equal bounds mean no range at all: Inc and Dec then skip the limit. A non-zero wrap goes round
// at the ends instead of stopping.
void TC_DTEdit::SetRange(int min, int max, int wrap) {
  min_ = static_cast<INT16>(min);
  max_ = static_cast<INT16>(max);
  wrap_ = static_cast<INT16>(wrap);
}

void TC_DTEdit::Inc() {
  if (value_ < 0x7FFF) ++value_;
  // With the day's range of 1 to 31 and wrapping, 31 steps to 32 and so to 1; the year does not
  // wrap and stays at 9999.
  if (min_ != max_ && value_ > max_) value_ = wrap_ ? min_ : max_;
  UpdateString();
}

void TC_DTEdit::Dec() {
  if (value_ > -0x7FFF) --value_;
  if (min_ != max_ && value_ < min_) value_ = wrap_ ? max_ : min_;
  UpdateString();
}

void TC_DTEdit::UpdateValue() {
  const std::string text = FieldText(this);
  // Text without a leading number gives 0, "12x" gives 12, and 40000 is held at 32767 so that the
  // cast cannot change its sign.
  value_ = static_cast<INT16>(std::clamp(std::atol(text.c_str()), -0x7FFFL, 0x7FFFL));
}

void TC_DTEdit::UpdateString() {
  if (!HWindow) return;
  // As many digits as the field shows now: "88" and "8888" of the template
  // give two and four; an emptied field shows the bare number.
  const int width = static_cast<int>(FieldText(this).size() % 10);
  // Room enough: the width is at most 9 and the longest bare number, -32767, has six characters.
  char text[16];
  if (width) std::snprintf(text, sizeof text, "%0*i", width, static_cast<int>(value_));
  else std::snprintf(text, sizeof text, "%i", static_cast<int>(value_));
  SetText(text);
}

bool TC_DTEdit::HoldsANumber() const {
  // Stricter than UpdateValue: an empty field, a sign or a trailing letter fails here, though each
  // would still yield a value there.
  const std::string text = FieldText(this);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

LRESULT TC_DTEdit::EvLButtonDown(WPARAM w, LPARAM l) {
  const LRESULT r = DefaultProcessing(WM_LBUTTONDOWN, w, l);
  if (Parent && Parent->HWindow) ::PostMessage(Parent->HWindow, UM_GAINEDFOCUS, 0, reinterpret_cast<LPARAM>(this));
  return r;
}

LRESULT TC_DTEdit::EvKillFocus(WPARAM w, LPARAM l) {
  const LRESULT r = DefaultProcessing(WM_KILLFOCUS, w, l);
  UpdateValue();
  return r;
}

// --- win.ini intl -------------------------------------------------------------------------

TC_IntlFormat TC_IntlFormat::Read() {
  TC_IntlFormat f;
  char buf[50] = "";
  // A size of 2 leaves room for one character and the zero byte, so only the first character of a
  // longer separator is used.
  GetProfileString("intl", "sDate", ".", buf, 2);
  if (buf[0]) f.dateSeparator = buf[0];
  GetProfileString("intl", "sShortDate", "dd.MM.yyyy", buf, sizeof buf);
  std::string shortDate = buf;
  std::transform(shortDate.begin(), shortDate.end(), shortDate.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::size_t d = shortDate.find('d');
  const std::size_t m = shortDate.find('m');
  // "dd.mm.yyyy" has d at 0 and m at 3, so the day comes first; "m/d/yyyy" has m at 0 and d at 2,
  // so the month does. The year's position plays no part.
  f.dayFirst = d != std::string::npos && (m == std::string::npos || d < m);
  GetProfileString("intl", "sTime", ":", buf, 2);
  if (buf[0]) f.timeSeparator = buf[0];
  return f;
}

// --- TC_DateEdit ---------------------------------------------------------------------------

TC_DateEdit::TC_DateEdit(TWindow* parent, TModule* module, const TDate& date)
    : up_(new TC_OwnerDrawButton(parent, IDC_UP, kUpBitmap, module)),
      down_(new TC_OwnerDrawButton(parent, IDC_DOWN, kDownBitmap, module)),
      date_(date) {
  const TC_IntlFormat intl = TC_IntlFormat::Read();
  separator_ = intl.dateSeparator;
  dayFirst_ = intl.dayFirst;
  // Only the control numbers change places with the date format. day_ stays the day with its own
  // range, so the rest of the class need not know the order on screen.
  day_ = new TC_DTEdit(parent, dayFirst_ ? IDC_FIRST : IDC_SECOND, 3, module);
  month_ = new TC_DTEdit(parent, dayFirst_ ? IDC_SECOND : IDC_FIRST, 3, module);
  year_ = new TC_DTEdit(parent, IDC_YEAR, 5, module);
  separator1_ = new TStatic(parent, IDC_SEPARATOR1, 2, module);
  separator2_ = new TStatic(parent, IDC_SEPARATOR2, 2, module);
  day_->SetRange(1, 31, 1);
  month_->SetRange(1, 12, 1);
  year_->SetRange(1, 9999, 0);
  // Gives the arrows a field to step before any has been clicked.
  current_ = day_;
}

void TC_DateEdit::SetupWindow() {
  // Has to wait until the controls have windows: UpdateString does nothing without one, and it
  // takes the number of digits from the placeholder text still in the field.
  UpdateDate(date_);
  const char sep[2] = {separator_, 0};
  separator1_->SetText(sep);
  separator2_->SetText(sep);
}

void TC_DateEdit::UpdateDate(const TDate& date) {
  day_->SetValue(static_cast<int>(date.DayOfMonth()));
  month_->SetValue(static_cast<int>(date.Month()));
  year_->SetValue(static_cast<int>(date.Year()));
  for (TC_DTEdit* f : {day_, month_, year_}) f->UpdateString();
}

TDate TC_DateEdit::EditToDate() const {
  const int d = day_->GetValue(), m = month_->GetValue(), y = year_->GetValue();
  // Cast to unsigned, a negative number would become a huge one, so values below 1 are turned into
  // the all-zero date first.
  if (d < 1 || m < 1 || y < 1) return TDate(0, 0, 0);
  return TDate(static_cast<unsigned>(d), static_cast<unsigned>(m), static_cast<unsigned>(y));
}

bool TC_DateEdit::DateIsValid() const { return EditToDate().IsValid(); }

void TC_DateEdit::ReadFields() {
  // EditToDate and DateIsValid look at the stored values, not at the text. The field that still
  // has the focus has not been read yet, so call this before them.
  for (TC_DTEdit* f : {day_, month_, year_}) f->UpdateValue();
}

bool TC_DateEdit::FieldsHoldNumbers() const {
  return day_->HoldsANumber() && month_->HoldsANumber() && year_->HoldsANumber();
}

void TC_DateEdit::CmDateUp() {
  if (!up_->IsHeld()) return;
  // Steps first and checks afterwards: 30.04. becomes 31.04., which does not exist, and goes back
  // to 30.04. Stepping the month of 31.03. is undone in the same way.
  current_->Inc();
  if (!DateIsValid()) {
    // A day cannot be stepped past the end of its month.
    current_->Dec();
    if (current_->HWindow) ::SetFocus(current_->HWindow);
    MessageBeep(static_cast<UINT>(-1));
  }
}

void TC_DateEdit::CmDateDown() {
  if (!down_->IsHeld()) return;
  current_->Dec();
}

void TC_DateEdit::SetSel() {
  if (!current_->HWindow) return;
  ::SetFocus(current_->HWindow);
  // With the whole text selected, the next digit typed replaces the old number.
  current_->SetSelection(0, static_cast<UINT>(FieldText(current_).size()));
}

LRESULT TC_DateEdit::UmGainedFocus(WPARAM, LPARAM l) {
  if (!l) return 1;
  auto* field = reinterpret_cast<TC_DTEdit*>(l);
  // The pointer comes out of a message, so it is compared with the own fields before it is kept; a
  // field of another control changes nothing.
  if (field == day_ || field == month_ || field == year_) current_ = field;
  return 0;
}

// --- TC_TimeEdit ---------------------------------------------------------------------------

TC_TimeEdit::TC_TimeEdit(TWindow* parent, TModule* module, const TTime& time)
    : up_(new TC_OwnerDrawButton(parent, IDC_UP, TC_DateEdit::kUpBitmap, module)),
      down_(new TC_OwnerDrawButton(parent, IDC_DOWN, TC_DateEdit::kDownBitmap, module)),
      hour_(new TC_DTEdit(parent, IDC_HOUR, 3, module)),
      minute_(new TC_DTEdit(parent, IDC_MINUTE, 3, module)),
      separatorStatic_(new TStatic(parent, IDC_SEPARATOR, 2, module)),
      separator_(TC_IntlFormat::Read().timeSeparator),
      time_(time),
      current_(hour_) {
  // Neither field wraps or carries: a minute of 59 stays 59 on a step up, and the hour does not
  // change.
  hour_->SetRange(0, 23, 0);
  minute_->SetRange(0, 59, 0);
}

void TC_TimeEdit::SetupWindow() {
  UpdateTime(time_);
  const char sep[2] = {separator_, 0};
  separatorStatic_->SetText(sep);
}

void TC_TimeEdit::UpdateTime(const TTime& time) {
  hour_->SetValue(static_cast<int>(time.Hour()));
  minute_->SetValue(static_cast<int>(time.Minute()));
  hour_->UpdateString();
  minute_->UpdateString();
}

TTime TC_TimeEdit::EditToTime() const {
  // Out-of-range entries are pulled to the nearest limit, 25:70 to 23:59, so the result does not
  // show that the input was wrong; TimeIsValid has to be asked for that.
  return TTime(TDate(), static_cast<unsigned>(std::clamp(hour_->GetValue(), 0, 23)),
               static_cast<unsigned>(std::clamp(minute_->GetValue(), 0, 59)), 0);
}

bool TC_TimeEdit::TimeIsValid() const {
  return hour_->GetValue() >= 0 && hour_->GetValue() <= 23 && minute_->GetValue() >= 0 && minute_->GetValue() <= 59;
}

void TC_TimeEdit::ReadFields() {
  // Needed before TimeIsValid or EditToTime, which use the stored numbers and would miss text
  // typed in the field that still has the focus.
  hour_->UpdateValue();
  minute_->UpdateValue();
}

bool TC_TimeEdit::FieldsHoldNumbers() const { return hour_->HoldsANumber() && minute_->HoldsANumber(); }

void TC_TimeEdit::CmTimeUp() {
  // No check follows the step, unlike in CmDateUp, because the limits of hour and minute do not
  // depend on each other.
  if (up_->IsHeld()) current_->Inc();
}

void TC_TimeEdit::CmTimeDown() {
  if (down_->IsHeld()) current_->Dec();
}

void TC_TimeEdit::SetSel() {
  if (!current_->HWindow) return;
  ::SetFocus(current_->HWindow);
  current_->SetSelection(0, static_cast<UINT>(FieldText(current_).size()));
}

LRESULT TC_TimeEdit::UmGainedFocus(WPARAM, LPARAM l) {
  if (!l) return 1;
  auto* field = reinterpret_cast<TC_DTEdit*>(l);
  if (field == hour_ || field == minute_) current_ = field;
  return 0;
}
