// A line heard through the file wave driver: a wave input records the samples with a record filter installed, on the virtual clock.
#pragma once

#include "audio/wavein.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/mm/wavedriver.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/tests/wavebytes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace listen {

class Closed : public TC_AuralonCallBackObj {
 public:
  void WimClosed(TC_WaveFileInfo*) override { closed = true; }
  bool closed = false;
};

// Writes samples as the file driver's input (in the suite folder), then, in
// a task of its own, records them in buffers of bufferMs with filter on the
// wave input until the input has been heard to its end and the device has closed.
inline void Listen(telva::TestDesktop& desk, TC_RecordFilter* filter, const std::string& samples,
                   const PCMWAVEFORMAT& format, long bufferMs = 1000) {
  telva::TestDesktop::WriteFile(desk.SuiteDir() + "/line.wav", wavebytes::Wave(format, samples));
  WritePrivateProfileString("drivers", "wave", "file", "system.ini");
  WritePrivateProfileString("wave.file", "Input", "line.wav", "system.ini");
  telva::ForgetWaveDriver();
  desk.RunInTask([&] {
    TWindow owner(nullptr, "Line listener");
    owner.Attr.Style = WS_POPUP;
    owner.Create();
    auto in = std::make_unique<TC_WaveIn>(&owner, format.wBitsPerSample, long(format.wf.nSamplesPerSec),
                                          format.wf.nChannels, bufferMs, WAVE_FORMAT_PCM);
    in->Create();
    Closed cb;
    in->InstallWaveCB(&cb);
    in->InstallFilter(filter);
    if (in->Start(WAVE_MAPPER) != 0) return;
    // The input's length and one buffer more: the last part comes back with the stop.
    const std::uint64_t end =
        telva::NowMs() + std::uint64_t(samples.size()) * 1000 / format.wf.nAvgBytesPerSec + std::uint64_t(bufferMs);
    UINT timer = SetTimer(0, 0, 100, nullptr);
    MSG m;
    while (telva::NowMs() < end && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    in->Stop();
    while (!cb.closed && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    KillTimer(0, timer);
  });
}

}  // namespace listen
