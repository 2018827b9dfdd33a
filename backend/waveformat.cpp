// Wave format helpers: the default PCM format record and section WaveFormat of an ini file.
#include "backend/waveformat.h"

#include "platform/profile.h"

#include <cstdio>

namespace {

constexpr int kRateTextBytes = 100;  // at most 99 characters

// A rate stored as text, read as "%lu"; no number leaves the field unchanged.
void ReadRate(DWORD* field, const char* section, const char* key, const char* iniFile) {
  char text[kRateTextBytes];
  GetPrivateProfileString(section, key, "11025", text, sizeof text, iniFile);
  unsigned long value = 0;
  if (std::sscanf(text, "%lu", &value) == 1) *field = static_cast<DWORD>(value);
}

}  // namespace

PCMWAVEFORMAT* WaveFormatSetDefault(PCMWAVEFORMAT* format) {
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
  format->wf.wFormatTag = static_cast<WORD>(GetPrivateProfileInt(section, "FormatTag", 1, iniFile));
  format->wf.nChannels = static_cast<WORD>(GetPrivateProfileInt(section, "Channels", 1, iniFile));
  ReadRate(&format->wf.nSamplesPerSec, section, "SamplesPerSec", iniFile);
  ReadRate(&format->wf.nAvgBytesPerSec, section, "AvgBytesPerSec", iniFile);
  format->wf.nBlockAlign = static_cast<WORD>(GetPrivateProfileInt(section, "BlockAlign", 1, iniFile));
  format->wBitsPerSample = static_cast<WORD>(GetPrivateProfileInt(section, "BitsPerSample", 8, iniFile));
  return 0;
}
