// Wave format helpers: the default PCM format, section "WaveFormat" of an ini file, copy, compare and the driver's query.
#pragma once

#include "platform/mm/mmsystem.h"

// 1 (PCM), 1 channel, 11025 samples a second, 11025 bytes a second, block align 1, 8 bits.
// With null a new record is made, which the caller deletes.
PCMWAVEFORMAT* WaveFormatSetDefault(PCMWAVEFORMAT* format);
// Reads FormatTag, Channels, SamplesPerSec, AvgBytesPerSec, BlockAlign and
// BitsPerSample; a missing key gives the default's value, a rate that is no
// number leaves the field as it was. Answers 0.
int WaveFormatReadIni(PCMWAVEFORMAT* format, const char* section, const char* iniFile);
// Writes the six keys, the rates as unsigned numbers. Answers 0.
int WaveFormatWriteIni(const PCMWAVEFORMAT* format, const char* section, const char* iniFile);
void WaveFormatCopy(PCMWAVEFORMAT* destination, const PCMWAVEFORMAT* source);
// 1 when all six fields are equal, else 0.
int WaveFormatIsEqual(const PCMWAVEFORMAT* a, const PCMWAVEFORMAT* b);
// 1 when the wave input (input non-zero) or output device could open the format; nothing is opened.
int WaveFormatIsSupported(const PCMWAVEFORMAT* format, UINT device, int input);
// Writes value as "%i"; answers WritePrivateProfileString's result.
BOOL WriteIniInt(const char* section, const char* key, int value, const char* iniFile);
// Formats into 252 bytes (longer text is cut at a character) for the debugger output; answers the length.
int DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
