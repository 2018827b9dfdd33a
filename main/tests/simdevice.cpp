// Device 0 of the simulated interface, reached through the backend's own tables.
#include "main/tests/simdevice.h"

#include "backend/simtek.h"
#include "backend/simulation.h"

namespace kyotest {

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

}  // namespace kyotest
