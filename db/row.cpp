// Record interface of the record database: size, copy, compare and clear shared by every record type.
#include "db/row.h"

#include "platform/kernel/kernel.h"

#include <cctype>
#include <climits>
#include <cstring>

// Gives every record type its size, copy, compare and clear by way of the body address and entry
// sizes that the type itself supplies. The size is summed over the entries once and kept; the
// copy, the clear and the equality test all take their byte count from it. Should entry sizes
// change later, CalcSize must run again, because GetSize keeps answering a positive cached sum.
std::int16_t TC_DbRowBase::CalcSize() {
  cachedSize_ = 0;
  const int entries = GetNumberOfEntries();
  for (int n = 0; n < entries; ++n)
    cachedSize_ = static_cast<std::int16_t>(cachedSize_ + GetSizeOfEntry(n));
  return cachedSize_;
}

std::int16_t TC_DbRowBase::GetSize() {
  return cachedSize_ > 0 ? cachedSize_ : CalcSize();
}

std::int16_t TC_DbRowBase::Set(TC_DbRowBase* other) {
  if (other == nullptr) return 1;
  // Checked before anything is assigned, so a refused copy leaves this row's header and body
  // untouched.
  if (other->GetSize() != GetSize()) return 2;
  isn_ = other->isn_;
  deleted_ = other->deleted_;
  // memmove: a row may be set from itself.
  std::memmove(Get(), other->Get(), static_cast<std::size_t>(GetSize()));
  return 0;
}

std::int16_t TC_DbRowBase::Compare(const TC_DbRowBase* other, int n) const {
  const int size = GetSizeOfEntry(n);
  const auto* mine = reinterpret_cast<const unsigned char*>(GetEntry(n));
  const auto* theirs = other ? reinterpret_cast<const unsigned char*>(other->GetEntry(n)) : nullptr;
  // An entry that can't be compared counts as equal, so 2 alone doesn't prove that the bytes
  // match.
  if (size <= 0 || mine == nullptr || theirs == nullptr) return 2;
  const int order = std::memcmp(mine, theirs, static_cast<std::size_t>(size));
  return order < 0 ? 1 : order == 0 ? 2 : 3;
}

void TC_DbRowBase::Clear() {
  std::memset(Get(), 0, static_cast<std::size_t>(GetSize()));
}

std::int16_t TC_DbRowBase::operator==(const TC_DbRowBase& other) {
  const auto size = static_cast<std::size_t>(GetSize());
  return std::memcmp(Get(), other.Get(), size) == 0 ? 1 : 0;
}

void StoreTextEntry(char* entry, int width, std::string_view text) {
  if (entry == nullptr || width <= 0) return;
  // Cut at a character boundary; the rest of the field is zeros.
  const std::size_t length = CopyText(entry, static_cast<std::size_t>(width), text);
  // Whole-width comparisons such as operator== see the bytes behind the text too; leftovers there
  // would make equal texts differ.
  std::memset(entry + length, 0, static_cast<std::size_t>(width) - length);
}

std::string TextOfEntry(const char* entry, int width) {
  if (entry == nullptr || width <= 0) return {};
  const void* end = std::memchr(entry, 0, static_cast<std::size_t>(width));
  // Without a NUL the whole width is the text.
  const std::size_t length = end ? static_cast<const char*>(end) - entry : static_cast<std::size_t>(width);
  return std::string(entry, length);
}

std::int16_t NumberEntryFromText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Held at 32768, one above SHRT_MAX, so that "-32768" survives negation; "99999" stops here
    // and ends as 32767, "-99999" as -32768. Capping at each digit also keeps long digit strings
    // from overflowing value.
    if (value > 32768) value = 32768;
  }
  if (negative) value = -value;
  if (value > SHRT_MAX) value = SHRT_MAX;
  return static_cast<std::int16_t>(value);
}
