// Multimedia services: wave input and output with window notifications, sounds, and the RIFF file calls.
#pragma once

#include "platform/mm/auxvolume.h"
#include "platform/mm/mmio.h"
#include "platform/kernel/wintypes.h"

using MMRESULT = UINT;
using HWAVEIN = std::uint16_t;
using HWAVEOUT = std::uint16_t;
using LPHWAVEIN = HWAVEIN*;
using LPHWAVEOUT = HWAVEOUT*;

// --- Result codes --------------------------------------------------------------

#define MMSYSERR_BASE 0
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_NOTENABLED 3
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_BADERRNUM 9
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11

#define WAVERR_BASE 32
#define WAVERR_BADFORMAT (WAVERR_BASE + 0)
#define WAVERR_STILLPLAYING (WAVERR_BASE + 1)
#define WAVERR_UNPREPARED (WAVERR_BASE + 2)
#define WAVERR_SYNC (WAVERR_BASE + 3)

// --- Notifications ---------------------------------------------------------------

// Posted to the callback window: wParam the device handle, lParam the
// header for DONE and DATA, 0 for OPEN and CLOSE.
#define MM_WOM_OPEN 0x3BB
#define MM_WOM_CLOSE 0x3BC
#define MM_WOM_DONE 0x3BD
#define MM_WIM_OPEN 0x3BE
#define MM_WIM_CLOSE 0x3BF
#define MM_WIM_DATA 0x3C0

#define CALLBACK_TYPEMASK 0x00070000L
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L
#define CALLBACK_TASK 0x00020000L
#define CALLBACK_FUNCTION 0x00030000L

#define WAVE_FORMAT_QUERY 0x0001
#define WAVE_ALLOWSYNC 0x0002

#define WAVE_MAPPER (static_cast<UINT>(-1))

// --- Formats and headers -------------------------------------------------------------

#ifndef WAVE_FORMAT_PCM
#define WAVE_FORMAT_PCM 1
#endif

// The format records, field for field as a wave file's "fmt " chunk holds them.
struct WAVEFORMAT {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
};

struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample = 0;
};

using LPWAVEFORMAT = WAVEFORMAT*;
using LPCWAVEFORMAT = const WAVEFORMAT*;
using LPPCMWAVEFORMAT = PCMWAVEFORMAT*;

// A buffer handed to a device. In memory only: the header is never stored.
struct WAVEHDR {
  LPSTR lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  DWORD dwUser = 0;
  DWORD dwFlags = 0;
  DWORD dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  DWORD reserved = 0;
};
using LPWAVEHDR = WAVEHDR*;

#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_BEGINLOOP 0x00000004
#define WHDR_ENDLOOP 0x00000008
#define WHDR_INQUEUE 0x00000010

// --- Wave output -----------------------------------------------------------------------

UINT waveOutGetNumDevs();
// With WAVE_FORMAT_QUERY only asks whether the format can be played; phwo may be null then.
MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT deviceId, LPCWAVEFORMAT format, DWORD callback,
                     DWORD instance, DWORD flags);
// Refused (WAVERR_STILLPLAYING) while the device holds headers.
MMRESULT waveOutClose(HWAVEOUT hwo);
MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
// Plays dwBufferLength bytes of a prepared header; MM_WOM_DONE when played.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size);
MMRESULT waveOutPause(HWAVEOUT hwo);
MMRESULT waveOutRestart(HWAVEOUT hwo);
// Stops at once and hands back every header it holds (WHDR_DONE, MM_WOM_DONE each, in order).
MMRESULT waveOutReset(HWAVEOUT hwo);

// --- Wave input -----------------------------------------------------------------------

UINT waveInGetNumDevs();
MMRESULT waveInOpen(LPHWAVEIN phwi, UINT deviceId, LPCWAVEFORMAT format, DWORD callback,
                    DWORD instance, DWORD flags);
MMRESULT waveInClose(HWAVEIN hwi);
MMRESULT waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR header, UINT size);
// Queues a prepared header to be filled; MM_WIM_DATA when full.
MMRESULT waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR header, UINT size);
MMRESULT waveInStart(HWAVEIN hwi);
// Stops and hands back every header, the one being filled with what it holds.
MMRESULT waveInReset(HWAVEIN hwi);

// --- Sounds ------------------------------------------------------------------------------

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010

// Plays a sound named in section [sounds] of win.ini, or a wave file; null
// stops the sound playing. "RingIn" without an entry of its own is the ring tone.
BOOL sndPlaySound(LPCSTR sound, UINT flags);
