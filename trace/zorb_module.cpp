// The trace library's module: its name, and the start hook that empties the sink and forgets any server window.
#include "platform/kernel/module.h"
#include "trace/zorb.h"

namespace {

int LibMain(HINSTANCE) {
  ZorbClearSink();
  TC_Registry("Zorbal.Ini").RegisterServer(0);
  return 1;
}

TModuleDeclaration g_module("Zorb", {}, {}, TModuleHooks{LibMain, nullptr});

}  // namespace
