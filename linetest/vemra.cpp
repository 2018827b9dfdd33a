// The line layer test program: the frame "Line Layer Test" with the menu "COMMANDS" around the line layer client "Vemra LL".
#include "linetest/vemra.h"

#include "numbers/phonenumber.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/inputdialog.h"
#include "platform/owl/module.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <cstdlib>

using namespace vemra;

namespace {

// The program's buffers, kept between uses of their input dialogs.
char g_number[100] = "62";
// The text CmSendDtmf sends. Input hands over 100 as the size of each of these buffers, so the
// three arrays must not be made shorter than that.
char g_digits[100] = "65";
// Kept as text because the dialog edits text; CmSetSpeakerVolume turns it into a number on each
// use.
char g_volume[100] = "51";

// Fixed developer paths: below the user data folder's drive C.
char g_waveFile[] = "C:\\temp\\sux.wav";
char g_speechIni[] = "\\DVL\\KYO\\MAIN\\BIN\\RHX.INI";

// The index is the state number that ID_ASRSTATE carries in its first parameter, so 0 gives
// ASRSTATE_BOOT and 9 gives ASRSTATE_PROCESSING. Reordering the names would mislabel the trace.
const char* const kAsrStates[] = {
    "ASRSTATE_BOOT", "ASRSTATE_EMPTYIDLE", "ASRSTATE_EMTPY", "ASRSTATE_MUTE",   "ASRSTATE_IDLE",
    "ASRSTATE_SLEEP", "ASRSTATE_RUN",      "ASRSTATE_RECOVER", "ASRSTATE_PROMPT", "ASRSTATE_PROCESSING",
};

}  // namespace

// Joins each menu id to its method, and the three registered messages to theirs by name. A new
// command needs three things: its id in the enum, a menu item in the module's tables and an entry
// here; without the entry, choosing the item calls no method.
DEFINE_RESPONSE_TABLE1(TMyLineWindow, TC_Kabloer)
  EV_COMMAND(CM_OPEN, CmOpen),
  EV_COMMAND(CM_CLOSE, CmClose),
  EV_COMMAND(CM_DIAL, CmDial),
  EV_COMMAND(CM_HOOKON, CmHookOn),
  EV_COMMAND(CM_HOOKOFF, CmHookOff),
  EV_COMMAND(CM_RESET, CmReset),
  EV_COMMAND(CM_SENDDTMF, CmSendDtmf),
  EV_COMMAND(CM_ENABLEFASTDIALING, CmEnableFastDialing),
  EV_COMMAND(CM_SETDIALMODE, CmSetDialMode),
  EV_COMMAND(CM_ENABLEMUTE, CmEnableMute),
  EV_COMMAND(CM_ENABLESPEAKER, CmEnableSpeaker),
  EV_COMMAND(CM_ENABLEBLASTERIN, CmEnableBlasterIn),
  EV_COMMAND(CM_ENABLEBLASTEROUT, CmEnableBlasterOut),
  EV_COMMAND(CM_SETSPEAKERVOLUME, CmSetSpeakerVolume),
  EV_COMMAND(CM_HARDWARESETUP, CmHardwareSetup),
  EV_COMMAND(CM_GETDIALMODE, CmGetDialMode),
  EV_COMMAND(CM_GETHOOKSTATE, CmGetHookState),
  EV_COMMAND(CM_GETHANDSETHOOKSTATE, CmGetHandSetHookState),
  EV_COMMAND(CM_GETSPEAKERSTATE, CmGetSpeakerState),
  EV_COMMAND(CM_GETSPEAKERVOLUME, CmGetSpeakerVolume),
  EV_COMMAND(CM_GETBLASTERSTATE, CmGetBlasterState),
  EV_COMMAND(CM_GETFASTDIALING, CmGetFastDialing),
  EV_COMMAND(CM_GETMUTESTATE, CmGetMuteState),
  EV_COMMAND(CM_GETCANDETECT, CmGetCanDetect),
  EV_COMMAND(CM_STARTRECORDING, CmStartRecording),
  EV_COMMAND(CM_PAUSERECORDING, CmPauseRecording),
  EV_COMMAND(CM_STOPRECORDING, CmStopRecording),
  EV_COMMAND(CM_STARTPLAYING, CmStartPlaying),
  EV_COMMAND(CM_STOPPLAYING, CmStopPlaying),
  EV_COMMAND(CM_ASRINIT, CmAsrInit),
  EV_COMMAND(CM_ASRDONE, CmAsrDone),
  EV_COMMAND(CM_ASROPENACQ, CmAsrOpenAcq),
  EV_COMMAND(CM_ASRCLOSEACQ, CmAsrCloseAcq),
  EV_COMMAND(CM_ASRSTART, CmAsrStart),
  EV_COMMAND(CM_ASRSTOP, CmAsrStop),
  EV_REGISTERED("ID_ASRHWND", RmAsrReceiveServerHWnd),
  EV_REGISTERED("ID_ASRNOTIFY", RmAsrNotify),
  EV_REGISTERED("ID_ASRSTATE", RmAsrState),
