// Debugger output: one line per call on standard error, seen by the session's observer.
#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"

#include <cstdio>
#include <string>

void OutputDebugString(LPCSTR text) {
  std::string line = text ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (telva::SessionObserver* o = telva::GetSessionObserver()) o->OnDebugOutput(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}
