// The call-log record: one call of logfile2.log in fifteen entries of a 403-byte body.
#pragma once

#include "db/row.h"
#include "platform/kernel/wintypes.h"

#include <string>
#include <string_view>

// Entries are not in body order: Name (3) lies in front of Phone (2), and
// Charge (14) in front of the internal-call flag (13), the only binary entry.
class TC_LogFileRow final : public TC_DbRowBase {
 public:
  static constexpr int kRecordBytes = 403;

  enum : int {
    kId = 0,
    kUserId = 1,
    kPhone = 2,
    kName = 3,
    kDate = 4,
    kFrom = 5,
    kTo = 6,
    kUnits = 7,
    kComments = 8,
    kMsgFile = 9,
    kDuration = 10,
    kAreaCode = 11,     // column "Unused3"
    kCountryCode = 12,  // column "Unused2"
    kInternal = 13,     // column "Unused1": unsigned 32-bit
    kCharge = 14,
  };

  TC_LogFileRow();
  TC_LogFileRow(const TC_LogFileRow& other) = default;
  TC_LogFileRow& operator=(const TC_LogFileRow& other) = default;
  ~TC_LogFileRow() = default;

  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 15; }
  char* GetEntry(int n) const override;
  std::int16_t GetSizeOfEntry(int n) const override;
  std::string AsString(int n) const override;
  // A call log is not imported: texts never reach the record this way.
  void InString(int n, const std::string& text) override;

  // How the writers of a record fill it: a text entry is cut to its width
  // (at most width - 1 bytes, at a character boundary); other entries are
  // left alone.
  void SetText(int n, std::string_view text);
  DWORD InternalFlag() const;
  void SetInternalFlag(DWORD flag);

 private:
  mutable char body_[kRecordBytes];
};
