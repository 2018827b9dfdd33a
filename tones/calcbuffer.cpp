// Base of the block detectors: keeps what every detector is set up with.
#include "tones/calcbuffer.h"

TCCalcBufferBase::TCCalcBufferBase(const char* iniFile, DWORD fragmentSize,
                                   const PCMWAVEFORMAT* format) {
  // Only the base's part can be set up here; a detector's own Init runs later.
  TCCalcBufferBase::Init(iniFile, fragmentSize, format);
}

int TCCalcBufferBase::Init(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format) {
  iniFile_ = iniFile ? iniFile : "";
  fragmentSize_ = fragmentSize;
  format_ = PCMWAVEFORMAT{};
  if (format) format_ = *format;
  return status_;
}
