// Wave format helpers: the format record read from and written to an ini section, copied, compared and queried.
#include "tones/waveformat.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Fills, loads, stores, copies, compares and queries wave format records field by field, keeping
// nothing between calls. Four of the fields pass through the ini file as ints, while the two rates
// pass as unsigned text through ReadRate and WriteRate. Reading does not check whether the fields
// fit together; WaveFormatIsSupported puts that question to the driver. Reading and writing a
// section answer 0 in every case, so the answer tells nothing about missing keys or failed writes.
constexpr int kRateText = 100;      // at most 99 characters
// The terminator counts too, which leaves 251 bytes for text.
constexpr int kDebugText = 252;
// Serves for both rates, because with 8 bits and one channel a sample is one byte and the two
// numbers are equal.
constexpr const char* kDefaultRate = "11025";

// A rate kept as text: the field changes only when the text is a number.
void ReadRate(const char* section, const char* key, const char* iniFile, DWORD* field) {
  char text[kRateText];
  GetPrivateProfileString(section, key, kDefaultRate, text, sizeof text, iniFile);
  unsigned long value = 0;
  // A leading number is enough, so "8000 Hz" gives 8000. Empty text or "fast" converts nothing and
  // the field stays, so the caller should have put a usable value there before.
  if (std::sscanf(text, "%lu", &value) == 1) *field = static_cast<DWORD>(value);
}

// The cast matches %lu whatever the width of DWORD, and rates above 2147483647 do not turn
// negative as they would with %i.
BOOL WriteRate(const char* section, const char* key, DWORD value, const char* iniFile) {
  char text[kRateText];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  return WritePrivateProfileString(section, key, text, iniFile);
}

}  // namespace

PCMWAVEFORMAT* WaveFormatSetDefault(PCMWAVEFORMAT* format) {
  // Callers must go on with the returned pointer, since a new record can be reached only through
  // it.
  if (!format) format = new PCMWAVEFORMAT;
  format->wf.wFormatTag = WAVE_FORMAT_PCM;
  format->wf.nChannels = 1;
  format->wf.nSamplesPerSec = 11025;
  format->wf.nAvgBytesPerSec = 11025;
  format->wf.nBlockAlign = 1;
  format->wBitsPerSample = 8;
  return format;
}

int WaveFormatReadIni(PCMWAVEFORMAT* format, const char* section, const char* iniFile) {
  if (!format) return 0;
  // A missing key gives the third argument, but text that is no number gives 0. The cast keeps the
  // low 16 bits, so 65537 would be read as 1.
  format->wf.wFormatTag = static_cast<WORD>(GetPrivateProfileInt(section, "FormatTag", 1, iniFile));
  format->wf.nChannels = static_cast<WORD>(GetPrivateProfileInt(section, "Channels", 1, iniFile));
  ReadRate(section, "SamplesPerSec", iniFile, &format->wf.nSamplesPerSec);
  ReadRate(section, "AvgBytesPerSec", iniFile, &format->wf.nAvgBytesPerSec);
  format->wf.nBlockAlign = static_cast<WORD>(GetPrivateProfileInt(section, "BlockAlign", 1, iniFile));
  format->wBitsPerSample = static_cast<WORD>(GetPrivateProfileInt(section, "BitsPerSample", 8, iniFile));
  return 0;
}

int WaveFormatWriteIni(const PCMWAVEFORMAT* format, const char* section, const char* iniFile) {
  if (!format) return 0;
  WriteIniInt(section, "FormatTag", format->wf.wFormatTag, iniFile);
  WriteIniInt(section, "Channels", format->wf.nChannels, iniFile);
  WriteRate(section, "SamplesPerSec", format->wf.nSamplesPerSec, iniFile);
  WriteRate(section, "AvgBytesPerSec", format->wf.nAvgBytesPerSec, iniFile);
  WriteIniInt(section, "BlockAlign", format->wf.nBlockAlign, iniFile);
  WriteIniInt(section, "BitsPerSample", format->wBitsPerSample, iniFile);
  return 0;
}

void WaveFormatCopy(PCMWAVEFORMAT* destination, const PCMWAVEFORMAT* source) {
  // With either pointer null the destination keeps what it had.
  if (!destination || !source) return;
  destination->wf.wFormatTag = source->wf.wFormatTag;
  destination->wf.nChannels = source->wf.nChannels;
  destination->wf.nSamplesPerSec = source->wf.nSamplesPerSec;
  destination->wf.nAvgBytesPerSec = source->wf.nAvgBytesPerSec;
  destination->wf.nBlockAlign = source->wf.nBlockAlign;
  destination->wBitsPerSample = source->wBitsPerSample;
}

int WaveFormatIsEqual(const PCMWAVEFORMAT* a, const PCMWAVEFORMAT* b) {
  // Null equals nothing, not even another null.
  if (!a || !b) return 0;
  return a->wf.wFormatTag == b->wf.wFormatTag && a->wf.nChannels == b->wf.nChannels &&
         a->wf.nSamplesPerSec == b->wf.nSamplesPerSec && a->wf.nAvgBytesPerSec == b->wf.nAvgBytesPerSec &&
         a->wf.nBlockAlign == b->wf.nBlockAlign && a->wBitsPerSample == b->wBitsPerSample;
}

int WaveFormatIsSupported(const PCMWAVEFORMAT* format, UINT device, int input) {
  if (!format) return 0;
  // WAVE_FORMAT_QUERY only asks, so no handle is needed and there is nothing to close afterwards.
  // Any error gives 0, whether the format is refused or the device does not exist.
  MMRESULT rc = input ? waveInOpen(nullptr, device, &format->wf, 0, 0, WAVE_FORMAT_QUERY)
                      : waveOutOpen(nullptr, device, &format->wf, 0, 0, WAVE_FORMAT_QUERY);
  return rc == MMSYSERR_NOERROR ? 1 : 0;
}

BOOL WriteIniInt(const char* section, const char* key, int value, const char* iniFile) {
  // The longest value, -2147483648, takes 11 characters and a terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%i", value);
  return WritePrivateProfileString(section, key, text, iniFile);
}

int DebugPrintf(const char* format, ...) {
  if (!format) return 0;
  char text[kDebugText];
  va_list args;
  va_start(args, format);
  // The length is that of the text as stored, not of the full result: 300 characters give 251.
  int length = static_cast<int>(FormatTextV(text, sizeof text, format, args));
  va_end(args);
  OutputDebugString(text);
  return length;
}
