// The client window "HwClient": registration of the line layer objects, and the routes of the backend events that drive its fan-out and the objects' dispatch.
#include "line/fantel.h"

#include "line/eventroutes.h"
#include "line/kabloer.h"
#include "line/tracetext.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Cuts lParam to its low 16 bits and reads them as signed, so codes come out negative again:
// 0x0000FFFE gives -2. Whatever stands in the higher bits is lost.
int LowWord(LPARAM l) { return static_cast<INT16>(LOWORD(static_cast<std::uintptr_t>(l))); }

// Only the low word decides: 0x00000001 reads as on, 0x00010000 as off.
std::string Switched(LPARAM l, const char* on, const char* off) { return LOWORD(l) ? on : off; }

}  // namespace

// Describes the window and makes its trace. No object is registered yet, and open events are held
// back until StartReceiving has been called.
TC_FantelClient::TC_FantelClient(TWindow* parent, int visible)
    : TWindow(parent, "HwClient", KabloModule()) {
  // Room for three objects without a reallocation, not a limit: a fourth just makes the list grow.
  layers_.reserve(3);
  trace_ = std::make_unique<TC_Zorbal>("FantelClient Output");
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  if (visible) Attr.Style |= WS_VISIBLE;
  Attr.X = 250;
  Attr.Y = 100;
  Attr.W = 100;
  Attr.H = 100;
}

// The list is only emptied and no object is deleted. The trace goes last because both Trace calls
// still write through it.
TC_FantelClient::~TC_FantelClient() {
  Trace("~TC_FantelClient begin");
  layers_.clear();  // the objects are not ours
  Trace("~TC_FantelClient end");
  trace_.reset();
}

void TC_FantelClient::Trace(const char* text) { trace_->Write(text); }

// Null and a second registration both answer -1, so an object stands in the list at most once and
// gets an event once. The place in the list is the place in the fan-out.
int TC_FantelClient::Register(TC_Kabloer* layer) {
  if (!layer || std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) return -1;
  layers_.push_back(layer);
  return 0;
}

// The remaining objects keep their order. A callback may come here in the middle of a fan-out,
// because PassOn walks a copy of the list.
int TC_FantelClient::UnRegister(TC_Kabloer* layer) {
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (it == layers_.end()) return -1;
  layers_.erase(it);
  return 0;
}

// The receiving flag is raised before the handle is looked at. After a failed start, open events
// therefore still get through FanOut's gate and are traced, while device_ keeps its former value,
// 0 at first.
int TC_FantelClient::StartReceiving(int handle) {
  receiving_ = 1;
  // A handle of 0 counts as a failure too. The handle is kept in 16 bits, so it has to fit in
  // 32767.
  if (handle > 0) {
    device_ = static_cast<INT16>(handle);
    Trace("StartReceiving ok");
    return 0;
  }
  trace_->Write("StartReceiving failed, couldnt open...", FormatString(kTraceTextBytes, "rc=%i", handle).c_str());
  return -2;
}

// A sent event returns only when the object's window has handled it, so the objects are served one
// after the other and data behind lParam need last only until then. A posted one is merely queued.
// The objects' answers are not looked at.
void TC_FantelClient::PassOn(TEDvEvent event, WPARAM w, LPARAM l, bool post) {
  // The objects get the same message number that the client window received, and look up the same
  // route with it.
  UINT message = DvMessage(event);
  // A callback may register, remove or delete objects: the objects
  // registered when the event came are served, unless they left meanwhile.
  std::vector<TC_Kabloer*> layers = layers_;
  // With A, B and C registered, if A's callback removes B, then B is skipped and C is still
  // served. A D that is added by that callback gets its first event with the next fan-out.
  for (TC_Kabloer* layer : layers) {
    // Compares the pointer without following it. An object that was deleted has taken itself off
    // the list in its destructor, so it is passed over here before anything reads it.
    if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) continue;
    // The name is copied before the send because the callback may delete the object, and the trace
    // line below still needs it.
    std::string name = layer->GetName();
    if (post)
      ::PostMessage(layer->HWindow, message, w, l);
    else
      ::SendMessage(layer->HWindow, message, w, l);
    // Written after the send has returned; for a posted event it means only that the message was
    // put in the queue.
    trace_->Write(FormatString(kTraceTextBytes, "Layer '%s' notified", name.c_str()).c_str());
  }
}

// --- The routes of the events -----------------------------------------------------------

