// Class library time and date: TTime counts seconds since 1 January 1901, local time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

class TDate {
 public:
  // Today, on the session's clock.
  TDate();
  // A day of a month (1-12) of a year; an impossible date gives day 0.
  TDate(unsigned day, unsigned month, unsigned year);
  // Days since 1 January 1901 (that day is 0).
  static TDate FromDayNumber(std::uint32_t day);

  unsigned DayOfMonth() const;
  unsigned Month() const;
  unsigned Year() const;
  // 1 Monday ... 7 Sunday.
  unsigned WeekDay() const;
  std::uint32_t DayNumber() const { return day_; }
  bool IsValid() const { return valid_; }

  bool operator==(const TDate&) const = default;
  auto operator<=>(const TDate& o) const { return day_ <=> o.day_; }

 private:
  std::uint32_t day_ = 0;
  bool valid_ = true;
};

class TTime {
 public:
  static constexpr std::uint32_t kLastSecond = 0xFFFFFFFFu;

  // Now, on the session's clock.
  TTime();
  explicit TTime(std::uint32_t secondsSince1901) : seconds_(secondsSince1901) {}
  TTime(const TDate& date, unsigned hour = 0, unsigned minute = 0, unsigned second = 0);

  std::uint32_t Seconds() const { return seconds_; }
  unsigned Hour() const { return (seconds_ / 3600) % 24; }
  unsigned Minute() const { return (seconds_ / 60) % 60; }
  unsigned Second() const { return seconds_ % 60; }
  TDate Date() const { return TDate::FromDayNumber(seconds_ / 86400); }
  // "HH:MM:SS"
  std::string AsString() const;

  // Saturates at the ends of what 32 bits of seconds hold (1901 to February 2037):
  // a time moved past the end stays at the end instead of wrapping to 1901.
  TTime& operator+=(std::int64_t s) {
    const std::int64_t moved = static_cast<std::int64_t>(seconds_) + s;
    seconds_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(moved, 0, kLastSecond));
    return *this;
  }
  TTime& operator-=(std::int64_t s) { return *this += -s; }
  friend TTime operator+(TTime t, std::int64_t s) { return t += s; }
  friend TTime operator-(TTime t, std::int64_t s) { return t -= s; }
  bool operator==(const TTime&) const = default;
  auto operator<=>(const TTime& o) const { return seconds_ <=> o.seconds_; }

  // Unix seconds (UTC) to local seconds since 1901, and back.
  static std::uint32_t FromUnix(std::int64_t unixSeconds);
  static std::int64_t ToUnix(std::uint32_t secondsSince1901);

 private:
  std::uint32_t seconds_ = 0;
};
