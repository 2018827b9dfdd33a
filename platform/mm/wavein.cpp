// Wave input calls: open, buffers to be filled, start, reset and close, notified as MM_WIM_* messages.
#include "platform/mm/private/wavedevice.h"

using telva::WaveDirection;

// Each call adds the input direction to its arguments and passes them to the device code shared
// with wave output; no state is kept here. The handle from waveInOpen ties the later calls
// together.
UINT waveInGetNumDevs() { return telva::WaveDeviceCount(WaveDirection::In); }

MMRESULT waveInOpen(LPHWAVEIN phwi, UINT deviceId, LPCWAVEFORMAT format, DWORD callback, DWORD instance,
                    DWORD flags) {
  return telva::WaveOpen(WaveDirection::In, phwi, deviceId, format, callback, instance, flags);
}

MMRESULT waveInClose(HWAVEIN hwi) { return telva::WaveClose(WaveDirection::In, hwi); }

MMRESULT waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR header, UINT size) {
  return telva::WavePrepare(WaveDirection::In, hwi, header, size);
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR header, UINT size) {
  return telva::WaveUnprepare(WaveDirection::In, hwi, header, size);
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR header, UINT size) {
  return telva::WaveQueue(WaveDirection::In, hwi, header, size);
}

// An input stream opens stopped, so buffers added before this call wait in its queue, and true
// sets it filling them in the order they were added.
MMRESULT waveInStart(HWAVEIN hwi) { return telva::WaveRun(WaveDirection::In, hwi, true); }

MMRESULT waveInReset(HWAVEIN hwi) { return telva::WaveReset(WaveDirection::In, hwi); }