namespace {

using enum TDvPass;

// In the order of the events.
constexpr std::array<TDvEventRoute, kDvEvents> kRoutes = {{
    {"dv_DialingStarted", DVE_DIALINGSTARTED, "Dialing started", Zeros, &TC_Kabloer::RmDialingStarted},
    {"dv_DialingFinished", DVE_DIALINGFINISHED, "Dialing finished", Zeros, &TC_Kabloer::RmDialingFinished},
    {"dv_HookOn", DVE_HOOKON, "Hook On", Zeros, &TC_Kabloer::RmHookOn},
    {"dv_HookOff", DVE_HOOKOFF, "Hook off (Pick up)", Zeros, &TC_Kabloer::RmHookOff},
    {"dv_HandSetHookOn", DVE_HANDSETHOOKON, "HandSetHookOn", Zeros, &TC_Kabloer::RmHandSetHookOn},
    {"dv_HandSetHookOff", DVE_HANDSETHOOKOFF, "HandSetHookOff", Zeros, &TC_Kabloer::RmHandSetHookOff},
    {"dv_ResetDone", DVE_RESETDONE, "Reset Done", Zeros, &TC_Kabloer::RmResetDone},
    {"dv_BusyDetected", DVE_BUSYDETECTED, "detected busy", WL, &TC_Kabloer::RmBusy},
    {"dv_SpeakerDetected", DVE_SPEAKERDETECTED, "detected speaker", Zeros, &TC_Kabloer::RmSpeakerDetected},
    {"dv_SilenceFor1Sec", DVE_SILENCEFOR1SEC, "detected silence for 1 secs", L,
     &TC_Kabloer::RmSilenceFor1Sec},
    {"dv_Ringback", DVE_RINGBACK, "detected ringback", L, &TC_Kabloer::RmRinging},
    {"dv_IccRing", DVE_ICCRING, "detected Icc ringing", L, &TC_Kabloer::RmIccRing},
    {"dv_IccRingStopped", DVE_ICCRINGSTOPPED, "detected IccRingStopped", Zeros,
     &TC_Kabloer::RmIccRingStopped},
    {"dv_IccFaxToneDetected", DVE_ICCFAXTONEDETECTED, "Icc Faxtone detected", Zeros,
     &TC_Kabloer::RmIccFaxToneDetected},
    {"dv_FaxToneDetected", DVE_FAXTONEDETECTED, "Faxtone detected", Zeros, &TC_Kabloer::RmFaxToneDetected},
    // The records belong to whoever asked for the enumeration.
    {"dv_EnumberDevices", DVE_ENUMBERDEVICES, "Enumber Devices", Not, &TC_Kabloer::RmRmEnumberDevices},
    {"dv_DataReceived", DVE_DATARECEIVED, "DataReceived", WL, &TC_Kabloer::RmDataReceived},
    {"dv_TouchToneDetected", DVE_TOUCHTONEDETECTED,
     [](WPARAM, LPARAM l) {
       // The key is the low byte of lParam: 0x00050031 is traced as 1. The high word, which
       // RmTouchTone also hands on, is left out of the trace.
       return FormatString(kTraceTextBytes, "DTMF detected :%c", static_cast<char>(LOBYTE(static_cast<DWORD>(l))));
     },
     L, &TC_Kabloer::RmTouchTone},
    {"dv_CallerId", DVE_CALLERID,
     [](WPARAM, LPARAM l) {
       // lParam is a pointer to the text here. A null one is traced as an empty number, since %s
       // must not be given null.
       const char* number = reinterpret_cast<const char*>(l);
       return FormatString(kTraceTextBytes, "detected Caller Id :%s", number ? number : "");
     },
     L, &TC_Kabloer::RmCallerId},
    {"dv_DeviceOpened", DVE_DEVICEOPENED,
     [](WPARAM, LPARAM l) {
       // Failure is judged on all 32 bits, but the code is printed from the low word: 0xFFFFFFFE
       // is a failure with code -2, while 0x0000FFFF is positive and counts as opened.
       return DvOpenFailed(l) ? FormatString(kTraceTextBytes, "Device Open failed, ErrorCode %i", LowWord(l)) : "Device Opened";
     },
     Opened, &TC_Kabloer::RmDeviceOpened},
    {"dv_DeviceClosed", DVE_DEVICECLOSED, "Device Closed", Zeros, &TC_Kabloer::RmDeviceClosed},
    {"dv_SpeakerEnabled", DVE_SPEAKERENABLED,
     [](WPARAM, LPARAM l) { return Switched(l, "Speaker Enabled", "Speaker Disabled"); }, L,
     &TC_Kabloer::RmSpeakerEnabled},
    {"dv_BlasterInEnabled", DVE_BLASTERINENABLED,
     [](WPARAM, LPARAM l) { return Switched(l, "BlasterIn Enabled", "BlasterIn Disabled"); }, L,
     &TC_Kabloer::RmBlasterInEnabled},
    {"dv_BlasterOutEnabled", DVE_BLASTEROUTENABLED,
     [](WPARAM, LPARAM l) { return Switched(l, "BlasterOut Enabled", "BlasterOut Disabled"); }, L,
     &TC_Kabloer::RmBlasterOutEnabled},
    {"dv_MuteEnabled", DVE_MUTEENABLED,
     [](WPARAM, LPARAM l) { return Switched(l, "Mute Enabled", "Mute Disabled"); }, L,
     &TC_Kabloer::RmMuteEnabled},
    {"dv_VolumeChanged", DVE_VOLUMECHANGED,
     [](WPARAM, LPARAM l) { return FormatString(kTraceTextBytes, "Volume set to %i", LowWord(l)); }, L,
     &TC_Kabloer::RmVolumeChanged},
    {"dv_Error", DVE_ERROR,
     [](WPARAM w, LPARAM l) {
       // Both values are cut to signed 16 bits before they are widened for %i, so a wParam of
       // 0xFFFF prints as device -1, not 65535.
       return FormatString(kTraceTextBytes, "Device# %i, Error# %i, Msg: %s", static_cast<int>(static_cast<INT16>(w)), LowWord(l),
                        "");
     },
     WL, &TC_Kabloer::RmError},
    {"dv_AddiInfo", DVE_ADDIINFO, "AddiInfo", WL, &TC_Kabloer::RmAddiInfo},
    {"dv_WaveInDone", DVE_WAVEINDONE, "WaveInDone", WL, &TC_Kabloer::RmWaveInDone},
    {"dv_WaveOutDone", DVE_WAVEOUTDONE, "WaveOutDone", WL, &TC_Kabloer::RmWaveOutDone},
    // Posted: the stand-by program does not wait for its handling.
    {"dv_AsrAcqClosed", DVE_ASRACQCLOSED, "AsrAcqClosed", WLPosted, &TC_Kabloer::RmAsrAcqClosed,
     "TC_FantelClient::cbAsrAcqClosed called\n"},
    {"dv_SignalInfo", DVE_SIGNALINFO, "SignalInfo", WL, &TC_Kabloer::RmSignalInfo},
}};

// Row i must hold the event with value i and the name at place i of kDvEventNames. DvEventRoute
// indexes the table by the event's value, so two swapped rows would give events the wrong handler;
// with this check they stop the build.
constexpr bool RoutesInEventOrder() {
  for (int i = 0; i < kDvEvents; ++i)
    if (kRoutes[i].event != i || std::string_view(kRoutes[i].message) != kDvEventNames[i]) return false;
  return true;
}
static_assert(RoutesInEventOrder());

}  // namespace

