// Help: every WinHelp request is told to the observer; one that would show help shows a box saying there is none.
#include "platform/user/help.h"

#include "platform/kernel/session.h"
#include "platform/user/user.h"

#include <string>

BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, std::uintptr_t data) {
  std::string file = helpFile ? helpFile : "";
  if (telva::SessionObserver* o = telva::GetSessionObserver()) o->OnHelp(owner, file, command, data);
  switch (command) {
    case HELP_QUIT:
    case HELP_SETINDEX:
    case HELP_SETWINPOS:
      return TRUE;
  }
  std::string text = "Help is not available.\n\nThe help file \"" + file + "\"";
  if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP) text += " (topic " + std::to_string(data) + ")";
  text += " is not installed with this version.";
  MessageBox(owner, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
  return TRUE;
}
