// A speech front-end for tests, loaded in place of Vocry: it counts the calls, answers from its settings and keeps the buffers it is fed.
#pragma once

#include "platform/kernel/wintypes.h"

#include <string>
#include <vector>

struct FakeVocry {
  int initCalls = 0;
  int doneCalls = 0;
  HWND client = 0;
  INT16 language = -1;
  std::string iniFile;
  // What INITASR answers (the recogniser window), DONEASR and ADDWAVEBUFFER answer.
  HWND window = 0x2345;
  INT16 doneAnswer = 0;
  INT16 addAnswer = 0;
  // The length and first byte of every buffer fed.
  std::vector<std::pair<DWORD, int>> buffers;
};

// Exported as "FakeVocry_Control".
using FakeVocryControlProc = FakeVocry* (*)();
