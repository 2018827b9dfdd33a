// The call-progress filter and the monitor's counting settings on any filter.ini and any recorded buffers: the settings stay in
// their ranges, a refused format calls nothing, every report is one the filter has, and a buffer is read within its length.
//
// Input: filter.ini up to "\n--\n", then a byte of buffer size (x 37 + 1), a byte of format (bit 0: 11025/s, bit 1:
// 16 bits), a byte of detection mask, a byte that makes every fifth header claim more bytes than its buffer, the samples.
#include "fuzz/fuzzing.h"
#include "main/waveint.h"
#include "tones/callprogress.h"

#include <cstring>
#include <memory>

using namespace fuzzing;

namespace {

class Counting : public TCCBDetect {
 public:
  void Busy() override { ++reports; }
  void CallTone() override { ++reports; }
  void NoCadence() override { ++reports; }
  void Dtmf(INT16 key) override {
    ++reports;
    FUZZ_CHECK(key > 0 && key < 128 && std::strchr("123456789*0#", key), "key " + std::to_string(key));
  }
  void Eos() override {
    ++reports;
    ++eos;
  }
  void DebugValue(INT16 kind, float) override { FUZZ_CHECK(kind >= 1 && kind <= 3, "debug kind " + std::to_string(kind)); }
  long reports = 0;
  long eos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const auto [settings, rest] = SplitSettings(Text(data, size));
  if (rest.size() < 4) return 0;
  const std::size_t buffer = 37u * static_cast<unsigned char>(rest[0]) + 1u;
  const bool monitorRate = rest[1] & 1;
  const bool sixteen = rest[1] & 2;
  const DWORD mask = static_cast<unsigned char>(rest[2]) & 7u;
  const bool lyingHeaders = rest[3] & 1;
  const std::string samples = rest.substr(4);
  const std::string ini = Desk().WindowsDir() + "/filter.ini";
  Put(ini, settings);

  const TCWaveInt::Parms counts = TCWaveInt::ReadParms();
  for (INT16 v : {counts.busySetup, counts.busyAfter, counts.noCadSetup, counts.eosSetup})
    FUZZ_CHECK(v >= 1, "a count below 1: " + std::to_string(v));

  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = 1;
  format.wf.nChannels = 1;
  format.wf.nSamplesPerSec = monitorRate ? 11025 : 8000;
  format.wBitsPerSample = sixteen ? 16 : 8;
  format.wf.nBlockAlign = static_cast<WORD>(format.wBitsPerSample / 8);
  format.wf.nAvgBytesPerSec = format.wf.nSamplesPerSec * format.wf.nBlockAlign;

  Counting cb;
  TCDTMFFilter filter(10, "filter.ini", &cb);
  const int accepted = filter.SetRecordParms(&format);
  const bool takes = !monitorRate && !sixteen;
  FUZZ_CHECK((accepted == 0) == takes, "format answer " + std::to_string(accepted));
  filter.SetDetectionTypes(mask);
  filter.PriorStart(nullptr);
  std::size_t index = 0;
  for (std::size_t at = 0; at < samples.size(); at += buffer, ++index) {
    const std::size_t n = std::min(buffer, samples.size() - at);
    // Exactly the buffer's bytes on the heap: a read past them is caught.
    auto bytes = std::make_unique<char[]>(n);
    std::memcpy(bytes.get(), samples.data() + at, n);
    WAVEHDR h{};
    h.lpData = bytes.get();
    h.dwBufferLength = static_cast<DWORD>(n);
    h.dwBytesRecorded = lyingHeaders && index % 5 == 4 ? static_cast<DWORD>(n) * 3 + 240 : static_cast<DWORD>(n);
    filter.PriorCalculate(&h);
    FUZZ_CHECK(filter.GetCarry() < TCDTMFFilter::kBlockBytes, "carry " + std::to_string(filter.GetCarry()));
  }
  FUZZ_CHECK(Get(ini) == settings, "the filter changed its settings file");
  if (!takes) FUZZ_CHECK(cb.reports == 0, "an idle filter reported " + std::to_string(cb.reports));
  // An end of speech needs at least one second of 33 blocks.
  const long blocks = long(samples.size() / TCDTMFFilter::kBlockBytes) + 1;
  FUZZ_CHECK(cb.eos <= blocks / 33 + 1, "ends of speech " + std::to_string(cb.eos));
  return 0;
}
