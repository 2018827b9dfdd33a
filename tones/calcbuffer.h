// Base of the block detectors: settings file, status, largest block and the format they run on.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/mm/mmsystem.h"

#include <string>

class TCCalcBufferBase {
 public:
  enum : INT16 { kStatusReady = 0, kStatusFormatRefused = 2, kStatusNoMemory = 3 };

  TCCalcBufferBase() = default;
  TCCalcBufferBase(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format);
  virtual ~TCCalcBufferBase() = default;
  TCCalcBufferBase(const TCCalcBufferBase&) = delete;
  TCCalcBufferBase& operator=(const TCCalcBufferBase&) = delete;

  // Stores the three values; a null format leaves an all-zero record.
  virtual int Init(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format);
  virtual int Done() = 0;
  virtual void Reset() {}
  virtual int Calculate(const char* data, DWORD length) = 0;

  INT16 GetStatus() const { return status_; }
  DWORD GetFragmentSize() const { return fragmentSize_; }

 protected:
  std::string iniFile_;
  INT16 status_ = kStatusReady;
  DWORD fragmentSize_ = 0;  // bytes
  PCMWAVEFORMAT format_{};
};
