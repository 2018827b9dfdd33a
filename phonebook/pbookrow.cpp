// The phone-book record: entries at fixed offsets of the 122-byte body, texts cut to 29 bytes.
#include "phonebook/pbookrow.h"

#include "platform/kernel/bytes.h"

#include <cstring>

namespace {

// Turns entry numbers into places in the record body: 0 to 3 are 30-byte texts at n * 30, so entry
// 3 starts at 90, and 4 is the 16-bit flag at 120. Other numbers get null, size 0 or "Undefined".
constexpr int kInternalOffset = 120;

}  // namespace

TCPBookRow::TCPBookRow() { std::memset(body_, 0, sizeof body_); }

char* TCPBookRow::GetEntry(int n) const {
  if (n >= kName && n <= kAreaCode) return body_ + n * kTextBytes;
  if (n == kInternal) return body_ + kInternalOffset;
  return nullptr;
}

std::int16_t TCPBookRow::GetSizeOfEntry(int n) const {
  if (n >= kName && n <= kAreaCode) return kTextBytes;
  if (n == kInternal) return 2;
  return 0;
}

std::string TCPBookRow::AsString(int n) const {
  if (n >= kName && n <= kAreaCode) return TextOfEntry(GetEntry(n), kTextBytes);
  if (n == kInternal) return std::to_string(Internal());
  return "Undefined";
}

// A number outside 0 to 4 matches neither test and leaves the body unchanged.
void TCPBookRow::InString(int n, const std::string& text) {
  if (n >= kName && n <= kAreaCode) StoreTextEntry(GetEntry(n), kTextBytes, text);
  if (n == kInternal) SetInternal(NumberEntryFromText(text));
}

INT16 TCPBookRow::Internal() const { return readI16(body_ + kInternalOffset); }

void TCPBookRow::SetInternal(INT16 flag) { writeI16(body_ + kInternalOffset, flag); }
