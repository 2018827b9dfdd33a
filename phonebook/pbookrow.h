// The phone-book record: a name, the three parts of a phone number and the internal-call flag, 122 bytes.
#pragma once

#include "db/row.h"
#include "platform/kernel/wintypes.h"

#include <string>

// Body of pbook.db (integers little-endian):
//   0 name char[30] | 30 number char[30] | 60 country code char[30]
//   | 90 area code char[30] | 120 internal-call flag int16
class TCPBookRow final : public TC_DbRowBase {
 public:
  static constexpr int kRecordBytes = 122;
  static constexpr int kTextBytes = 30;  // every text entry: at most 29 bytes and its NUL

  enum : int { kName = 0, kNumber = 1, kCountryCode = 2, kAreaCode = 3, kInternal = 4 };

  TCPBookRow();
  TCPBookRow(const TCPBookRow& other) = default;
  TCPBookRow& operator=(const TCPBookRow& other) = default;
  ~TCPBookRow() = default;

  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 5; }
  char* GetEntry(int n) const override;
  std::int16_t GetSizeOfEntry(int n) const override;
  std::string AsString(int n) const override;
  void InString(int n, const std::string& text) override;

  INT16 Internal() const;
  void SetInternal(INT16 flag);

 private:
  mutable char body_[kRecordBytes];
};
