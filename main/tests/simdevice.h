// The simulated interface's device 0 as the main program's tests see it: its window and its record.
#pragma once

#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <string>

namespace kyotest {

// Device 0's simulation window, 0 while the device is closed.
HWND SimulationWindow();
// One of the simulation window's commands, as its own task would run it.
void SimulationCommand(int id);
// Device 0's notify window, hook state and handset state in the backend's record.
HWND SimulationNotifyWindow();
int SimulationHookState();
// The simulation's dial-result dialog while it asks the person how the far end answers, else 0.
HWND SimulationDialResult();
// The person at the far end calls from this number; the first ring comes 100 ms later.
void SimulateCallFrom(telva::TestDesktop& desk, const std::string& number);

}  // namespace kyotest
