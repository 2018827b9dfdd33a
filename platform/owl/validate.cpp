// Class library validators: character sets with ranges, and the filter validator that checks each character.
#include "platform/owl/validate.h"

#include "platform/kernel/kernel.h"

#include <algorithm>

namespace {

// A character set is kept as inclusive code point ranges built from its text, and the filter
// accepts an input when each character lies in one of them. Valid drives the final check: it asks
// the virtual IsValid and calls Error on a refusal, which the filter shows as a message box.
std::vector<char32_t> CharsOf(const char* text) {
  std::vector<char32_t> out;
  if (!text) return out;
  for (char32_t c : CodePointsOf(text)) out.push_back(c);
  return out;
}

}  // namespace

TCharSet::TCharSet(const char* allowed) {
  std::vector<char32_t> c = CharsOf(allowed);
  for (std::size_t i = 0; i < c.size(); ++i) {
    // A range needs a character after the dash, hence i + 2: "0-9" becomes one range, while in
    // "9-" both characters stand for themselves.
    if (i + 2 < c.size() && c[i + 1] == '-') {
      Enable(c[i], c[i + 2]);
      i += 2;
    } else {
      Enable(c[i], c[i]);
    }
  }
}

bool TCharSet::Has(char32_t c) const {
  return std::any_of(ranges_.begin(), ranges_.end(),
                     [c](const std::pair<char32_t, char32_t>& r) { return c >= r.first && c <= r.second; });
}

void TCharSet::Enable(char32_t first, char32_t last) {
  if (first > last) std::swap(first, last);
  ranges_.emplace_back(first, last);
}

bool TValidator::IsValidInput(char*, bool) { return true; }

bool TValidator::IsValid(const char*) { return true; }

UINT TValidator::Transfer(char*, void*, TTransferDirection) { return 0; }

bool TValidator::Valid(const char* input) {
  if (IsValid(input)) return true;
  Error();
  return false;
}

TFilterValidator::TFilterValidator(const TCharSet& validChars) : ValidChars(validChars) {}

void TFilterValidator::Error() {
  MessageBox(0, "Invalid character in input", "Validator Error", MB_ICONEXCLAMATION | MB_OK);
}

bool TFilterValidator::IsValidInput(char* input, bool) {
  // A null or empty input yields no characters and so passes.
  for (char32_t c : CharsOf(input))
    if (!ValidChars.Has(c)) return false;
  return true;
}

bool TFilterValidator::IsValid(const char* input) {
  for (char32_t c : CharsOf(input))
    if (!ValidChars.Has(c)) return false;
  return true;
}
