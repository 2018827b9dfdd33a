// The input filter of the suite's number edits: its warning box, with the texts of the running program.
#include "numbers/filtervalidator.h"

#include "lang/languagemanager.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/module.h"
#include "platform/user/user.h"

#include <string>

namespace {

constexpr UINT kInvalidText = 11701;
constexpr UINT kInvalidCaption = 11702;

}  // namespace

TCFilterValidator::TCFilterValidator(const char* allowed) : TFilterValidator(TCharSet(allowed)) {}

void TCFilterValidator::Error() {
  // The texts are the application's; a task without an application object
  // still has its program module, which holds them just as well.
  TModule program("Application", GetTaskInstance(GetCurrentTask()));
  TModule* module = GetApplicationObject();
  if (!module) module = &program;
  TC_LanguageManager language(module, "telva.ini");
  const std::string text = language[kInvalidText];
  const std::string caption = language[kInvalidCaption];
  ::MessageBox(0, text.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONWARNING);
}
