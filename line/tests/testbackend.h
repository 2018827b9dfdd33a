// The test backend's control: the calls it saw, the answers it gives, the records it copies, the events it posts on demand, and the call audio it carries.
#pragma once

#include "line/backend.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One call of an entry point, as the backend saw it.
struct TestBackendCall {
  std::string name;              // the export: "DV_HOOKOFF"
  std::vector<long long> args;   // the number arguments in order (devices, flags, ids, windows)
  std::string text;              // the text argument (dial string, digits, file name), "" when none
};

// Reached through the export "TestBackend_Control" of each build of the test
// backend (libTestBackend.so and the builds that leave entry points out).
class TestBackend {
 public:
  virtual ~TestBackend() = default;

  // Forgets the calls, the answers and the hook; the records go back to
  // their state after loading.
  virtual void Reset() = 0;
  // Posts, or sends, an event to the window the device was opened for.
  virtual BOOL Post(TEDvEvent event, WPARAM w, LPARAM l) = 0;
  virtual LRESULT Send(TEDvEvent event, WPARAM w, LPARAM l) = 0;
  // Call audio from the line: the blocks go to the device's notify window as
  // dv_DataReceived (wParam the device, the record's value the block's
  // index), one every everyMs from a timer of that window's task, until all
  // are out. They stay valid until Reset or the next delivery.
  virtual void DeliverAudio(std::vector<std::string> blocks, UINT everyMs) = 0;
  // The line falls silent: the blocks not yet out never come.
  virtual void StopAudio() = 0;

  int Count(const std::string& name) const {
    int n = 0;
    for (const TestBackendCall& c : calls) n += c.name == name;
    return n;
  }

  std::vector<TestBackendCall> calls;
  // What an entry point answers, by its export name; one not named answers
  // its default (DV_OPEN the handle, DV_ISOPEN 1, DV_GETNUMBEROFDEVICES 3,
  // DV_APIVERSION 99, everything else 0).
  std::map<std::string, long long> answers;
  // The records of devices 0, 1 and 2 (DV_GETSTATE, DV_ENUMBERDEVICES).
  TDvDeviceState state[3];
  // The caption DV_GETADDIINFOCAPTION copies.
  std::string caption = "Caption";
  // The window DV_OPEN was given.
  HWND notify = 0;
  // DV_OPEN sends dv_DeviceOpened before it answers, instead of posting it.
  bool sendOpenedDuringOpen = false;
  // Every block DV_PUTDATA was given, whole and in order.
  std::vector<std::string> dataSent;
  // How many blocks of the delivery have gone out.
  std::size_t audioDelivered = 0;
  // Runs inside every call, after it was recorded.
  std::function<void(const TestBackendCall&)> onCall;
};

using TestBackendControlProc = TestBackend* (*)();
