// What tells the two builds of the simulated interface apart: Simtek, and the older Fantel in which the person posts nearly every line event by hand.
#pragma once

// One library of each build is made from the same sources; the module file
// of each says which build it is (backend/simtek_module.cpp).
struct TSimBuild {
  const char* deviceName;        // written into the record by DV_OPEN
  int windowDialog;              // the simulation window's dialog
  bool translatedWindow;         // its caption and call texts come from the string table
  bool fixedFormat;              // 8000 samples per second, 8 bits, mono; section WaveFormat is not read
  bool dialResult;               // DV_DIAL also reports the end of dialling and asks how the call goes on
  bool busyNeedsConnection;      // "Busy" posts only while off hook
  bool touchToneDebugLine;       // "DTMF: %c" for each touch tone found in the sound
};

// The build this library is.
const TSimBuild& SimBuild();
