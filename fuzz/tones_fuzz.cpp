// The touch-tone and cadence detectors on any settings and any sample blocks: every answer is one the detector
// has, the measurements stay in their ranges, and a block is read within its length. The simulated line's
// detector pair then gets the same blocks as its recorded buffers, which it cuts into touch-tone slices.
//
// Input: the settings of filter.ini up to "\n--\n", then a byte of block length (x 8), a byte of format, the samples.
#include "backend/simaudio.h"
#include "fuzz/fuzzing.h"
#include "tones/cadence.h"
#include "tones/dtmf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const auto [settings, rest] = SplitSettings(Text(data, size));
  if (rest.size() < 2) return 0;
  const DWORD fragment = 8u * (static_cast<unsigned char>(rest[0]) + 1u);
  const bool sixteen = rest[1] & 1;
  const bool stereo = rest[1] & 2;
  const std::string samples = rest.substr(2);
  const std::string ini = Desk().WindowsDir() + "/fuzztone.ini";
  Put(ini, settings);
  // The line's detector pair reads its settings under their own name.
  Put(Desk().WindowsDir() + "/filter.ini", settings);

  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = 1;
  format.wf.nChannels = stereo ? 2 : 1;
  format.wf.nSamplesPerSec = 8000;
  format.wBitsPerSample = sixteen ? 16 : 8;
  format.wf.nBlockAlign = static_cast<WORD>(format.wf.nChannels * format.wBitsPerSample / 8);
  format.wf.nAvgBytesPerSec = 8000u * format.wf.nBlockAlign;

  // Blocks of the fragment's length, and now and then a shorter or a longer one.
  auto blockAt = [&](std::size_t at) {
    const std::size_t want = at % 3 == 1 ? fragment / 2 + 1 : at % 7 == 2 ? fragment + 1 : fragment;
    return std::min<std::size_t>(samples.size() - at, want);
  };

  TCCalcDTMF dtmf;
  const bool dtmfUp = dtmf.Init("fuzztone.ini", fragment, &format) == 0;
  TCCalcCadence cadence;
  const bool cadenceUp = cadence.Init("fuzztone.ini", fragment, &format) == 0;
  FUZZ_CHECK(Get(ini) == settings, "setting up a detector changed its settings file");
  for (std::size_t at = 0, block = 0; at < samples.size(); at += block) {
    block = blockAt(at);
    // Exactly the block's bytes on the heap: a read past them is caught.
    auto bytes = std::make_unique<char[]>(block);
    std::memcpy(bytes.get(), samples.data() + at, block);
    const int key = dtmf.Calculate(bytes.get(), static_cast<DWORD>(block));
    if (block > fragment) FUZZ_CHECK(key == -1, "a block longer than the fragment was taken");
    if (!dtmfUp) FUZZ_CHECK(key == -1 || key == 0, "a detector not set up answered " + std::to_string(key));
    FUZZ_CHECK(key == 0 || key == -1 || std::strchr("123456789*0#", key), "key " + std::to_string(key));
    for (int t = 0; t < TCCalcDTMF::kTones; ++t) FUZZ_CHECK(dtmf.Strength(t) >= 0, "a negative strength");
    const int answer = cadence.Calculate(bytes.get(), static_cast<DWORD>(block));
    FUZZ_CHECK(answer >= TCCalcCadence::kRefused && answer <= TCCalcCadence::kBusy3, "cadence " + std::to_string(answer));
    if (cadenceUp && answer != TCCalcCadence::kRefused) {
      const float level = cadence.GetLevel();
      FUZZ_CHECK(std::isfinite(level) && level >= 0 && level <= 128, "level " + std::to_string(level));
      FUZZ_CHECK(std::isfinite(cadence.GetLastOnPhaseMs()) && std::isfinite(cadence.GetLastOffPhaseMs()),
                 "a phase that is no number");
    }
  }
  
  // The pair of the simulated line: the blocks are its recorded buffers, the fragment the longest it takes.
  Desk().ClearObservations();
  TCIsdnEOSFilter pair(0, "dv_SilenceFor1Sec", "dv_TouchToneDetected", fragment, format);
  FUZZ_CHECK(!pair.TouchTonesAccepted() || (pair.SliceBytes() > 0 && pair.SliceBytes() <= std::max<DWORD>(fragment, 2)),
             "a slice of " + std::to_string(pair.SliceBytes()) + " bytes");
  for (std::size_t at = 0, block = 0; at < samples.size(); at += block) {
    block = blockAt(at);
    auto bytes = std::make_unique<char[]>(block);
    std::memcpy(bytes.get(), samples.data() + at, block);
    const INT16 answer = pair.Calculate(bytes.get(), static_cast<DWORD>(block));
    const bool refused = pair.TouchTonesAccepted() && block > fragment;
    FUZZ_CHECK(answer == (refused ? 2 : 0), "the pair answered " + std::to_string(answer));
  }
  for (const std::string& line : Desk().DebugLines())
    if (line.rfind("DTMF: ", 0) == 0)
      FUZZ_CHECK(line.size() == 7 && std::strchr("123456789*0#", line[6]), "reported " + line);
  return 0;
}
