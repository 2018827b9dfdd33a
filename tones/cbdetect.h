// Detection callback: what the call-progress filter and its detectors report to their owner.
#pragma once

#include "platform/kernel/wintypes.h"

// Kinds of DebugValue.
enum : INT16 { kDebugLevel = 1, kDebugOffPhaseMs = 2, kDebugOnPhaseMs = 3 };

class TCCBDetect {
 public:
  virtual ~TCCBDetect() = default;
  virtual void Busy() = 0;
  virtual void CallTone() = 0;
  virtual void NoCadence() = 0;
  virtual void Dtmf(INT16 key) = 0;
  virtual void Eos() = 0;
  // Cadence measurements, only while debug routing is on.
  virtual void DebugValue(INT16 kind, float value) {
    (void)kind;
    (void)value;
  }
};
