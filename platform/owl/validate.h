// Class library validators: TValidator, the character set TCharSet, and TFilterValidator over an allowed set.
#pragma once

#include "platform/owl/control.h"

#include <utility>
#include <vector>

// Options of a validator.
#define voFill 0x0001
#define voTransfer 0x0002
#define voOnAppend 0x0004

// A set of characters: "0-9 ()-/" holds the digits, the blank, "(" and
// every character from ")" to "/" - a dash between two characters is a
// range, one at either end stands for itself. Texts are UTF-8 and sets hold
// whole characters.
class TCharSet {
 public:
  TCharSet() = default;
  TCharSet(const char* allowed);  // NOLINT: made from the allowed set's text, as the validators are
  bool Has(char32_t c) const;
  void Enable(char32_t first, char32_t last);

 private:
  std::vector<std::pair<char32_t, char32_t>> ranges_;
};

class TValidator {
 public:
  TValidator() = default;
  virtual ~TValidator() = default;

  // Tells the person that the input is wrong; the base says nothing.
  virtual void Error() {}
  // Whether the text, as typed so far, may stand (called per key and paste).
  virtual bool IsValidInput(char* input, bool suppressFill);
  // Whether the whole text is acceptable (called at OK).
  virtual bool IsValid(const char* input);
  virtual UINT Transfer(char* text, void* buffer, TTransferDirection direction);
  // IsValid, and Error when it is not.
  bool Valid(const char* input);

  bool HasOption(int option) const { return (Options & option) != 0; }
  void SetOption(int option) { Options = static_cast<std::uint16_t>(Options | option); }
  void UnsetOption(int option) { Options = static_cast<std::uint16_t>(Options & ~option); }

 protected:
  std::uint16_t Options = 0;
};

// Accepts only texts made of the allowed characters.
class TFilterValidator : public TValidator {
 public:
  TFilterValidator(const TCharSet& validChars);  // NOLINT: an allowed set's text converts
  void Error() override;
  bool IsValidInput(char* input, bool suppressFill) override;
  bool IsValid(const char* input) override;

 protected:
  TCharSet ValidChars;
};
