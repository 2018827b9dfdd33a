// Device 0 of the simulated interface, reached through the backend's own tables.
#include "main/tests/simdevice.h"

#include "backend/simtek.h"
#include "backend/simulation.h"
#include "backend/tests/simtest.h"

namespace kyotest {

// Reaches into the backend's device table, so tests can read device 0's record and work its window
// as a person would. While the device is closed its window pointer is null: the handle reads as 0
// and commands are dropped silently.
HWND SimulationWindow() {
  TSimDevice& d = Simtek().devices[0];
  return d.window ? d.window->HWindow : 0;
}

void SimulationCommand(int id) {
  TSimDevice& d = Simtek().devices[0];
  if (d.window) d.window->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
}

HWND SimulationNotifyWindow() { return Simtek().devices[0].record.NotifyWindow; }
int SimulationHookState() { return Simtek().devices[0].record.HookState; }

HWND SimulationDialResult() { return simtest::FindSelBusy(); }

void SimulateCallFrom(telva::TestDesktop& desk, const std::string& number) {
  HWND edit = GetDlgItem(SimulationWindow(), IDC_CALLERNUMBER);
  // The number has to be in the edit field before the command starts the call.
  desk.RunInTask([&] { SetWindowText(edit, number.c_str()); });
  desk.RunInTask([] { SimulationCommand(CM_SIMULATECALL); });
  desk.RunUntilIdle();
  desk.Advance(100);
}

}  // namespace kyotest
