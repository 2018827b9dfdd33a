// The device backend contract: the entry points a backend exports, its result codes, its 32 event messages and the 88-byte device state record, read and written field by field.
#pragma once

#include "platform/kernel/bytes.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/wintypes.h"

#include <cstddef>
#include <cstring>
#include <span>
#include <string>

/*
 * A backend is a library that drives one kind of telephone interface:
 *
 *   line layer object --- DV_* call (any task) ---> backend --- device table
 *          ^                                          |
 *          |  SendMessage dv_* (one per object)       |  PostMessage dv_* to the
 *          +---------------- "HwClient" <-------------+  notify window of DV_OPEN
 *
 * Every entry point but DV_OPEN and DV_ISOPEN takes a device number or a
 * handle alike (DvDeviceNumber); integers are 16 bits unless the type says
 * otherwise.
 */

// --- Entry points ----------------------------------------------------------
// Exported under these names; the line layer binds them through the
// mixed-case names of kDvEntryPointNames, which the platform matches
// without regard to case.

extern "C" {
INT16 DV_ISDEBUGENABLED();
INT16 DV_GETNUMBEROFDEVICES();
INT16 DV_ISOPEN(INT16 number);
INT16 DV_OPEN(INT16 number, HWND notify);
INT16 DV_CLOSE(INT16 device);
INT16 DV_CANDETECT(INT16 kind);
INT16 DV_RESET(INT16 device);
INT16 DV_RESETALL();
INT16 DV_DIAL(INT16 device, LPCSTR dialString);
INT16 DV_SENDDTMF(INT16 device, LPCSTR digits);
INT16 DV_SETDIALMODE(INT16 device, INT16 mode);
INT16 DV_HOOKON(INT16 device);
INT16 DV_HOOKOFF(INT16 device);
INT16 DV_ENABLEMUTE(INT16 device, INT16 flag);
INT16 DV_ENABLESPEAKER(INT16 device, INT16 flag);
INT16 DV_ENABLEBLASTERIN(INT16 device, INT16 flag);
INT16 DV_ENABLEBLASTEROUT(INT16 device, INT16 flag);
INT16 DV_SETSPEAKERVOLUME(INT16 device, INT16 volume);
INT16 DV_SET(INT16 device, INT16 hook, INT16 mute, INT16 speaker, INT16 blasterIn, INT16 blasterOut);
// Copies the device's kDvStateBytes-byte record into state.
INT16 DV_GETSTATE(INT16 device, BYTE* state);
INT16 DV_SETUP(INT16 device, HWND parent);
// Sends dv_EnumberDevices to window once per device, the record in buffer.
INT16 DV_ENUMBERDEVICES(HWND window, BYTE* buffer);
INT16 DV_APIVERSION();
INT16 DV_GETNUMBEROFNEWAPIFUNCTION(WORD a, WORD b, WORD c, WORD d);
INT16 DV_GETRESPONSESTRING(WORD a, WORD b, WORD c, WORD d);
INT16 DV_NEWAPICALL(WORD a, WORD b, WORD c);
DWORD DV_STARTRECORDING(INT16 device, LPCSTR waveFile);
INT16 DV_PAUSERECORDING(INT16 device, DWORD recording, INT16 pause);
INT16 DV_STOPRECORDING(INT16 device, DWORD recording);
LONG DV_ISRECORDING(INT16 device);
DWORD DV_STARTPLAYING(INT16 device, LPCSTR waveFile);
INT16 DV_FORWARDPLAYING(INT16 device, DWORD playback, LONG offset);
INT16 DV_STOPPLAYING(INT16 device, DWORD playback);
LONG DV_ISPLAYING(INT16 device);
DWORD DV_ASRINIT(INT16 device, HWND client, INT16 language, LPCSTR iniFile);
INT16 DV_ASRDONE(INT16 device, DWORD speech);
INT16 DV_ASROPENACQ(INT16 device, DWORD speech);
INT16 DV_ASRCLOSEACQ(INT16 device, DWORD speech);
INT16 DV_ENABLESIGNALINFO(INT16 device, INT16 flag);
INT16 DV_USESSOUNDCARD(INT16 device);

// Optional: a backend may leave these out.
INT16 DV_PUTDATA(INT16 device, char* data, WORD length);
INT16 DV_GETADDIINFOCAPTION(INT16 device, INT16 id, char* text, WORD size);
}

