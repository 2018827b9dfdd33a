// Wave output calls: open, buffers to play, pause and restart, reset and close, notified as MM_WOM_* messages.
#include "platform/mm/private/wavedevice.h"

using telva::WaveDirection;

// Each call adds the output direction to its arguments and passes them to the device code shared
// with wave input; no state is kept here. The handle from waveOutOpen ties the later calls
// together.
UINT waveOutGetNumDevs() { return telva::WaveDeviceCount(WaveDirection::Out); }

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT deviceId, LPCWAVEFORMAT format, DWORD callback, DWORD instance,
                     DWORD flags) {
  return telva::WaveOpen(WaveDirection::Out, phwo, deviceId, format, callback, instance, flags);
}

MMRESULT waveOutClose(HWAVEOUT hwo) { return telva::WaveClose(WaveDirection::Out, hwo); }

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  return telva::WavePrepare(WaveDirection::Out, hwo, header, size);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  return telva::WaveUnprepare(WaveDirection::Out, hwo, header, size);
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  return telva::WaveQueue(WaveDirection::Out, hwo, header, size);
}

// Pause and restart are one call with a different flag. An output stream opens running, so restart
// is needed only after a pause, and playing goes on from where it stopped.
MMRESULT waveOutPause(HWAVEOUT hwo) { return telva::WaveRun(WaveDirection::Out, hwo, false); }

MMRESULT waveOutRestart(HWAVEOUT hwo) { return telva::WaveRun(WaveDirection::Out, hwo, true); }

MMRESULT waveOutReset(HWAVEOUT hwo) { return telva::WaveReset(WaveDirection::Out, hwo); }
