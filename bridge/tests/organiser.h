// A stand-in for the outside organiser application: a program of the session that loads the bridge, dials through DIAL and records every call notification it is sent.
#pragma once

#include "platform/user/user.h"

#include <string>
#include <vector>

namespace organiser {

// Posted to the stand-in's window: it calls DIAL with State().toDial from its own task.
inline constexpr UINT kDialCommand = WM_USER + 1;

struct TState {
  HWND window = 0;
  HINSTANCE library = 0;     // the bridge, loaded by file name
  bool dialBound = false;    // "Dial" found in it
  std::string toDial;        // the number the next dial command dials
  bool dialNull = false;     // the next dial command passes no number
  int repeat = 1;            // how many times one dial command dials
  std::vector<int> dialAnswers;
  std::vector<std::string> notified;  // each call notification's key, or "refused: <why>"
};

TState& State();
// Registers the program as "Quorv" (the organiser's name) and forgets what an earlier one got.
void Register();
void Unregister();
// Dials from the stand-in's task, as the organiser's person would.
void Dial(const std::string& number);

}  // namespace organiser