constexpr std::size_t kDvEntryPoints = 40;
constexpr std::size_t kDvOptionalEntryPoints = 2;
// The names the line layer looks the entry points up by, in binding order.
inline constexpr const char* const kDvEntryPointNames[kDvEntryPoints] = {
    "dv_IsDebugEnabled", "dv_GetNumberOfDevices", "dv_IsOpen", "dv_Open", "dv_Close",
    "dv_CanDetect", "dv_Reset", "dv_ResetAll", "dv_Dial", "dv_SendDtmf",
    "dv_SetDialMode", "dv_HookOn", "dv_HookOff", "dv_EnableMute", "dv_EnableSpeaker",
    "dv_EnableBlasterIn", "dv_EnableBlasterOut", "dv_SetSpeakerVolume", "dv_Set", "dv_GetState",
    "dv_Setup", "dv_EnumberDevices", "dv_ApiVersion", "dv_GetNumberOfNewApiFunction",
    "dv_GetResponseString", "dv_NewApiCall", "dv_StartRecording", "dv_PauseRecording",
    "dv_StopRecording", "dv_IsRecording", "dv_StartPlaying", "dv_ForwardPlaying",
    "dv_StopPlaying", "dv_IsPlaying", "dv_AsrInit", "dv_AsrDone", "dv_AsrOpenAcq",
    "dv_AsrCloseAcq", "dv_EnableSignalInfo", "dv_UsesSoundcard",
};
inline constexpr const char* const kDvOptionalEntryPointNames[kDvOptionalEntryPoints] = {
    "dv_PutData",
    "dv_GetAddiInfoCaption",
};

// --- Devices and handles -----------------------------------------------------

constexpr int kDvHandleBit = 0x1000;
// The handle DV_OPEN answers for a device number.
constexpr INT16 DvHandle(int number) { return static_cast<INT16>(number + kDvHandleBit); }
// The device a number or a handle names; any other value lies outside every table.
constexpr int DvDeviceNumber(int device) { return device & 0xEFFF; }

// --- Result codes (0 is success) -------------------------------------------------

constexpr INT16 DVERR_FAILED = -1;           // refused or failed
constexpr INT16 DVERR_OUTSIDETABLE = -11;    // number outside the table (DV_ISOPEN)
constexpr INT16 DVERR_NOTOFFHOOK = -12;      // hang-up refused
constexpr INT16 DVERR_NOTONHOOK = -13;       // pick-up refused
constexpr INT16 DVERR_NOTIMPLEMENTED = -14;
constexpr INT16 DVERR_ALREADYOPEN = -15;     // also DV_OPEN of a number outside the table
constexpr INT16 DVERR_NOTOPEN = -16;
constexpr INT16 DVERR_WRONGASRHANDLE = -29;

// --- Values of the state record and of the calls -----------------------------------

constexpr INT16 DV_ONHOOK = 1;
constexpr INT16 DV_OFFHOOK = 2;
constexpr INT16 DV_HANDSETDOWN = 1;
constexpr INT16 DV_HANDSETLIFTED = 2;
constexpr INT16 DV_SWITCHON = 1;   // mute, speaker, sound-card input and output
constexpr INT16 DV_SWITCHOFF = 2;
constexpr INT16 DV_TONEDIAL = 1;
constexpr INT16 DV_PULSEDIAL = 2;

// What DV_CANDETECT is asked about.
enum TE_CanDetect : INT16 {
  CD_BUSY = 1,
  CD_TOUCHTONE = 2,
  CD_ENDOFSPEECH = 3,
  CD_RINGBACK = 4,
  CD_VOICE = 5,
};

// --- The device state record --------------------------------------------------------

constexpr std::size_t kDvStateBytes = 88;
constexpr std::size_t kDvDeviceNameBytes = 58;

