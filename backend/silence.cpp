// Silence detectors: count the completed seconds of quiet sound in the recorded buffers.
#include "backend/silence.h"

#include "platform/kernel/profile.h"

namespace {

// Each buffer is judged as a whole: Calculate counts the samples inside the quiet band and Decide
// turns that count into silent or loud. Silent buffers add up to seconds across calls, and one
// loud buffer starts the count again. The derived constructors read the settings before they set
// the band, which depends on Varianz.
constexpr const char* kIni = "Quarnel.ini";
constexpr const char* kSection = "EOSFilter";
constexpr int kDefaultVarianz = 10;
constexpr int kDefaultRatio = 10;
constexpr int kMiddle8 = 127;

}  // namespace

TCCalcEOS::TCCalcEOS(const PCMWAVEFORMAT& f) : format(f) {}

void TCCalcEOS::Reset() {
  silentSeconds = 0;
  sampleTotal = 0;
}

void TCCalcEOS::ReadSettings() {
  Varianz = static_cast<INT16>(GetPrivateProfileInt(kSection, "Varianz", kDefaultVarianz, kIni));
  Ratio = static_cast<INT16>(GetPrivateProfileInt(kSection, "Ratio", kDefaultRatio, kIni));
}

INT16 TCCalcEOS::Decide(DWORD samples, DWORD quiet) {
  // Wide arithmetic: a long buffer or a large ratio must not wrap.
  long long loud = static_cast<long long>(samples) - quiet;
  // With Ratio 10, a buffer of 8000 samples allows 800: 700 loud ones keep it silent, 800 end the
  // silence.
  long long allowed = static_cast<long long>(samples / 100) * Ratio;
  if (loud >= allowed) {
    silentSeconds = 0;
    sampleTotal = 0;
    return 0;
  }
  sampleTotal += samples;
  // A second holds the samples of every channel.
  DWORD perSecond = format.wf.nSamplesPerSec * (format.wf.nChannels ? format.wf.nChannels : 1);
  if (sampleTotal < perSecond) return 0;
  ++silentSeconds;
  // Samples beyond the full second are dropped, so a buffer completes at most one.
  sampleTotal = 0;
  return 1;
}

TCCalcEOS8::TCCalcEOS8(const PCMWAVEFORMAT& f) : TCCalcEOS(f) {
  ReadSettings();
  lowerBound = static_cast<INT16>(kMiddle8 - Varianz);
  upperBound = static_cast<INT16>(kMiddle8 + Varianz);
}

INT16 TCCalcEOS8::Calculate(const char* data, DWORD length) {
  if (!data) return 0;
  DWORD quiet = 0;
  for (DWORD i = 0; i < length; ++i) {
    int s = static_cast<unsigned char>(data[i]);
    // With Varianz 10 the values 118 to 136 are quiet.
    quiet += (s > lowerBound && s < upperBound) ? 1 : 0;
  }
  return Decide(length, quiet);
}

TCCalcEOS16::TCCalcEOS16(const PCMWAVEFORMAT& f) : TCCalcEOS(f) {
  ReadSettings();
  lowerBound = static_cast<INT16>(-Varianz);
  upperBound = Varianz;
}

INT16 TCCalcEOS16::Calculate(const char* data, DWORD length) {
  if (!data) return 0;
  DWORD samples = length / 2;
  DWORD quiet = 0;
  for (DWORD i = 0; i < samples; ++i) {
    // The sign must survive: 0xFFFF is -1 and has high byte -1, not 255.
    int high = static_cast<signed char>(data[2 * i + 1]);
    quiet += (high > lowerBound && high < upperBound) ? 1 : 0;
  }
  return Decide(samples, quiet);
}
