// The audio library's module: its name, its module object, and the window titles of the devices.
#include "audio/sonadepo.h"

#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <string>

namespace {

TModule* g_module = nullptr;  // made once, kept for the life of the process

const std::string g_waveInTitle =
    std::string("TC_WaveIn(") + kSonadepoDeviceModule + "," + __DATE__ + "," + __TIME__ + ")";
const std::string g_waveOutTitle =
    std::string("TC_WaveOut(") + kSonadepoDeviceModule + "," + __DATE__ + "," + __TIME__ + ")";

TModuleDeclaration g_declaration("Sonadepo", {}, {}, TModuleHooks{
  [](HINSTANCE instance) {
    if (!g_module) g_module = new TModule("Sonadepo", instance);
    return 1;
  },
  nullptr,
});

}  // namespace

TModule* SonadepoModule() { return g_module; }
const char* SonadepoWaveInTitle() { return g_waveInTitle.c_str(); }
const char* SonadepoWaveOutTitle() { return g_waveOutTitle.c_str(); }
