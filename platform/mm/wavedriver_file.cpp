// The file wave driver: input read from a wave file, output written into one, paced by the session clock.
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/mm/private/riffwave.h"
#include "platform/mm/private/wavepacer.h"

#include <algorithm>
#include <cstring>

/*
 * Settings, in system.ini:
 *   [drivers]   wave=file
 *   [wave.file] Input=<wave file the wave input records; without it, silence>
 *               Output=<wave file each opened wave output plays into, rewritten at the open>
 * The input file's format must be the one the device is opened with. When
 * its samples have all been recorded the input ends: the block being filled
 * comes back with what it holds and later blocks stay in the driver until a reset.
 */

namespace telva {
namespace {

bool SameFormat(const PCMWAVEFORMAT& a, const PCMWAVEFORMAT& b) {
  return a.wf.wFormatTag == b.wf.wFormatTag && a.wf.nChannels == b.wf.nChannels &&
         a.wf.nSamplesPerSec == b.wf.nSamplesPerSec && a.wf.nAvgBytesPerSec == b.wf.nAvgBytesPerSec &&
         a.wf.nBlockAlign == b.wf.nBlockAlign && a.wBitsPerSample == b.wBitsPerSample;
}

class FileInStream : public PacedStream {
 public:
  FileInStream(const WaveOpenRequest& request, const WaveFaults& faults, std::vector<char> samples, bool endless)
      : PacedStream(request, faults), samples_(std::move(samples)), endless_(endless) {}

 protected:
  DWORD Produce(char* dst, DWORD n) override {
    if (endless_) {
      std::memset(dst, Format().wBitsPerSample == 8 ? 0x80 : 0x00, n);
      return n;
    }
    DWORD take = static_cast<DWORD>(std::min<std::uint64_t>(n, InputLeft()));
    if (take) std::memcpy(dst, samples_.data() + read_, take);
    read_ += take;
    return take;
  }
  std::uint64_t InputLeft() const override { return endless_ ? UINT64_MAX : samples_.size() - read_; }
  void Consume(const char*, DWORD) override {}

 private:
  std::vector<char> samples_;
  std::size_t read_ = 0;
  bool endless_;
};

class FileOutStream : public PacedStream {
 public:
  FileOutStream(const WaveOpenRequest& request, const WaveFaults& faults, std::unique_ptr<WaveFileWriter> writer)
      : PacedStream(request, faults), writer_(std::move(writer)) {}

 protected:
  DWORD Produce(char*, DWORD) override { return 0; }
  void Consume(const char* src, DWORD n) override {
    if (writer_) writer_->Write(src, n);
  }

 private:
  std::unique_ptr<WaveFileWriter> writer_;  // finished when the device closes
};

class FileDriver : public WaveDriver {
 public:
  FileDriver() { RegisterWaveDriver(this); }
  const char* Name() const override { return "file"; }
  UINT DeviceCount(WaveDirection) override { return 1; }

  MMRESULT Query(WaveDirection direction, UINT, const PCMWAVEFORMAT& format) override {
    if (direction == WaveDirection::Out) return MMSYSERR_NOERROR;
    WaveSound input;
    MMRESULT rc = ReadInput(format, &input, nullptr);
    return rc;
  }

  MMRESULT Open(const WaveOpenRequest& request, std::unique_ptr<WaveStream>* stream) override {
    WaveFaults faults = WaveFaults::Read(this);
    if (faults.refuseOpen) return MMSYSERR_ALLOCATED;
    if (request.direction == WaveDirection::In) {
      WaveSound input;
      bool endless = false;
      MMRESULT rc = ReadInput(request.format, &input, &endless);
      if (rc != MMSYSERR_NOERROR) return rc;
      *stream = std::make_unique<FileInStream>(request, faults, std::move(input.data), endless);
      return MMSYSERR_NOERROR;
    }
    std::unique_ptr<WaveFileWriter> writer;
    std::string output = Setting("Output");
    if (!output.empty()) {
      writer = std::make_unique<WaveFileWriter>();
      if (!writer->Create(output, request.format)) {
        OutputDebugString(("mmsystem: the file wave driver cannot write " + output).c_str());
        return MMSYSERR_NOTENABLED;
      }
    }
    *stream = std::make_unique<FileOutStream>(request, faults, std::move(writer));
    return MMSYSERR_NOERROR;
  }

 private:
  std::string Setting(const char* key) const {
    return ProfileString(WaveDriverSection(this).c_str(), key, "", "system.ini");
  }

  // The input file, which must have the device's format; none at all gives silence.
  MMRESULT ReadInput(const PCMWAVEFORMAT& format, WaveSound* input, bool* endless) {
    std::string path = Setting("Input");
    if (endless) *endless = path.empty();
    if (path.empty()) return MMSYSERR_NOERROR;
    std::string why = ReadWaveFile(path, input);
    if (!why.empty()) {
      OutputDebugString(("mmsystem: the file wave driver has no input: " + why).c_str());
      return MMSYSERR_NOTENABLED;
    }
    if (!SameFormat(input->format, format)) {
      OutputDebugString(("mmsystem: the file wave driver's input " + path + " has another format").c_str());
      return WAVERR_BADFORMAT;
    }
    return MMSYSERR_NOERROR;
  }
};

FileDriver g_file;

}  // namespace
}  // namespace telva
