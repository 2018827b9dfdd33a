// TTime and TDate on the session clock.
#include "platform/owl/time.h"

#include "platform/kernel/session.h"

#include <cstdio>
#include <ctime>

namespace {

// 69 years of 365 days plus 17 leap days make 25202 days, times 86400 seconds.
constexpr std::int64_t kUnixTo1901 = 2177452800;  // seconds from 1901-01-01 to 1970-01-01

// So 2000 is a leap year, while 2100 is not.
bool Leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// month must be 1 to 12, as it indexes the table unchecked.
unsigned DaysIn(unsigned month, unsigned year) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && Leap(year) ? 29 : days[month - 1];
}

// Civil date from days since 1901-01-01.
void Civil(std::uint32_t day, unsigned* d, unsigned* m, unsigned* y) {
  // Whole years are taken off first, then whole months. Day 400 less the 365 of 1901 leaves 35,
  // less January's 31 leaves 4, which is 5 February 1902.
  unsigned year = 1901;
  for (;;) {
    unsigned len = Leap(year) ? 366 : 365;
    if (day < len) break;
    day -= len;
    ++year;
  }
  unsigned month = 1;
  while (day >= DaysIn(month, year)) day -= DaysIn(month++, year);
  *d = day + 1;
  *m = month;
  *y = year;
}

long LocalOffset(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  // Seconds east of UTC at that moment, daylight saving included.
  return local.tm_gmtoff;
}

}  // namespace

std::uint32_t TTime::FromUnix(std::int64_t unixSeconds) {
  // Unix second 0 in a zone one hour east gives 0 + 3600 + 2177452800 = 2177456400.
  return static_cast<std::uint32_t>(unixSeconds + LocalOffset(unixSeconds) + kUnixTo1901);
}

std::int64_t TTime::ToUnix(std::uint32_t s) {
  // Still local time, read as if it were UTC; taking off the zone's offset makes it UTC.
  // 2177456400 gives 3600, and one hour east that returns to 0.
  std::int64_t guess = static_cast<std::int64_t>(s) - kUnixTo1901;
  return guess - LocalOffset(guess);
}

TTime::TTime() : seconds_(FromUnix(telva::WallSeconds())) {}

// The parts are simply added without a range check, so hour 24 means midnight of the next day.
TTime::TTime(const TDate& date, unsigned hour, unsigned minute, unsigned second)
    : seconds_(date.DayNumber() * 86400u + hour * 3600u + minute * 60u + second) {}

std::string TTime::AsString() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", Hour(), Minute(), Second());
  return buf;
}

TDate::TDate() : day_(TTime().Seconds() / 86400) {}

TDate::TDate(unsigned day, unsigned month, unsigned year) {
  // The month is tested before DaysIn uses it as an index. A refused date keeps day_ at 0 and so
  // reads as 1 January 1901; only IsValid tells the two apart.
  if (year < 1901 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) {
    valid_ = false;
    return;
  }
  std::uint32_t n = 0;
  for (unsigned y = 1901; y < year; ++y) n += Leap(y) ? 366 : 365;
  for (unsigned m = 1; m < month; ++m) n += DaysIn(m, year);
  // For 1 March 1904, three years give 1095 and January and February 31 + 29, so the day number is
  // 1155.
  day_ = n + day - 1;
}

TDate TDate::FromDayNumber(std::uint32_t day) {
  // Starts from a fixed valid date, because the default constructor would read the clock.
  TDate d(1, 1, 1901);
  d.day_ = day;
  return d;
}

unsigned TDate::DayOfMonth() const {
  unsigned d, m, y;
  // Nothing is cached: this, Month and Year each walk the years from 1901 again.
  Civil(day_, &d, &m, &y);
  return d;
}

unsigned TDate::Month() const {
  unsigned d, m, y;
  Civil(day_, &d, &m, &y);
  return m;
}

unsigned TDate::Year() const {
  unsigned d, m, y;
  Civil(day_, &d, &m, &y);
  return y;
}

// 1 January 1901 was a Tuesday.
unsigned TDate::WeekDay() const { return (day_ + 1) % 7 + 1; }
