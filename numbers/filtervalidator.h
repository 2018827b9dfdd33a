// The input filter of the suite's number edits: a filter validator that reports a wrong character in the main program's words.
#pragma once

#include "platform/owl/validate.h"

// Every library with number edits has this class compiled in (static
// library filtervalidator), so none depends on another for it.
class TCFilterValidator : public TFilterValidator {
 public:
  explicit TCFilterValidator(const char* allowed);

  // The "Invalid characters" box: strings 11701 and 11702 of the application.
  void Error() override;
};
