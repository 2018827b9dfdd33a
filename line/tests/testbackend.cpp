// A device backend for tests: records every call with its arguments, answers from a table, posts any event on demand, carries call audio.
#include "line/tests/testbackend.h"

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <deque>
#include <span>

namespace {

// Each DV_ entry point packs what a test may want to check into a list of numbers and at most one
// text and passes them to Call, which records them, runs the hook and answers from the table, or
// with the default the entry point handed in. One Backend object, reached through B(), holds the
// state; tests steer the same object through TestBackend_Control. DV_OPEN stores the window that
// Post, Send and DeliverAudio then use. Call audio runs on a timer of that window, which posts one
// record per tick until the records are used up.
class Backend final : public TestBackend {
 public:
  Backend() { Reset(); }

  // The blocks and records end here, so a receiver must be done with the pointers it got from
  // dv_DataReceived before a reset.
  void Reset() override {
    calls.clear();
    answers.clear();
    for (int i = 0; i < 3; ++i) state[i] = DvStateAfterLoad(i);
    caption = "Caption";
    notify = 0;
    sendOpenedDuringOpen = false;
    onCall = nullptr;
    StopAudio();
    audio_.clear();
    records_.clear();
    dataSent.clear();
    audioDelivered = 0;
  }

  BOOL Post(TEDvEvent event, WPARAM w, LPARAM l) override {
    // RegisterWindowMessage gives the same number for the same name, so the backend and the line
    // layer agree on a message without sharing a constant.
    return PostMessage(notify, RegisterWindowMessage(kDvEventNames[event]), w, l);
  }

  LRESULT Send(TEDvEvent event, WPARAM w, LPARAM l) override {
    // Unlike Post, this returns after the window has handled the event, with the window's own
    // answer.
    return SendMessage(notify, RegisterWindowMessage(kDvEventNames[event]), w, l);
  }

