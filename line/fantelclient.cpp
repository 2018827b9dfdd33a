// The client window "HwClient": registration of the line layer objects and the fan-out of every backend event to them.
#include "line/fantel.h"

#include "line/kabloer.h"
#include "line/tracetext.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <algorithm>

namespace {

int LowWord(LPARAM l) { return static_cast<INT16>(LOWORD(static_cast<std::uintptr_t>(l))); }

const char* EnabledText(LPARAM l, const char* on, const char* off) { return LOWORD(l) ? on : off; }

}  // namespace

TC_FantelClient::TC_FantelClient(TWindow* parent, int visible)
    : TWindow(parent, "HwClient", KabloModule()) {
  layers_.reserve(3);
  trace_ = std::make_unique<TC_Zorbal>("FantelClient Output");
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (visible) Attr.Style |= WS_VISIBLE;
  Attr.X = 250;
  Attr.Y = 100;
  Attr.W = 100;
  Attr.H = 100;
}

TC_FantelClient::~TC_FantelClient() {
  Trace("~TC_FantelClient begin");
  layers_.clear();  // the objects are not ours
  Trace("~TC_FantelClient end");
  trace_.reset();
}

void TC_FantelClient::Trace(const char* text) { trace_->Write(text); }

int TC_FantelClient::Register(TC_Kabloer* layer) {
  if (!layer || std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) return -1;
  layers_.push_back(layer);
  return 0;
}

int TC_FantelClient::UnRegister(TC_Kabloer* layer) {
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (it == layers_.end()) return -1;
  layers_.erase(it);
  return 0;
}

int TC_FantelClient::StartReceiving(int handle) {
  receiving_ = 1;
  if (handle > 0) {
    device_ = static_cast<INT16>(handle);
    Trace("StartReceiving ok");
    return 0;
  }
  trace_->Write("StartReceiving failed, couldnt open...", FormatString(kTraceTextBytes, "rc=%i", handle).c_str());
  return -2;
}

void TC_FantelClient::PassOn(TEDvEvent event, WPARAM w, LPARAM l, bool post) {
  UINT message = DvMessage(event);
  // A callback may register, remove or delete objects: the objects
  // registered when the event came are served, unless they left meanwhile.
  std::vector<TC_Kabloer*> layers = layers_;
  for (TC_Kabloer* layer : layers) {
    if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) continue;
    std::string name = layer->GetName();
    if (post)
      ::PostMessage(layer->HWindow, message, w, l);
    else
      ::SendMessage(layer->HWindow, message, w, l);
    trace_->Write(FormatString(kTraceTextBytes, "Layer '%s' notified", name.c_str()).c_str());
  }
}

DEFINE_RESPONSE_TABLE1(TC_FantelClient, TWindow)
  EV_REGISTERED("dv_DialingStarted", RmDialingStarted),
  EV_REGISTERED("dv_DialingFinished", RmDialingFinished),
  EV_REGISTERED("dv_HookOn", RmHookOn),
  EV_REGISTERED("dv_HookOff", RmHookOff),
  EV_REGISTERED("dv_HandSetHookOn", RmHandSetHookOn),
  EV_REGISTERED("dv_HandSetHookOff", RmHandSetHookOff),
  EV_REGISTERED("dv_ResetDone", RmResetDone),
  EV_REGISTERED("dv_BusyDetected", RmBusy),
  EV_REGISTERED("dv_SpeakerDetected", RmSpeakerDetected),
  EV_REGISTERED("dv_SilenceFor1Sec", RmSilenceFor1Sec),
  EV_REGISTERED("dv_Ringback", RmRinging),
  EV_REGISTERED("dv_IccRing", RmIccRing),
  EV_REGISTERED("dv_IccRingStopped", RmIccRingStopped),
  EV_REGISTERED("dv_IccFaxToneDetected", RmIccFaxToneDetected),
  EV_REGISTERED("dv_FaxToneDetected", RmFaxToneDetected),
  EV_REGISTERED("dv_EnumberDevices", RmEnumberDevices),
  EV_REGISTERED("dv_DataReceived", RmDataReceived),
  EV_REGISTERED("dv_TouchToneDetected", RmTouchTone),
  EV_REGISTERED("dv_CallerId", RmCallerId),
  EV_REGISTERED("dv_DeviceOpened", RmDeviceOpened),
  EV_REGISTERED("dv_DeviceClosed", RmDeviceClosed),
  EV_REGISTERED("dv_SpeakerEnabled", RmSpeakerEnabled),
  EV_REGISTERED("dv_BlasterInEnabled", RmBlasterInEnabled),
  EV_REGISTERED("dv_BlasterOutEnabled", RmBlasterOutEnabled),
  EV_REGISTERED("dv_MuteEnabled", RmMuteEnabled),
  EV_REGISTERED("dv_VolumeChanged", RmVolumeChanged),
  EV_REGISTERED("dv_Error", RmError),
  EV_REGISTERED("dv_AddiInfo", RmAddiInfo),
  EV_REGISTERED("dv_WaveInDone", RmWaveInDone),
  EV_REGISTERED("dv_WaveOutDone", RmWaveOutDone),
  EV_REGISTERED("dv_AsrAcqClosed", RmAsrAcqClosed),
  EV_REGISTERED("dv_SignalInfo", RmSignalInfo),
