// The platform's own window module: registers the standard control and dialog classes and sets the desktop's look.
#include "platform/user/controls/private/controlclasses.h"

#include "platform/kernel/module.h"


namespace telva {

void StartDisplayClipboard();
void StopDisplayClipboard();

namespace {

int UserMain(HINSTANCE) {
  RegisterDialogClass();
  RegisterButtonClass();
  RegisterEditClass();
  RegisterStaticClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  DisplayUseSystemLook();
  StartDisplayClipboard();
  return 1;
}

int UserExit(int) {
  StopDisplayClipboard();
  return 1;
}

const TModuleDeclaration kUser("USER", {}, {}, TModuleHooks{UserMain, UserExit});

}  // namespace
}  // namespace telva
