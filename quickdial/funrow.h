// The quick-dial record: one button of a panel, 213 bytes; also the drag buffer of a button.
#pragma once

#include "db/row.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/wintypes.h"

#include <string>
#include <string_view>

// Body of fun.db (integers little-endian):
//   0 category char[31] | 31 button int16 | 33 button text char[31]
//   | 64 country code char[31] | 95 area code char[31] | 126 number char[31]
//   | 157 internal-call flag int16 | 159 colour uint32 | 163 font (Win16 LOGFONT, 50 bytes)
class TCFunRow final : public TC_DbRowBase {
 public:
  static constexpr int kRecordBytes = 213;
  static constexpr int kTextBytes = 31;  // every text entry: at most 30 bytes and its NUL

  enum : int {
    kCategory = 0,
    kButton = 1,
    kText = 2,
    kCountryCode = 3,
    kAreaCode = 4,
    kNumber = 5,
    kInternal = 6,
    kColor = 7,
    kFont = 8,
  };

  // Empty texts, button 0, flag 0, colour 0, font all zero.
  TCFunRow();
  TCFunRow(std::string_view category, int button, std::string_view text, std::string_view countryCode,
           std::string_view areaCode, std::string_view number, int internal, unsigned long color,
           const LOGFONT& font);
  TCFunRow(const TCFunRow& other) = default;
  TCFunRow& operator=(const TCFunRow& other) = default;
  ~TCFunRow() = default;

  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 9; }
  char* GetEntry(int n) const override;
  std::int16_t GetSizeOfEntry(int n) const override;
  std::string AsString(int n) const override;
  // Texts and the flag only; button number, colour and font are not set from text.
  void InString(int n, const std::string& text) override;

  std::string Category() const { return AsString(kCategory); }
  INT16 Button() const;
  void SetButton(INT16 button);
  INT16 Internal() const;
  COLORREF Color() const;
  void SetColor(COLORREF color);
  LOGFONT Font() const;
  void SetFont(const LOGFONT& font);

 private:
  mutable char body_[kRecordBytes];
};
