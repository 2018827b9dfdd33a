// The small interface behind the aux calls, one implementation per driver.
#pragma once

#include "platform/mm/auxvolume.h"

#include <string>

namespace telva {

class AuxDriver {
 public:
  virtual ~AuxDriver() = default;
  virtual UINT Count() = 0;
  // MMSYSERR_NOERROR, or the reason the device cannot answer.
  virtual MMRESULT Caps(UINT device, AUXCAPS* caps) = 0;
  virtual MMRESULT GetVolume(UINT device, DWORD* volume) = 0;
  virtual MMRESULT SetVolume(UINT device, DWORD volume) = 0;
};

// The ALSA mixer of the default card; null when the platform was built without it.
AuxDriver* AlsaAuxDriver();

}  // namespace telva