END_RESPONSE_TABLE;

// Registers the three names the response table listens for. Windows gives one number per name for
// the whole session, so the results need not be kept: a later registration of the same string
// yields the same message.
TMyLineWindow::TMyLineWindow(TModule* module) : TC_Kabloer("Vemra LL", module) {
  RegisterWindowMessage("ID_ASRHWND");
  RegisterWindowMessage("ID_ASRNOTIFY");
  RegisterWindowMessage("ID_ASRSTATE");
}

// Drops the trace before the base class is torn down; Trace then finds no object and writes
// nothing. The destructor stands here because the header only forward-declares TC_Zorbal, and
// unique_ptr needs the whole type to delete it.
TMyLineWindow::~TMyLineWindow() { trace_.reset(); }

// The base class sets up its window first. Until the trace is made here, the text passed to Trace
// is dropped.
void TMyLineWindow::SetupWindow() {
  TC_Kabloer::SetupWindow();
  trace_ = std::make_unique<TC_Zorbal>("Kabloer-Test");
}

void TMyLineWindow::Trace(const char* text) {
  if (trace_) trace_->Write(text);
}

void TMyLineWindow::Box(const char* text) const { ::MessageBox(HWindow, text, "", MB_OK); }

// Anything but Yes or No gives -1, which covers Cancel as well as a message box that could not be
// shown. Callers leave on a negative answer before they touch the line, so 0 must stay a real
// "No".
int TMyLineWindow::AskYesNo(const char* text, const char* caption) const {
  switch (::MessageBox(HWindow, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return 1;
    case IDNO: return 0;
    default: return -1;
  }
}

void TMyLineWindow::Input(const char* title, const char* prompt, char* buffer) {
  // The answer is not looked at: the buffer changes only on OK.
  TInputDialog(this, title, prompt, buffer, 100).Execute();
}

void TMyLineWindow::cbCallerId(const char* number) {
  ::MessageBox(HWindow, number, "CallerId-Information", MB_OK);
}

// Registering comes before opening, and CmClose undoes the two in the opposite order. When Open
// fails, the registration stays in place. These calls report failure as a negative value, unlike
// most commands below, where anything but 0 is a failure.
void TMyLineWindow::CmOpen() {
  Trace("Line Open");
  if (RegisterMe() < 0) {
    Trace("Register failed");
    return;
  }
  Trace("Layer registred");
  Trace(Open() < 0 ? "Line Open failed" : "Line is now Open");
}

// When Close fails the method leaves early, so the client stays registered for a line that is
// still open.
void TMyLineWindow::CmClose() {
  Trace("Line Close");
  if (Close() < 0) {
    Trace("Close failed");
    return;
  }
  Trace(UnRegisterMe() < 0 ? "UnRegister failed" : "Line is now Closed");
}

// The dialog edits g_number in place and keeps it for the next time. After Cancel the old text is
// dialled: on the first use that is "62". No user profile goes along with the number.
void TMyLineWindow::CmDial() {
  Trace("Line Dial");
  Input("Dial", "Number:", g_number);
  TCPhoneNumber number(g_number, 1);
  Trace(Dial(&number, nullptr) != 0 ? "Dial failed" : "Dial completed");
}

void TMyLineWindow::CmHookOn() {
  Trace("Hook On");
  Trace(HookOn() != 0 ? "HookOn failed" : "Hooked On");
}

void TMyLineWindow::CmHookOff() {
  Trace("Hook Off");
  Trace(HookOff() != 0 ? "HookOff failed" : "Hooked Off");
}

void TMyLineWindow::CmReset() {
  if (Reset() != 0) Box("Reset failed");
}

// Works on its own buffer, so the digits sent during a call do not replace the number kept for
// CmDial.
void TMyLineWindow::CmSendDtmf() {
  Trace("SendDtmf");
  Input("SendDtmf", "Number:", g_digits);
  Trace(SendDtmf(g_digits) != 0 ? "SendDtmf failed" : "SendDtmf  completed");
}

void TMyLineWindow::CmEnableFastDialing() { Box("EnableFastDialing obsolete"); }

// Yes selects mode 1 and No mode 2, so the 1 or 0 of the answer cannot be passed straight on as it
// is for mute or speaker. Cancel leaves the mode alone.
void TMyLineWindow::CmSetDialMode() {
  int answer = AskYesNo("Use Touchtone ?", "DailMode");
  if (answer < 0) return;
  if (SetDialMode(answer ? 1 : 2) != 0) Box("SetDialMode failed");
}

void TMyLineWindow::CmEnableMute() {
  int answer = AskYesNo("Enable Mute ?", "EnableMute");
  if (answer < 0) return;
  if (EnableMute(answer) != 0) Box("EnableMute failed");
}

void TMyLineWindow::CmEnableSpeaker() {
  int answer = AskYesNo("Enable Speaker ?", "EnableSpeaker");
  if (answer < 0) return;
  if (EnableSpeaker(answer) != 0) Box("EnableSpeaker failed");
}

// Both blaster commands write the request to the trace before making it, so a failure line follows
// the request it belongs to.
void TMyLineWindow::CmEnableBlasterIn() {
  int answer = AskYesNo("Enable Blaster In ?", "EnableBlaster In");
  if (answer < 0) return;
  Trace(answer ? "BlasterIn Enable" : "BlasterIn Disable");
  if (EnableBlasterIn(answer) != 0) Trace("EnableBlasterIn failed");
}

void TMyLineWindow::CmEnableBlasterOut() {
  int answer = AskYesNo("Enable Blaster Out ?", "EnableBlaster Out");
  if (answer < 0) return;
  Trace(answer ? "BlasterOut Enable" : "BlasterOut Disable");
  if (EnableBlasterOut(answer) != 0) Trace("EnableBlasterOut failed");
}

// The text is read as a decimal number up to the first character that does not fit: "51" and "51x"
// both give 51, and text without a leading number gives 0. The range is left to SetSpeakerVolume.
void TMyLineWindow::CmSetSpeakerVolume() {
  Input("Speaker Volume", "Volume:", g_volume);
  if (SetSpeakerVolume(static_cast<int>(std::strtol(g_volume, nullptr, 10))) != 0) Box("SetSpeakerVolume failed");
}

void TMyLineWindow::CmHardwareSetup() {
  int rc = Setup(HWindow);
  if (rc != 0)
    trace_->Printf("Setup failed rc=%i", rc);
  else
    Trace("Setup Ok");
}

// The query commands from here on print the line layer's raw number and change nothing.
void TMyLineWindow::CmGetDialMode() { trace_->Printf("GetDialMode returned:%i", GetDialMode()); }
void TMyLineWindow::CmGetHookState() { trace_->Printf("GetHookState returned:%i", GetHookState()); }
void TMyLineWindow::CmGetHandSetHookState() {
  trace_->Printf("GetHandsetHookState returned:%i", GetHandSetHookState());
}
void TMyLineWindow::CmGetSpeakerState() { trace_->Printf("GetSpeakerState returned:%i", GetSpeakerState()); }
void TMyLineWindow::CmGetSpeakerVolume() { trace_->Printf("GetSpeakerVolume returned:%i", GetSpeakerVolume()); }
// Only the input state: the output state has no menu command.
void TMyLineWindow::CmGetBlasterState() { trace_->Printf("GetBlasterInState returned:%i", GetBlasterInState()); }
void TMyLineWindow::CmGetFastDialing() { trace_->Printf("GetFastDialing returned:%i", GetFastDialing()); }
void TMyLineWindow::CmGetMuteState() { trace_->Printf("GetMuteState returned:%i", GetMuteState()); }

// Asks for the detection kinds 1 to 5 in turn. The names start at index 0, hence i - 1: kind 1
// prints "Busy" and kind 5 "Voice". Both formats take exactly one string, so the choice between
// them is free.
void TMyLineWindow::CmGetCanDetect() {
  static const char* const kWhat[] = {"Busy", "TouchTome", "Eos", "RingBack", "Voice"};
  for (int i = 1; i <= 5; ++i)
    trace_->Printf(CanDetect(static_cast<TE_CanDetect>(i)) != 0 ? "Can Detect %s" : "Can Not Detect %s",
                   kWhat[i - 1]);
}

// The id is kept because CmStopRecording has to name the recording it ends. A second start
// overwrites it, and the stop then refers to the later one. Playing uses the same file, so a
// finished recording can be heard at once.
void TMyLineWindow::CmStartRecording() {
  recordingId_ = StartRecording(g_waveFile);
  trace_->Printf("Wave In Id: %i", static_cast<int>(recordingId_));
}

void TMyLineWindow::CmStopRecording() {
  trace_->Printf("StopRecording %i", StopRecording(recordingId_));
}

// Has its own id, so that recording and playing can be stopped independently.
void TMyLineWindow::CmStartPlaying() {
  playbackId_ = StartPlaying(g_waveFile);
  trace_->Printf("Wave Out Id: %i", static_cast<int>(playbackId_));
}

void TMyLineWindow::CmStopPlaying() { trace_->Printf("StopPlaying %i", StopPlaying(playbackId_)); }

void TMyLineWindow::CmAsrInit() {
  Trace("CmAsrInit");
  // Language 1: German.
  speechHandle_ = AsrInit(HWindow, 1, g_speechIni);
  // A handle of 0 means failure. The handle is what the done, open and close commands pass on, so
  // this command comes first in a speech session.
  if (speechHandle_ == 0) Box("AsrInit failed");
}

void TMyLineWindow::CmAsrDone() {
  Trace("CmAsrDone");
  if (AsrDone(speechHandle_) != 0) Box("AsrDone failed");
}

void TMyLineWindow::CmAsrOpenAcq() {
  Trace("CmAsrOpenAcq");
  if (AsrOpenAcq(speechHandle_) != 0) Box("AsrOpenAcq failed");
}

void TMyLineWindow::CmAsrCloseAcq() {
  Trace("CmAsrCloseAcq");
  if (AsrCloseAcq(speechHandle_) != 0) Box("AsrCloseAcq failed");
}

// Before ID_ASRHWND came the window is 0, and the send does nothing.
void TMyLineWindow::CmAsrStart() {
  Trace("CmAsrStart");
  ::SendMessage(recogniser_, RegisterWindowMessage("ID_ASRSTART"), 0, 0);
}

void TMyLineWindow::CmAsrStop() {
  Trace("CmAsrStop");
  ::SendMessage(recogniser_, RegisterWindowMessage("ID_ASRSTOP"), 0, 0);
}

// The first parameter is the window that CmAsrStart and CmAsrStop send to. A later message simply
// replaces it.
LRESULT TMyLineWindow::RmAsrReceiveServerHWnd(WPARAM w, LPARAM) {
  Trace("RmAsrReceiveServerHWnd");
  recogniser_ = static_cast<HWND>(w);
  return 1;
}

// The second parameter points to the result, which is read during the call and not kept. A null
// result or a null text prints an empty "ASR:" line.
LRESULT TMyLineWindow::RmAsrNotify(WPARAM, LPARAM l) {
  const auto* result = reinterpret_cast<const TSAsrResult*>(l);
  trace_->Printf("ASR:%s", result && result->text ? result->text : "");
  return 0;
}

LRESULT TMyLineWindow::RmAsrState(WPARAM w, LPARAM) {
  // Only ten states have names; any other is shown as unknown, never looked up.
  trace_->Printf("AsrState:%s", w < std::size(kAsrStates) ? kAsrStates[w] : "ASRSTATE_UNKNOWN");
  return 0;
}

namespace {

// The frame: it carries the menu and hands its commands to the line window.
class TMyFrame : public TFrameWindow {
 public:
  TMyFrame(const char* title, TWindow* client) : TFrameWindow(nullptr, title, client) {}

 protected:
  // The base setup runs first, then the menu is loaded by the name under which the program's
  // module declares it.
  void SetupWindow() override {
    TFrameWindow::SetupWindow();
    SetMenu(HWindow, LoadMenu(GetApplicationObject()->GetInstance(), "COMMANDS"));
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    // A menu command arrives with a zero second parameter, while a notification from a control
    // carries the control's window there and stays with the frame. The test for the client's
    // window keeps early commands from being sent to a window that does not exist yet.
    if (msg == WM_COMMAND && l == 0 && GetClientWindow() && GetClientWindow()->HWindow)
      return ::SendMessage(GetClientWindow()->HWindow, msg, w, l);
    return TFrameWindow::WindowProc(msg, w, l);
  }
};

class TMyApp : public TApplication {
 public:
  TMyApp() : TApplication("Line Layer Test") {}

  void InitMainWindow() override {
    // The platform's controls have the three-dimensional look already.
    auto* frame = new TMyFrame(GetName(), new TMyLineWindow(this));
    // Position and size are set before the window is created, which is when they take effect. The
    // frame is just a low strip, 400 by 50, since the results go to the trace and to message
    // boxes.
    frame->Attr.X = 0;
    frame->Attr.Y = 180;
    frame->Attr.W = 400;
    frame->Attr.H = 50;
    SetMainWindow(frame);
  }
};

}  // namespace

// The result of the message loop becomes the exit code of the process.
extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TMyApp app;
  return app.Run();
}