// One device's table entry, as its 88 bytes hold it (little-endian, packed).
struct TDvDeviceState {
  INT16 Handle = -1;             // 0: number + 0x1000 while open, -1 after DV_CLOSE
  HWND NotifyWindow = 0;         // 2: 0 = not open
  INT16 SpeakerVolume = 0;       // 4
  INT16 DialMode = 0;            // 6
  INT16 HookState = 0;           // 8
  INT16 HandSetHookState = 0;    // 10
  INT16 Mute = 0;                // 12
  INT16 Speaker = 0;             // 14
  INT16 BlasterIn = 0;           // 16: sound-card input
  INT16 BlasterOut = 0;          // 18: sound-card output
  INT16 DeviceIndex = 0;         // 20
  std::string DeviceName;        // 22: 58 bytes, zero-terminated
  DWORD DeviceWindow = 0;        // 80: the backend's own reference
  DWORD Reserved = 0;            // 84
};

// The record of a device as a backend fills it when it loads.
TDvDeviceState DvStateAfterLoad(int number);
// Writes the 88 bytes; a name too long for its field is cut at a character
// boundary, the rest of the field is zero.
void WriteDvState(const TDvDeviceState& state, std::span<BYTE, kDvStateBytes> out);
// Reads a record; false (and out untouched) when fewer than 88 bytes are given.
bool ReadDvState(std::span<const BYTE> bytes, TDvDeviceState* out);

// --- Event messages ---------------------------------------------------------------
// Registered window messages, posted to the notify window with wParam = the
// device number unless the contract says otherwise.

enum TEDvEvent {
  DVE_DIALINGSTARTED,      // lParam 0
  DVE_DIALINGFINISHED,
  DVE_HOOKON,
  DVE_HOOKOFF,
  DVE_HANDSETHOOKON,
  DVE_HANDSETHOOKOFF,
  DVE_RESETDONE,
  DVE_BUSYDETECTED,        // low word: the kind of failure
  DVE_SPEAKERDETECTED,
  DVE_SILENCEFOR1SEC,      // low word: silent seconds
  DVE_RINGBACK,            // low word: ring-back count from 1
  DVE_ICCRING,             // low word: ring count from 1
  DVE_ICCRINGSTOPPED,
  DVE_ICCFAXTONEDETECTED,
  DVE_FAXTONEDETECTED,
  DVE_ENUMBERDEVICES,      // sent by DV_ENUMBERDEVICES: wParam index, lParam the record
  DVE_DATARECEIVED,        // lParam: TDvDataRecord*
  DVE_TOUCHTONEDETECTED,   // low byte: the key character
  DVE_CALLERID,            // lParam: the zero-terminated number, the backend's
  DVE_DEVICEOPENED,        // lParam: the handle (negative: the open failed)
  DVE_DEVICECLOSED,
  DVE_SPEAKERENABLED,      // lParam: the new state
  DVE_BLASTERINENABLED,    // lParam: the flag given
  DVE_BLASTEROUTENABLED,
  DVE_MUTEENABLED,
  DVE_VOLUMECHANGED,       // lParam: the volume
  DVE_ERROR,               // lParam: the code; wParam: a second code
  DVE_ADDIINFO,            // lParam: TDvAddiInfoRecord*
  DVE_WAVEINDONE,
  DVE_WAVEOUTDONE,
  DVE_ASRACQCLOSED,
  DVE_SIGNALINFO,          // lParam: signed 32-bit value; wParam: the kind
  kDvEvents
};

// The registered names, by TEDvEvent.
inline constexpr const char* const kDvEventNames[kDvEvents] = {
    "dv_DialingStarted", "dv_DialingFinished", "dv_HookOn", "dv_HookOff",
    "dv_HandSetHookOn", "dv_HandSetHookOff", "dv_ResetDone", "dv_BusyDetected",
    "dv_SpeakerDetected", "dv_SilenceFor1Sec", "dv_Ringback", "dv_IccRing",
    "dv_IccRingStopped", "dv_IccFaxToneDetected", "dv_FaxToneDetected", "dv_EnumberDevices",
    "dv_DataReceived", "dv_TouchToneDetected", "dv_CallerId", "dv_DeviceOpened",
    "dv_DeviceClosed", "dv_SpeakerEnabled", "dv_BlasterInEnabled", "dv_BlasterOutEnabled",
    "dv_MuteEnabled", "dv_VolumeChanged", "dv_Error", "dv_AddiInfo",
    "dv_WaveInDone", "dv_WaveOutDone", "dv_AsrAcqClosed", "dv_SignalInfo",
};

