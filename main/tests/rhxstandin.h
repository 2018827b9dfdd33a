// A stand-in for the outside voice-mail program: started as "rhxusa.exe" or "rhxger.exe", it answers the registered messages and records what it got.
#pragma once

#include "platform/user/user.h"

#include <string>
#include <vector>

namespace rhxstandin {

struct TState {
  std::vector<std::string> heard;  // "RhxDeActivate", "RhxActivate", "RhxGetState", "RhxClose"
  std::string commandLine;
  INT16 lineState = 0;             // its answer to RhxGetState: 2 while it uses the line
  HWND window = 0;
  HWND controller = 0;
  int starts = 0;
};

TState& State();
// Registers the program under both file names and forgets what an earlier one heard.
void Register();
void Unregister();

}  // namespace rhxstandin
