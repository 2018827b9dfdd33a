// The simulated interface's device 0 as the main program's tests see it: its window and its record.
#pragma once

#include "platform/user/user.h"

namespace kyotest {

// Device 0's simulation window, 0 while the device is closed.
HWND SimulationWindow();
// One of the simulation window's commands, as its own task would run it.
void SimulationCommand(int id);
// Device 0's notify window, hook state and handset state in the backend's record.
HWND SimulationNotifyWindow();
int SimulationHookState();

}  // namespace kyotest