// What lParam of dv_DataReceived points at.
struct TDvDataRecord {
  char* Data;
  WORD Length;
  DWORD Value;
};

// What lParam of dv_AddiInfo points at.
struct TDvAddiInfoRecord {
  INT16 Id;
  const char* Text;
};

// --- The record, field by field ---------------------------------------------------

namespace dvrecord {

constexpr std::size_t kNameOffset = 22;
constexpr std::size_t kWindowOffset = 80;
constexpr std::size_t kReservedOffset = 84;

}  // namespace dvrecord

inline TDvDeviceState DvStateAfterLoad(int number) {
  TDvDeviceState s;
  s.Handle = DvHandle(number);
  s.NotifyWindow = 0;
  s.SpeakerVolume = 50;
  s.DialMode = DV_TONEDIAL;
  s.HookState = DV_ONHOOK;
  s.HandSetHookState = DV_HANDSETDOWN;
  s.Mute = DV_SWITCHOFF;
  s.Speaker = DV_SWITCHOFF;
  s.BlasterIn = DV_SWITCHOFF;
  s.BlasterOut = DV_SWITCHOFF;
  s.DeviceIndex = static_cast<INT16>(number);
  s.DeviceName = "Test";
  s.DeviceWindow = 0;
  s.Reserved = 0;
  return s;
}

inline void WriteDvState(const TDvDeviceState& s, std::span<BYTE, kDvStateBytes> out) {
  BYTE* p = out.data();
  std::memset(p, 0, kDvStateBytes);
  writeI16(p + 0, s.Handle);
  writeU16(p + 2, s.NotifyWindow);
  writeI16(p + 4, s.SpeakerVolume);
  writeI16(p + 6, s.DialMode);
  writeI16(p + 8, s.HookState);
  writeI16(p + 10, s.HandSetHookState);
  writeI16(p + 12, s.Mute);
  writeI16(p + 14, s.Speaker);
  writeI16(p + 16, s.BlasterIn);
  writeI16(p + 18, s.BlasterOut);
  writeI16(p + 20, s.DeviceIndex);
  CopyText(reinterpret_cast<char*>(p + dvrecord::kNameOffset), kDvDeviceNameBytes, s.DeviceName);
  writeU32(p + dvrecord::kWindowOffset, s.DeviceWindow);
  writeU32(p + dvrecord::kReservedOffset, s.Reserved);
}

inline bool ReadDvState(std::span<const BYTE> bytes, TDvDeviceState* out) {
  if (!out || bytes.size() < kDvStateBytes) return false;
  const BYTE* p = bytes.data();
  TDvDeviceState s;
  s.Handle = readI16(p + 0);
  s.NotifyWindow = readU16(p + 2);
  s.SpeakerVolume = readI16(p + 4);
  s.DialMode = readI16(p + 6);
  s.HookState = readI16(p + 8);
  s.HandSetHookState = readI16(p + 10);
  s.Mute = readI16(p + 12);
  s.Speaker = readI16(p + 14);
  s.BlasterIn = readI16(p + 16);
  s.BlasterOut = readI16(p + 18);
  s.DeviceIndex = readI16(p + 20);
  // A name without its terminator keeps what fits a terminated field.
  const char* name = reinterpret_cast<const char*>(p + dvrecord::kNameOffset);
  std::size_t len = strnlen(name, kDvDeviceNameBytes);
  char buf[kDvDeviceNameBytes];
  CopyText(buf, sizeof buf, std::string_view(name, len));
  s.DeviceName = buf;
  s.DeviceWindow = readU32(p + dvrecord::kWindowOffset);
  s.Reserved = readU32(p + dvrecord::kReservedOffset);
  *out = std::move(s);
  return true;
}
