// The device backend contract: entry point and event names, and the device state record read and written field by field.
#include "line/backend.h"

#include "platform/kernel.h"

#include <cstring>

// Converts a device's state between a struct and a packed 88-byte record, next to the tables of
// entry point and event names. DvStateAfterLoad supplies the starting values, WriteDvState puts
// each field at a fixed offset and ReadDvState takes it back from there, so a layout change must
// be made in both. The small byte helpers keep the record little-endian whatever the host's byte
// order or struct padding. The functions share no changing state.
const char* const kDvEntryPointNames[kDvEntryPoints] = {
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

const char* const kDvOptionalEntryPointNames[kDvOptionalEntryPoints] = {
    "dv_PutData",
    "dv_GetAddiInfoCaption",
};

// The order must follow TEDvEvent, which indexes this table: DVE_HOOKON is 2 and finds
// "dv_HookOn". That name, "dv_HookOff" and "dv_EnumberDevices" are also entry points, but here
// they name messages.
const char* const kDvEventNames[kDvEvents] = {
    "dv_DialingStarted", "dv_DialingFinished", "dv_HookOn", "dv_HookOff",
    "dv_HandSetHookOn", "dv_HandSetHookOff", "dv_ResetDone", "dv_BusyDetected",
    "dv_SpeakerDetected", "dv_SilenceFor1Sec", "dv_Ringback", "dv_IccRing",
    "dv_IccRingStopped", "dv_IccFaxToneDetected", "dv_FaxToneDetected", "dv_EnumberDevices",
    "dv_DataReceived", "dv_TouchToneDetected", "dv_CallerId", "dv_DeviceOpened",
    "dv_DeviceClosed", "dv_SpeakerEnabled", "dv_BlasterInEnabled", "dv_BlasterOutEnabled",
    "dv_MuteEnabled", "dv_VolumeChanged", "dv_Error", "dv_AddiInfo",
    "dv_WaveInDone", "dv_WaveOutDone", "dv_AsrAcqClosed", "dv_SignalInfo",
};

namespace {

// Eleven 16-bit fields fill bytes 0 to 21. The 58-byte name then ends at 80, and two 32-bit values
// complete the 88.
constexpr std::size_t kNameOffset = 22;
constexpr std::size_t kWindowOffset = 80;
constexpr std::size_t kReservedOffset = 84;

// Low byte first: 0x1001 is stored as 01 10.
void WriteU16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v & 0xFF);
  p[1] = static_cast<BYTE>(v >> 8);
}

void WriteU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>((v >> (8 * i)) & 0xFF);
}

WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD ReadU32(const BYTE* p) {
  // Each byte is widened before the shift; as a signed int, a high byte of 0x80 or more shifted by
  // 24 would reach the sign bit.
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

// Device 1 gets handle 0x1001 and index 1. The handle is set although no window is notified yet,
// so NotifyWindow, not Handle, tells that the device is not open. Off is 2, so a zeroed record is
// not a valid substitute.
TDvDeviceState DvStateAfterLoad(int number) {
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

void WriteDvState(const TDvDeviceState& s, std::span<BYTE, kDvStateBytes> out) {
  BYTE* p = out.data();
  // Clears the field behind a short name, so no old bytes of the caller's buffer remain in the
  // record.
  std::memset(p, 0, kDvStateBytes);
  // The cast keeps the bits of a negative value: -1 becomes FF FF, and ReadDvState casts it back
  // to -1.
  WriteU16(p + 0, static_cast<WORD>(s.Handle));
  WriteU16(p + 2, s.NotifyWindow);
  WriteU16(p + 4, static_cast<WORD>(s.SpeakerVolume));
  WriteU16(p + 6, static_cast<WORD>(s.DialMode));
  WriteU16(p + 8, static_cast<WORD>(s.HookState));
  WriteU16(p + 10, static_cast<WORD>(s.HandSetHookState));
  WriteU16(p + 12, static_cast<WORD>(s.Mute));
  WriteU16(p + 14, static_cast<WORD>(s.Speaker));
  WriteU16(p + 16, static_cast<WORD>(s.BlasterIn));
  WriteU16(p + 18, static_cast<WORD>(s.BlasterOut));
  WriteU16(p + 20, static_cast<WORD>(s.DeviceIndex));
  CopyText(reinterpret_cast<char*>(p + kNameOffset), kDvDeviceNameBytes, s.DeviceName);
  WriteU32(p + kWindowOffset, s.DeviceWindow);
  WriteU32(p + kReservedOffset, s.Reserved);
}

bool ReadDvState(std::span<const BYTE> bytes, TDvDeviceState* out) {
  // A longer input is accepted and the bytes after the first 88 are ignored.
  if (!out || bytes.size() < kDvStateBytes) return false;
  const BYTE* p = bytes.data();
  TDvDeviceState s;
  s.Handle = static_cast<INT16>(ReadU16(p + 0));
  s.NotifyWindow = ReadU16(p + 2);
  s.SpeakerVolume = static_cast<INT16>(ReadU16(p + 4));
  s.DialMode = static_cast<INT16>(ReadU16(p + 6));
  s.HookState = static_cast<INT16>(ReadU16(p + 8));
  s.HandSetHookState = static_cast<INT16>(ReadU16(p + 10));
  s.Mute = static_cast<INT16>(ReadU16(p + 12));
  s.Speaker = static_cast<INT16>(ReadU16(p + 14));
  s.BlasterIn = static_cast<INT16>(ReadU16(p + 16));
  s.BlasterOut = static_cast<INT16>(ReadU16(p + 18));
  s.DeviceIndex = static_cast<INT16>(ReadU16(p + 20));
  // A name without its terminator keeps what fits a terminated field.
  const char* name = reinterpret_cast<const char*>(p + kNameOffset);
  // The search stops at the field's 58 bytes; an unterminated name would otherwise run on into the
  // window reference.
  std::size_t len = strnlen(name, kDvDeviceNameBytes);
  char buf[kDvDeviceNameBytes];
  CopyText(buf, sizeof buf, std::string_view(name, len));
  s.DeviceName = buf;
  s.DeviceWindow = ReadU32(p + kWindowOffset);
  s.Reserved = ReadU32(p + kReservedOffset);
  *out = std::move(s);
  return true;
}