  void DeliverAudio(std::vector<std::string> blocks, UINT everyMs) override {
    StopAudio();
    audio_.assign(std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    records_.clear();
    // The records are built once the strings sit in audio_, because moving a short string changes
    // its data() address. Lengths are cast to WORD, so a block may have at most 65535 bytes.
    for (std::size_t i = 0; i < audio_.size(); ++i)
      records_.push_back(TDvDataRecord{audio_[i].data(), static_cast<WORD>(audio_[i].size()), static_cast<DWORD>(i)});
    audioDelivered = 0;
    audioWindow_ = notify;
    if (!records_.empty()) SetTimer(audioWindow_, kAudioTimer, everyMs, AudioTick);
  }

  void StopAudio() override {
    // A zero window means no delivery is running, which makes repeated stops harmless.
    if (audioWindow_) KillTimer(audioWindow_, kAudioTimer);
    audioWindow_ = 0;
  }

 private:
  static constexpr UINT kAudioTimer = 0x7A0D;

  static void AudioTick(HWND, UINT, UINT, DWORD);

  // Deques: a block and its record keep their address while the line holds them.
  std::deque<std::string> audio_;
  std::deque<TDvDataRecord> records_;
  // Kept apart from notify: a later DV_OPEN may change notify, yet KillTimer needs the window the
  // timer was set on.
  HWND audioWindow_ = 0;
};

Backend& B() {
  static Backend backend;
  return backend;
}

// A timer procedure gets no pointer to its object, so it finds the state through B(). With three
// blocks, ticks one to three post records 0, 1 and 2, and the third tick also stops the timer.
void Backend::AudioTick(HWND, UINT, UINT, DWORD) {
  Backend& b = B();
  if (b.audioDelivered >= b.records_.size()) {
    b.StopAudio();
    return;
  }
  TDvDataRecord* record = &b.records_[b.audioDelivered++];
  // Posted, so the receiver reads the record after this tick has returned; the record therefore
  // lives in records_ and not on the stack.
  b.Post(DVE_DATARECEIVED, 0, reinterpret_cast<LPARAM>(record));
  if (b.audioDelivered == b.records_.size()) b.StopAudio();
}

// The answer is looked up after the hook has run, so a hook can still set the answer of the very
// call it is watching.
long long Call(const char* name, std::vector<long long> args, const char* text, long long answer) {
  Backend& b = B();
  TestBackendCall call{name, std::move(args), text ? text : ""};
  // The hook gets the local call, not the stored one: entry points called from the hook append to
  // calls, which may move its elements.
  b.calls.push_back(call);
  // The hook may call back into the backend.
  if (b.onCall) b.onCall(call);
  auto it = b.answers.find(name);
  return it != b.answers.end() ? it->second : answer;
}

// Keeps the low 16 bits of an answer: 65535 in the table comes out as -1.
INT16 Word(long long v) { return static_cast<INT16>(v); }

// Writes nothing for a null buffer or a device number outside 0 to 2. The buffer must have room
// for kDvStateBytes, since its real size is not known here.
void CopyRecord(int device, BYTE* out) {
  int n = DvDeviceNumber(device);
  if (out && n >= 0 && n < 3) WriteDvState(B().state[n], std::span<BYTE, kDvStateBytes>(out, kDvStateBytes));
}

}  // namespace

extern "C" TestBackend* TestBackend_Control() { return &B(); }

#ifndef TESTBACKEND_OMIT_FIRST
INT16 DV_ISDEBUGENABLED() { return Word(Call("DV_ISDEBUGENABLED", {}, nullptr, 0)); }
#endif
INT16 DV_GETNUMBEROFDEVICES() { return Word(Call("DV_GETNUMBEROFDEVICES", {}, nullptr, 3)); }
INT16 DV_ISOPEN(INT16 number) { return Word(Call("DV_ISOPEN", {number}, nullptr, 1)); }

// A negative answer counts as a failed open: notify keeps its old window and no event goes out.
INT16 DV_OPEN(INT16 number, HWND notify) {
  INT16 handle = Word(Call("DV_OPEN", {number, notify}, nullptr, DvHandle(number)));
  if (handle < 0) return handle;
  Backend& b = B();
  // Stored before the event, because Send and Post take their target from it.
  b.notify = notify;
  if (b.sendOpenedDuringOpen)
    b.Send(DVE_DEVICEOPENED, static_cast<WPARAM>(number), handle);
  else
    b.Post(DVE_DEVICEOPENED, static_cast<WPARAM>(number), handle);
  return handle;
}

INT16 DV_CLOSE(INT16 device) { return Word(Call("DV_CLOSE", {device}, nullptr, 0)); }
INT16 DV_CANDETECT(INT16 kind) { return Word(Call("DV_CANDETECT", {kind}, nullptr, 0)); }
INT16 DV_RESET(INT16 device) { return Word(Call("DV_RESET", {device}, nullptr, 0)); }
INT16 DV_RESETALL() { return Word(Call("DV_RESETALL", {}, nullptr, 0)); }
INT16 DV_DIAL(INT16 device, LPCSTR dial) { return Word(Call("DV_DIAL", {device}, dial, 0)); }
INT16 DV_SENDDTMF(INT16 device, LPCSTR digits) { return Word(Call("DV_SENDDTMF", {device}, digits, 0)); }
INT16 DV_SETDIALMODE(INT16 device, INT16 mode) { return Word(Call("DV_SETDIALMODE", {device, mode}, nullptr, 0)); }
INT16 DV_HOOKON(INT16 device) { return Word(Call("DV_HOOKON", {device}, nullptr, 0)); }
INT16 DV_HOOKOFF(INT16 device) { return Word(Call("DV_HOOKOFF", {device}, nullptr, 0)); }
INT16 DV_ENABLEMUTE(INT16 device, INT16 flag) { return Word(Call("DV_ENABLEMUTE", {device, flag}, nullptr, 0)); }
INT16 DV_ENABLESPEAKER(INT16 device, INT16 flag) {
  return Word(Call("DV_ENABLESPEAKER", {device, flag}, nullptr, 0));
}
INT16 DV_ENABLEBLASTERIN(INT16 device, INT16 flag) {
  return Word(Call("DV_ENABLEBLASTERIN", {device, flag}, nullptr, 0));
}
INT16 DV_ENABLEBLASTEROUT(INT16 device, INT16 flag) {
  return Word(Call("DV_ENABLEBLASTEROUT", {device, flag}, nullptr, 0));
}
INT16 DV_SETSPEAKERVOLUME(INT16 device, INT16 volume) {
  return Word(Call("DV_SETSPEAKERVOLUME", {device, volume}, nullptr, 0));
}
INT16 DV_SET(INT16 device, INT16 hook, INT16 mute, INT16 speaker, INT16 in, INT16 out) {
  return Word(Call("DV_SET", {device, hook, mute, speaker, in, out}, nullptr, 0));
}

INT16 DV_GETSTATE(INT16 device, BYTE* state) {
  INT16 answer = Word(Call("DV_GETSTATE", {device}, nullptr, 0));
  if (answer >= 0) CopyRecord(device, state);
  return answer;
}

INT16 DV_SETUP(INT16 device, HWND parent) { return Word(Call("DV_SETUP", {device, parent}, nullptr, 0)); }

// Works without an open device, since the records go to the window passed in. The one buffer is
// refilled for each device, so the events are sent and the receiver must copy a record before it
// returns.
INT16 DV_ENUMBERDEVICES(HWND window, BYTE* buffer) {
  INT16 answer = Word(Call("DV_ENUMBERDEVICES", {window}, nullptr, 0));
  UINT message = RegisterWindowMessage(kDvEventNames[DVE_ENUMBERDEVICES]);
  for (int i = 0; buffer && i < 3; ++i) {
    CopyRecord(i, buffer);
    SendMessage(window, message, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
  }
  return answer;
}

INT16 DV_APIVERSION() { return Word(Call("DV_APIVERSION", {}, nullptr, 99)); }
// Answers -1 when the table has no entry, as do the next two entry points.
INT16 DV_GETNUMBEROFNEWAPIFUNCTION(WORD a, WORD b, WORD c, WORD d) {
  return Word(Call("DV_GETNUMBEROFNEWAPIFUNCTION", {a, b, c, d}, nullptr, -1));
}
INT16 DV_GETRESPONSESTRING(WORD a, WORD b, WORD c, WORD d) {
  return Word(Call("DV_GETRESPONSESTRING", {a, b, c, d}, nullptr, -1));
}
INT16 DV_NEWAPICALL(WORD a, WORD b, WORD c) { return Word(Call("DV_NEWAPICALL", {a, b, c}, nullptr, -1)); }

// The result bypasses Word, so an id from the table keeps its full 32 bits.
DWORD DV_STARTRECORDING(INT16 device, LPCSTR file) {
  return static_cast<DWORD>(Call("DV_STARTRECORDING", {device}, file, 0));
}
INT16 DV_PAUSERECORDING(INT16 device, DWORD id, INT16 pause) {
  return Word(Call("DV_PAUSERECORDING", {device, id, pause}, nullptr, 0));
}
INT16 DV_STOPRECORDING(INT16 device, DWORD id) { return Word(Call("DV_STOPRECORDING", {device, id}, nullptr, 0)); }
LONG DV_ISRECORDING(INT16 device) { return static_cast<LONG>(Call("DV_ISRECORDING", {device}, nullptr, 0)); }
DWORD DV_STARTPLAYING(INT16 device, LPCSTR file) {
  return static_cast<DWORD>(Call("DV_STARTPLAYING", {device}, file, 0));
}
INT16 DV_FORWARDPLAYING(INT16 device, DWORD id, LONG offset) {
  return Word(Call("DV_FORWARDPLAYING", {device, id, offset}, nullptr, 0));
}
INT16 DV_STOPPLAYING(INT16 device, DWORD id) { return Word(Call("DV_STOPPLAYING", {device, id}, nullptr, 0)); }
LONG DV_ISPLAYING(INT16 device) { return static_cast<LONG>(Call("DV_ISPLAYING", {device}, nullptr, 0)); }
DWORD DV_ASRINIT(INT16 device, HWND client, INT16 language, LPCSTR ini) {
  return static_cast<DWORD>(Call("DV_ASRINIT", {device, client, language}, ini, 0));
}
INT16 DV_ASRDONE(INT16 device, DWORD speech) { return Word(Call("DV_ASRDONE", {device, speech}, nullptr, 0)); }
INT16 DV_ASROPENACQ(INT16 device, DWORD speech) {
  return Word(Call("DV_ASROPENACQ", {device, speech}, nullptr, 0));
}
INT16 DV_ASRCLOSEACQ(INT16 device, DWORD speech) {
  return Word(Call("DV_ASRCLOSEACQ", {device, speech}, nullptr, 0));
}
INT16 DV_ENABLESIGNALINFO(INT16 device, INT16 flag) {
  return Word(Call("DV_ENABLESIGNALINFO", {device, flag}, nullptr, 0));
}
#ifndef TESTBACKEND_OMIT_LAST
INT16 DV_USESSOUNDCARD(INT16 device) { return Word(Call("DV_USESSOUNDCARD", {device}, nullptr, 0)); }
#endif

#ifndef TESTBACKEND_NO_OPTIONAL
INT16 DV_PUTDATA(INT16 device, char* data, WORD length) {
  std::string bytes = data ? std::string(data, length) : std::string();
  // The bytes are kept here in full because the recorded text ends at the first zero byte: for
  // "A", zero, "B" the call shows "A", while dataSent holds three bytes.
  B().dataSent.push_back(bytes);
  return Word(Call("DV_PUTDATA", {device, length}, bytes.c_str(), 0));
}

INT16 DV_GETADDIINFOCAPTION(INT16 device, INT16 id, char* text, WORD size) {
  INT16 answer = Word(Call("DV_GETADDIINFOCAPTION", {device, id, size}, nullptr, 0));
  // The caption is copied whatever the answer is, unlike the record in DV_GETSTATE.
  if (text && size > 0) CopyText(text, size, B().caption);
  return answer;
}
#endif
