// The control of the test bridge library: the calls its entry points saw and the answers they give.
#pragma once

#include <string>
#include <vector>

struct TestBridge {
  std::vector<std::string> calls;  // "init 1234", "done", "show <file>|<a>|<b>|<text>", "hook on", "hook off"
  int initAnswer = 0;
  int doneAnswer = 0;
  int showAnswer = 0;
};

using TestBridgeControlProc = TestBridge* (*)();