// A plain index without a range check: the event must lie from 0 to kDvEvents - 1.
const TDvEventRoute& DvEventRoute(TEDvEvent event) { return kRoutes[event]; }

// Shared by the client window and the objects. The numbers are known only at run time, so the
// table is searched row by row. Null tells the caller to leave the message to TWindow.
const TDvEventRoute* FindDvEventRoute(UINT message) {
  // The numbers were registered when the library was loaded; 0 is no event.
  if (!message) return nullptr;
  for (const TDvEventRoute& route : kRoutes)
    if (DvMessage(route.event) == message) return &route;
  return nullptr;
}

// --- The fan-out --------------------------------------------------------------------------

bool TC_FantelClient::DispatchEvent(TEventInfo& event) {
  // A routed event ends here, even one that FanOut drops: the result is FanOut's 1, whatever the
  // objects answered.
  const TDvEventRoute* route = FindDvEventRoute(event.message);
  if (!route) return TWindow::DispatchEvent(event);
  event.result = FanOut(*route, event.wParam, event.lParam);
  return true;
}

// TC_Kabloer::Open comes in here without a message, so its event meets the same gate and trace as
// one from the backend, and the objects have been told when this returns.
LRESULT TC_FantelClient::RmDeviceOpened(WPARAM w, LPARAM l) {
  return FanOut(DvEventRoute(DVE_DEVICEOPENED), w, l);
}

// The steps are the gate, the trace line, the debugger output and then the passing on, so the
// event's own line stands before the lines of the objects that were notified.
LRESULT TC_FantelClient::FanOut(const TDvEventRoute& route, WPARAM w, LPARAM l) {
  // Before StartReceiving an open event leaves no trace at all. The other events have no such
  // gate.
  if (route.pass == Opened && !receiving_) return 1;
  trace_->Write(route.trace(w, l).c_str());
  if (route.debugText && FantelDebug) OutputDebugString(route.debugText);
  // The route alone decides which parameters survive: for wParam 5 and lParam 7, Zeros passes 0
  // and 0, L passes 0 and 7, WL passes 5 and 7.
  switch (route.pass) {
    case Zeros: PassOn(route.event, 0, 0); break;
    case Opened:
      if (DvOpenFailed(l)) break;  // a failed open reaches nobody
      PassOn(route.event, 0, l);
      break;
    case L: PassOn(route.event, 0, l); break;
    case WL: PassOn(route.event, w, l); break;
    case WLPosted: PassOn(route.event, w, l, true); break;
    case Not:
      // No message goes out here, so no object's handler runs and the list can be walked without a
      // copy.
      for (TC_Kabloer* layer : layers_)
        trace_->Write(FormatString(kTraceTextBytes, "!! Layer '%s' NOT notified", layer->GetName().c_str()).c_str());
      break;
  }
  return 1;
}
