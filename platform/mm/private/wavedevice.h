// Wave devices inside the platform: the calls waveIn* and waveOut* share (platform-internal).
#pragma once

#include "platform/mm/wavedriver.h"

namespace telva {

UINT WaveDeviceCount(WaveDirection direction);
MMRESULT WaveOpen(WaveDirection direction, WORD* handle, UINT deviceId, LPCWAVEFORMAT format,
                  DWORD callback, DWORD instance, DWORD flags);
MMRESULT WaveClose(WaveDirection direction, WORD handle);
MMRESULT WavePrepare(WaveDirection direction, WORD handle, WAVEHDR* header, UINT size);
MMRESULT WaveUnprepare(WaveDirection direction, WORD handle, WAVEHDR* header, UINT size);
// waveInAddBuffer and waveOutWrite.
MMRESULT WaveQueue(WaveDirection direction, WORD handle, WAVEHDR* header, UINT size);
// waveInStart (run), waveOutRestart (run) and waveOutPause.
MMRESULT WaveRun(WaveDirection direction, WORD handle, bool run);
MMRESULT WaveReset(WaveDirection direction, WORD handle);

// The session ends: every device is dropped without notifications.
void CloseAllWaveDevices();

}  // namespace telva
