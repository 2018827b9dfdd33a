// The null wave driver: silence in, output dropped, both paced by the session clock.
#include "platform/mm/private/wavepacer.h"

#include <cstring>

namespace telva {
namespace {

class NullStream : public PacedStream {
 public:
  using PacedStream::PacedStream;

 protected:
  DWORD Produce(char* dst, DWORD n) override {
    // Silence: the midpoint for unsigned 8-bit samples, zero for 16-bit.
    std::memset(dst, Format().wBitsPerSample == 8 ? 0x80 : 0x00, n);
    return n;
  }
  void Consume(const char*, DWORD) override {}
};

class NullDriver : public WaveDriver {
 public:
  NullDriver() { RegisterWaveDriver(this); }
  const char* Name() const override { return "null"; }
  UINT DeviceCount(WaveDirection) override { return 1; }
  MMRESULT Query(WaveDirection, UINT, const PCMWAVEFORMAT&) override { return MMSYSERR_NOERROR; }
  MMRESULT Open(const WaveOpenRequest& request, std::unique_ptr<WaveStream>* stream) override {
    WaveFaults faults = WaveFaults::Read(this);
    if (faults.refuseOpen) return MMSYSERR_ALLOCATED;
    *stream = std::make_unique<NullStream>(request, faults);
    return MMSYSERR_NOERROR;
  }
};

NullDriver g_null;

}  // namespace
}  // namespace telva