END_RESPONSE_TABLE;

LRESULT TC_FantelClient::RmDialingStarted(WPARAM, LPARAM) {
  Trace("Dialing started");
  PassOn(DVE_DIALINGSTARTED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmDialingFinished(WPARAM, LPARAM) {
  Trace("Dialing finished");
  PassOn(DVE_DIALINGFINISHED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmHookOn(WPARAM, LPARAM) {
  Trace("Hook On");
  PassOn(DVE_HOOKON, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmHookOff(WPARAM, LPARAM) {
  Trace("Hook off (Pick up)");
  PassOn(DVE_HOOKOFF, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmHandSetHookOn(WPARAM, LPARAM) {
  Trace("HandSetHookOn");
  PassOn(DVE_HANDSETHOOKON, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmHandSetHookOff(WPARAM, LPARAM) {
  Trace("HandSetHookOff");
  PassOn(DVE_HANDSETHOOKOFF, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmResetDone(WPARAM, LPARAM) {
  Trace("Reset Done");
  PassOn(DVE_RESETDONE, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmBusy(WPARAM w, LPARAM l) {
  Trace("detected busy");
  PassOn(DVE_BUSYDETECTED, w, l);
  return 1;
}

LRESULT TC_FantelClient::RmSpeakerDetected(WPARAM, LPARAM) {
  Trace("detected speaker");
  PassOn(DVE_SPEAKERDETECTED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmSilenceFor1Sec(WPARAM, LPARAM l) {
  Trace("detected silence for 1 secs");
  PassOn(DVE_SILENCEFOR1SEC, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmRinging(WPARAM, LPARAM l) {
  Trace("detected ringback");
  PassOn(DVE_RINGBACK, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmIccRing(WPARAM, LPARAM l) {
  Trace("detected Icc ringing");
  PassOn(DVE_ICCRING, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmIccRingStopped(WPARAM, LPARAM) {
  Trace("detected IccRingStopped");
  PassOn(DVE_ICCRINGSTOPPED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmIccFaxToneDetected(WPARAM, LPARAM) {
  Trace("Icc Faxtone detected");
  PassOn(DVE_ICCFAXTONEDETECTED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmFaxToneDetected(WPARAM, LPARAM) {
  Trace("Faxtone detected");
  PassOn(DVE_FAXTONEDETECTED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmEnumberDevices(WPARAM, LPARAM) {
  Trace("Enumber Devices");
  // The records belong to whoever asked for the enumeration.
  for (TC_Kabloer* layer : layers_)
    trace_->Write(FormatString(kTraceTextBytes, "!! Layer '%s' NOT notified", layer->GetName().c_str()).c_str());
  return 1;
}

LRESULT TC_FantelClient::RmDataReceived(WPARAM w, LPARAM l) {
  Trace("DataReceived");
  PassOn(DVE_DATARECEIVED, w, l);
  return 1;
}

LRESULT TC_FantelClient::RmTouchTone(WPARAM, LPARAM l) {
  const char key = static_cast<char>(LOBYTE(static_cast<DWORD>(l)));
  trace_->Write(FormatString(kTraceTextBytes, "DTMF detected :%c", key).c_str());
  PassOn(DVE_TOUCHTONEDETECTED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmCallerId(WPARAM, LPARAM l) {
  const char* number = reinterpret_cast<const char*>(l);
  trace_->Write(FormatString(kTraceTextBytes, "detected Caller Id :%s", number ? number : "").c_str());
  PassOn(DVE_CALLERID, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmDeviceOpened(WPARAM, LPARAM l) {
  if (!receiving_) return 1;
  if (static_cast<LONG>(static_cast<DWORD>(l)) < 0) {
    trace_->Write(FormatString(kTraceTextBytes, "Device Open failed, ErrorCode %i", LowWord(l)).c_str());
    return 1;
  }
  Trace("Device Opened");
  PassOn(DVE_DEVICEOPENED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmDeviceClosed(WPARAM, LPARAM) {
  Trace("Device Closed");
  PassOn(DVE_DEVICECLOSED, 0, 0);
  return 1;
}

LRESULT TC_FantelClient::RmSpeakerEnabled(WPARAM, LPARAM l) {
  Trace(EnabledText(l, "Speaker Enabled", "Speaker Disabled"));
  PassOn(DVE_SPEAKERENABLED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmBlasterInEnabled(WPARAM, LPARAM l) {
  Trace(EnabledText(l, "BlasterIn Enabled", "BlasterIn Disabled"));
  PassOn(DVE_BLASTERINENABLED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmBlasterOutEnabled(WPARAM, LPARAM l) {
  Trace(EnabledText(l, "BlasterOut Enabled", "BlasterOut Disabled"));
  PassOn(DVE_BLASTEROUTENABLED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmMuteEnabled(WPARAM, LPARAM l) {
  Trace(EnabledText(l, "Mute Enabled", "Mute Disabled"));
  PassOn(DVE_MUTEENABLED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmVolumeChanged(WPARAM, LPARAM l) {
  trace_->Write(FormatString(kTraceTextBytes, "Volume set to %i", LowWord(l)).c_str());
  PassOn(DVE_VOLUMECHANGED, 0, l);
  return 1;
}

LRESULT TC_FantelClient::RmError(WPARAM w, LPARAM l) {
  trace_->Write(FormatString(kTraceTextBytes, "Device# %i, Error# %i, Msg: %s",
                             static_cast<int>(static_cast<INT16>(w)), LowWord(l), "")
                    .c_str());
  PassOn(DVE_ERROR, w, l);
  return 1;
}

LRESULT TC_FantelClient::RmAddiInfo(WPARAM w, LPARAM l) {
  Trace("AddiInfo");
  PassOn(DVE_ADDIINFO, w, l);
  return 1;
}

LRESULT TC_FantelClient::RmWaveInDone(WPARAM w, LPARAM l) {
  Trace("WaveInDone");
  PassOn(DVE_WAVEINDONE, w, l);
  return 1;
}

LRESULT TC_FantelClient::RmWaveOutDone(WPARAM w, LPARAM l) {
  Trace("WaveOutDone");
  PassOn(DVE_WAVEOUTDONE, w, l);
  return 1;
}

LRESULT TC_FantelClient::RmAsrAcqClosed(WPARAM w, LPARAM l) {
  Trace("AsrAcqClosed");
  if (FantelDebug) OutputDebugString("TC_FantelClient::cbAsrAcqClosed called\n");
  // Posted: the stand-by program does not wait for its handling.
  PassOn(DVE_ASRACQCLOSED, w, l, true);
  return 1;
}

LRESULT TC_FantelClient::RmSignalInfo(WPARAM w, LPARAM l) {
  Trace("SignalInfo");
  PassOn(DVE_SIGNALINFO, w, l);
  return 1;
}
