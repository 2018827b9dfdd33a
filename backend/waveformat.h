// Wave format helpers: the default PCM format record and section WaveFormat of an ini file.
#pragma once

#include "platform/mmsystem.h"

// Tag 1 (PCM), 1 channel, 11025 samples per second, 11025 bytes per second, block 1, 8 bits.
PCMWAVEFORMAT* WaveFormatSetDefault(PCMWAVEFORMAT* format);
// Reads the six keys of the section over the record: a key that is missing
// keeps its default, a rate whose text is no number leaves the field as it was.
int WaveFormatReadIni(PCMWAVEFORMAT* format, const char* section, const char* iniFile);
