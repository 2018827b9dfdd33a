// The speech front-end: its start, end and sound feed, and the hidden window that drives the recogniser for a client.
#include "speech/vocry.h"

#include "speech/asrapi.h"
#include "speech/vocry_module.h"
#include "speech/wordlist.h"

#include "platform/kernel/globalmem.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "tones/waveformat.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

/*
 * The client's ini (RHX.INI for the voice-mail program):
 *   [ASRUSA] (ASRGER in German)  Context=English, the recognition parameters, MinConfidence, AGC
 *   [English] (the context's name) one key a word, its value empty or the word's phones:
 *             yes=
 *             stop=S T AA P
 * The words are the context's active words from the start; the client may set others.
 */

namespace {

// One recogniser for the library.
struct Library {
  // Set by INITASR and cleared by DONEASR. While it is set, a further INITASR is turned away.
  TCAsrWnd* window = nullptr;
  HWND client = 0;
  INT16 language = 0;
  std::string iniFile;
  bool debug = false;
  UINT idError = 0;
  // Opened by INITASR and closed by the window's Done; 0 means none is open, and Done relies on
  // that.
  DWORD db = 0;
  DWORD context = 0;
  int contextCount = 0;
  // The context handle and a closing zero; Init passes a count of 1, which leaves the zero out.
  DWORD activeList[2] = {0, 0};
  const char* section = "ASRUSA";
  std::string user;
  std::string contextName;
} g;

// AsrState uses the state number as the index, so the order is the mapping: 6 prints ASRSTATE_RUN.
// A state added in the middle would shift the names after it.
constexpr const char* kStates[] = {
    "ASRSTATE_BOOT",  "ASRSTATE_EMPTYIDLE", "ASRSTATE_EMTPY",   "ASRSTATE_MUTE",   "ASRSTATE_IDLE",
    "ASRSTATE_SLEEP", "ASRSTATE_RUN",       "ASRSTATE_RECOVER", "ASRSTATE_PROMPT", "ASRSTATE_PROCESSING",
};

void Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Debug(const char* format, ...) {
  // Silent until INITASR has read the switch from tldebug.ini. Longer texts are cut to 511
  // characters by vsnprintf.
  if (!g.debug) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  OutputDebugString(text);
}

// The text to the client in memory other programs may read, freed after the send.
void SendAsrText(const std::string& text) {
  // Goes out before anything is allocated, so the debug output has the text even when there is no
  // client or no memory.
  if (g.debug) OutputDebugString((text + "\n").c_str());
  HGLOBAL mem = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  char* copy = mem ? static_cast<char*>(GlobalLock(mem)) : nullptr;
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  // SendMessage returns only after the client has handled the message, so the block can be freed
  // right below. The client must copy what it wants to keep. If the allocation failed, it still
  // gets the message, with a null LPARAM.
  if (g.client) ::SendMessage(g.client, g.idError, 0, reinterpret_cast<LPARAM>(copy));
  if (mem) {
    GlobalUnlock(mem);
    GlobalFree(mem);
  }
}

std::string Printf(const char* format, int value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The zero-separated names of a list, at most `size` bytes.
std::vector<std::string> Names(const char* buffer, int size) {
  std::vector<std::string> names;
  int at = 0;
  while (at < size && buffer[at]) {
    int end = at;
    while (end < size && buffer[end]) ++end;
    // The length is explicit, so a last name that fills the buffer without a zero is taken up to
    // `size`. The bytes "a\0bc\0\0" give a and bc; the empty name after them ends the loop.
    names.emplace_back(buffer + at, end - at);
    at = end + 1;
  }
  return names;
}

// Takes 8 kHz mono PCM only, in 8 or 16 bits. The bytes per second must agree with the block size:
// 8000 x 1 or 8000 x 2 = 16000.
bool Accepted(const PCMWAVEFORMAT& f) {
  static const PCMWAVEFORMAT kAccepted[] = {
      {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8},
      {{WAVE_FORMAT_PCM, 1, 8000, 16000, 2}, 16},
  };
  for (const PCMWAVEFORMAT& a : kAccepted)
    if (WaveFormatIsEqual(&a, &f)) return true;
  return false;
}

}  // namespace

TCAsrWnd* VocryWindow() { return g.window; }

extern "C" HWND INITASR(HWND client, INT16 language, LPCSTR iniFile) {
  // Read before anything else, as the Debug calls below depend on it.
  g.debug = GetPrivateProfileInt("Debug", "vocry", 0, "tldebug.ini") == 1;
  Debug("VOCRY: InitAsr\n");
  if (g.window) {
    Debug("VOCRY: _AsrWnd != NULL\n");
    return 0;
  }
  // A null name becomes an empty one, and a longer one is cut to 199 characters.
  g.iniFile = iniFile ? std::string(iniFile).substr(0, 199) : "";
  g.client = client;
  // 1 selects the ASRGER section in Init; any other value counts as 0 and selects ASRUSA.
  g.language = language == 1 ? 1 : 0;
  // Must come before the first SendAsrText, which sends its text under this message number.
  // Without the number the client can't be told, hence the message box.
  g.idError = RegisterWindowMessage("ID_ASRERROR");
  if (!g.idError) {
    MessageBox(0, "VOCRY: RegisterWindowMessage ist fehlgeschlagen!", "FEHLER", MB_OK);
    return 0;
  }
  char names[100] = {};
  if (asrDbList(names, sizeof names) != 0) {
    SendAsrText("VOCRY: Must specify the DatabaseDirectory in the ASRAPI.INI file!");
    return 0;
  }
  std::vector<std::string> list = Names(names, sizeof names);
  std::string name;
  // Looks for the telephone database among the first two names only. Failing that, the third name
  // is taken if there is one; otherwise the name stays empty and asrDbOpen decides what to do with
  // it.
  for (std::size_t i = 0; i < list.size() && i < 2 && name.empty(); ++i)
    if (list[i] == "Telephone 8kHz") name = list[i];
  if (name.empty() && list.size() > 2) name = list[2];
  g.db = asrDbOpen(name.c_str());
  // Values up to 92 count as a failed open. The handle is put back to 0 so that nobody takes such
  // a value for an open database.
  if (g.db <= 92) {
    g.db = 0;
    SendAsrText("VOCRY: Error opening APIDB!");
    return 0;
  }
  auto* window = new (std::nothrow) TCAsrWnd();
  if (!window) {
    Debug("VOCRY: new TCAsrWnd(NULL) failed\n");
    asrDbClose(g.db);
    g.db = 0;
    return 0;
  }
  // Set before Create, because Create runs SetupWindow and Init, and Init already sends messages
  // to the client. A client that answers with ADDWAVEBUFFER during that time finds the window.
  g.window = window;
  if (!window->Create()) {
    g.window = nullptr;
    delete window;
    asrDbClose(g.db);
    g.db = 0;
    return 0;
  }
  return window->HWindow;
}

extern "C" INT16 DONEASR() {
  Debug("VOCRY: DoneAsr\n");
  // Destroy leads through CleanupWindow to Done, which needs the object, so the delete comes last.
  // Without a window the call does nothing and returns 0, which lets the module's Wep call it
  // unconditionally.
  if (TCAsrWnd* window = g.window) {
    window->Destroy();
    g.window = nullptr;
    delete window;
  }
  return 0;
}

extern "C" INT16 ADDWAVEBUFFER(char* data, DWORD length) {
  // Sound that arrives before INITASR or after DONEASR is refused with -1 instead of reaching a
  // missing window.
  return g.window ? g.window->AddWaveBuffer(data, length) : -1;
}

// The WM_USER numbers have meaning for this window only and carry the recogniser's reports. The
// client's commands are registered by name, since the system gives every program the same number
// for the same string.
DEFINE_RESPONSE_TABLE1(TCAsrWnd, TWindow)
  EV_MESSAGE(WM_TIMER, EvTimer),
  EV_MESSAGE(WM_USER + 0, AsrError),
  EV_MESSAGE(WM_USER + 1, AsrState),
  EV_MESSAGE(WM_USER + 2, AsrNotify),
  EV_MESSAGE(WM_USER + 3, AsrProgress),
  EV_REGISTERED("ID_ASRSTART", StartAsr),
  EV_REGISTERED("ID_ASRSTOP", StopAsr),
  EV_REGISTERED("ID_ASRBREAK", BreakAsr),
  EV_REGISTERED("ID_ASRGETWORDS", GetWords),
  EV_REGISTERED("ID_ASRSETWORDS", SetWords),
  EV_REGISTERED("ID_ASRRETURNWORD", ReturnWord),
END_RESPONSE_TABLE;

TCAsrWnd::TCAsrWnd() : TWindow(nullptr, "VOCRY", VocryModule()) {
  Attr.Style = WS_POPUP;  // never shown
}

TCAsrWnd::~TCAsrWnd() = default;

void TCAsrWnd::SetupWindow() {
  TWindow::SetupWindow();
  // The result is only logged, so the window stays even when Init fails; the client learns of the
  // failure from the text Init sends. The handles opened up to then remain for Done to close.
  INT16 rc = Init();
  Debug("VOCRY: Init returns %i\n", rc);
}

void TCAsrWnd::CleanupWindow() {
  // Runs before the base class cleans up, while the window the recogniser was created with still
  // exists.
  Done();
  TWindow::CleanupWindow();
}

// Opens things in the order they depend on each other: message numbers, recogniser, user, context,
// words, parameters, sound input. Each step that must succeed has its own negative result and
// returns at once, without cleaning up; Done closes whatever has a nonzero handle.
INT16 TCAsrWnd::Init() {
  g.section = g.language == 1 ? "ASRGER" : "ASRUSA";
  const char* ini = g.iniFile.c_str();
  idError_ = RegisterWindowMessage("ID_ASRERROR");
  idHwnd_ = RegisterWindowMessage("ID_ASRHWND");
  idNotify_ = RegisterWindowMessage("ID_ASRNOTIFY");
  idLevel_ = RegisterWindowMessage("ID_ASRLEVEL");
  idState_ = RegisterWindowMessage("ID_ASRSTATE");
  if (!idError_ || !idHwnd_ || !idNotify_ || !idLevel_ || !idState_) {
    SendAsrText("VOCRY: RegisterWindowMessage failed!");
    return -1;
  }
  recogniser_ = asrRecCreate(g.db, "Win16", HWindow);
  if (recogniser_ <= 92) {
    // Done tests this handle for nonzero, so a refused value must not stay in it.
    recogniser_ = 0;
    SendAsrText("VOCRY: Error initialising architecture dll!");
    return -2;
  }
  int size = 0;
  // Called twice: a null buffer asks for the size, then the second call fills a buffer of that
  // size. The context list below is fetched in the same way.
  if (asrUserList(g.db, 2, nullptr, &size) != 0 || size <= 0) {
    SendAsrText("VOCRY: Error getting user buffer size!");
    return -3;
  }
  std::vector<char> users(size);
  std::vector<std::string> userNames;
  if (asrUserList(g.db, 2, users.data(), &size) == 0) userNames = Names(users.data(), size);
  if (userNames.empty()) {
    SendAsrText("VOCRY: Didn't find any users!");
    return -4;
  }
  // The first user is the one used, with the name cut to 49 characters. The contexts below are
  // those of this user.
  g.user = userNames.front().substr(0, 49);
  if (asrContextList(g.db, g.user.c_str(), nullptr, &size) != 0 || size <= 0) {
    SendAsrText("VOCRY: Error getting context buffer size!");
    return -5;
  }
  std::vector<char> contexts(size);
  std::vector<std::string> contextNames;
  if (asrContextList(g.db, g.user.c_str(), contexts.data(), &size) == 0) contextNames = Names(contexts.data(), size);
  if (contextNames.empty()) {
    SendAsrText("VOCRY: Didn't find any contexts!");
    return -6;
  }
  if (asrContextCount(g.db, g.user.c_str(), &g.contextCount) != 0) {
    SendAsrText("VOCRY: Error in getting the number of contexts!");
    return -7;
  }
  char context[100] = {};
  GetPrivateProfileString(g.section, "Context", "", context, sizeof context, ini);
  if (!context[0]) {
    SendAsrText("VOCRY: No context specified in RHX.INI-file!");
    return -8;
  }
  bool known = false;
  // Case is ignored, so Context=english finds English. The spelling from the ini is the one kept
  // and used to open the context and to find the section with its words.
  for (const std::string& n : contextNames) known = known || strcasecmp(n.c_str(), context) == 0;
  if (!known) {
    SendAsrText("VOCRY: Didn't find the context specified in RHX.INI!");
    return -9;
  }
  g.contextName = context;
  g.context = asrContextOpen(g.db, g.user.c_str(), context, 1);
  if (g.context <= 92) {
    g.context = 0;
    SendAsrText("VOCRY: Error opening context!");
    return -10;
  }
  // The context's words: the keys of the client's section named after it.
  std::string words = vocry::ReadSectionWords(context, ini, kAsrMaxWords);
  // The words have to be in place before the context is activated. If they are refused, the ||
  // skips the activation, and both failures end in the same text and the same -11; only the debug
  // output shows the words' result.
  int wordsRc = asrRecSetActiveWords(recogniser_, g.context, words.c_str());
  g.activeList[0] = g.context;
  g.activeList[1] = 0;
  if (wordsRc != 0 || asrRecActivate(recogniser_, g.activeList, 1) != 0) {
    Debug("VOCRY: the context's words were refused (rc=%i)\n", wordsRc);
    SendAsrText("VOCRY: Error activating context!");
    return -11;
  }
  asrRecSetMode(recogniser_, 3);
  // The client gets the window's handle here, before INITASR has returned it and before the
  // parameters and the sound input are set up. Receiving it therefore doesn't mean that Init
  // succeeded.
  if (g.client) {
    Debug("VOCRY: Sending hwnd %u to client %u\n", HWindow, g.client);
    ::SendMessage(g.client, idHwnd_, HWindow, 0);
  }
  // Not fatal: values out of range have been replaced by their defaults, so the client is told and
  // the start goes on.
  if (GetAsrIniParams() != 0) SendAsrText("VOCRY: Error in getting ini-params!");
  if (SetAsrParams() != 0) SendAsrText("VOCRY: Error in setting ini-params!");
  // In hundredths of a percent, as AsrNotify prints it: 5000 is 50.00%. It is read here and not in
  // GetAsrIniParams, so it has no range check.
  params_.minConfidence = static_cast<int>(GetPrivateProfileInt(g.section, "MinConfidence", 5000, ini));
  // Posted, not sent, so Init doesn't wait for the client to deal with it.
  if (g.client) ::PostMessage(g.client, RegisterWindowMessage("ID_RHXSETFOCUS"), 0, 0);
  int agc = static_cast<int>(GetPrivateProfileInt(g.section, "AGC", 0, ini));
  if (asrRecAgc(recogniser_, agc != 0) != 0) MessageBeep(0);
  PCMWAVEFORMAT format;
  // The defaults go in first and the ini is read over them. A format the recogniser is not offered
  // is replaced as a whole below, never mended field by field.
  WaveFormatSetDefault(&format);
  WaveFormatReadIni(&format, "WaveFormat", "Fantel.Ini");
  Debug("rhxlsvr: WaveFormat: {{%u, %u, %luL, %luL, %u}, %u}\n", format.wf.wFormatTag, format.wf.nChannels,
        static_cast<unsigned long>(format.wf.nSamplesPerSec), static_cast<unsigned long>(format.wf.nAvgBytesPerSec),
        format.wf.nBlockAlign, format.wBitsPerSample);
  if (!Accepted(format)) {
    MessageBeep(0);
    Debug("VOCRY: Wrong WaveFormat, using default\n");
    format = PCMWAVEFORMAT{{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
  }
  if (!OpenAcq(format)) {
    SendAsrText("VOCRY: Error in OpenAcq");
    return -12;
  }
  return 0;
}

// Takes down in reverse: the recogniser is stopped and its context deactivated before the context
// is closed, and the recogniser is destroyed before the database it was created from is closed.
// Each handle is set to 0 afterwards, so a second call finds nothing to do. It also copes with an
// Init that stopped halfway.
INT16 TCAsrWnd::Done() {
  if (recogniser_) {
    asrRecAbort(recogniser_);
    CloseAcq();
    asrRecActivate(recogniser_, nullptr, 0);
  }
  if (g.context) asrContextClose(g.context);
  g.context = 0;
  if (recogniser_) {
    asrRecAcqClose(recogniser_);
    asrRecDestroy(recogniser_);
  }
  recogniser_ = 0;
  if (g.db) asrDbClose(g.db);
  g.db = 0;
  return 0;
}

int TCAsrWnd::OpenAcq(const PCMWAVEFORMAT& format) {
  // The asrRec calls answer 0 for success, while OpenAcq and CloseAcq answer 1; callers must not
  // mix the two.
  int rc = asrRecAcqOpen(recogniser_, &format);
  if (rc == 0) {
    // Kept only after a successful open, so Format() gives the format really in use and not one
    // that was refused.
    format_ = format;
    acqOpen_ = true;
    return 1;
  }
  Debug("VOCRY: asrRecAcqOpen failed (rc=%i)\n", rc);
  return 0;
}

int TCAsrWnd::CloseAcq() {
  if (asrRecAcqClose(recogniser_) == 0) {
    acqOpen_ = false;
    return 1;
  }
  Debug("VOCRY: asrRecAcqClose failed\n");
  return 0;
}

INT16 TCAsrWnd::AddWaveBuffer(char* data, DWORD length) {
  return asrRecAddWaveBuffer(recogniser_, data, length) == 0 ? 0 : -1;
}

// Returns 0 when every value was usable, otherwise the sum of the bits of those replaced by their
// defaults. TimeOut=30 and Garbage=200 give 32 + 16 = 48, with the values 4 and 50.
int TCAsrWnd::GetAsrIniParams() {
  const char* ini = g.iniFile.c_str();
  int bits = 0;
  auto read = [&](const char* key, INT16 def, int low, int high, int bit, INT16* out) {
    // A missing key yields the default, which lies within the limits and so sets no bit. The
    // limits also keep the value within an INT16.
    int v = static_cast<int>(GetPrivateProfileInt(g.section, key, def, ini));
    if (v < low || v > high) {
      v = def;
      bits |= bit;
    }
    *out = static_cast<INT16>(v);
  };
  read("Acceptance", 1000, 1000, 9000, 1, &params_.acceptance);
  char text[32] = {};
  // Read as text because it may be negative and must be a number to its end. "12x" stops strtol at
  // the x, and an empty value leaves `end` at the start; both give -1000 and bit 2. A missing key
  // gives -1000 without the bit.
  GetPrivateProfileString(g.section, "Sensitivity", "-1000", text, sizeof text, ini);
  char* end = nullptr;
  long s = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || s < -7200 || s > 1800) {
    s = -1000;
    bits |= 2;
  }
  params_.sensitivity = static_cast<INT16>(s);
  read("Accuracy", 400, 0, 10000, 4, &params_.accuracy);
  read("Rejection", 50, 0, 150, 8, &params_.rejection);
  read("Garbage", 50, 0, 150, 16, &params_.garbage);
  read("TimeOut", 4, 4, 20, 32, &params_.timeOut);
  read("TSCount", 1000, 100, 2000, 64, &params_.tsCount);
  return bits;
}

int TCAsrWnd::SetAsrParams() {
  asrRecSetParam(recogniser_, ASRPARAM_ACCEPTANCE, params_.acceptance, 2);
  asrRecSetParam(recogniser_, ASRPARAM_ACCURACY, params_.accuracy, 2);
  asrRecSetParam(recogniser_, ASRPARAM_REJECTION, params_.rejection, 2);
  asrRecSetParam(recogniser_, ASRPARAM_GARBAGE, params_.garbage, 2);
  asrRecSetParam(recogniser_, ASRPARAM_TIMEOUT, params_.timeOut, 2);
  asrRecSetParam(recogniser_, ASRPARAM_TSCOUNT, params_.tsCount, 2);
  return 0;
}

LRESULT TCAsrWnd::EvTimer(WPARAM, LPARAM) {
  // Starts at 0, so the client gets a defined level even if the call below doesn't fill it in.
  UINT16 level = 0;
  asrRecGetLevel(recogniser_, &level);
  if (g.client) ::SendMessage(g.client, idLevel_, level, 0);
  return 0;
}

LRESULT TCAsrWnd::AsrError(WPARAM w, LPARAM l) {
  int size = 0;
  std::string text;
  if (asrErrorText(w, l, nullptr, &size) == 0 && size > 0) {
    std::vector<char> buffer(size);
    // strnlen stops at the buffer's end, so a text without a closing zero is not read beyond it.
    // If either call fails, the client still gets a message, with nothing but the " (VOCRY)"
    // ending.
    if (asrErrorText(w, l, buffer.data(), &size) == 0) text.assign(buffer.data(), strnlen(buffer.data(), size));
  }
  SendAsrText(text + " (VOCRY)");
  return 0;
}

LRESULT TCAsrWnd::AsrState(WPARAM, LPARAM l) {
  // The number comes from a message, so it is checked against the table before it is used as an
  // index.
  if (l >= 0 && l < static_cast<LPARAM>(std::size(kStates))) Debug("VOCRY: %s\n", kStates[l]);
  return 0;
}

LRESULT TCAsrWnd::AsrNotify(WPARAM, LPARAM l) {
  const auto* record = reinterpret_cast<const TSAsrResult*>(l);
  if (!record) return 0;
  const char* text = record->text ? record->text : "";
  // A record without a confidence counts as 0 and is therefore dropped unless MinConfidence is 0
  // or less.
  unsigned confidence = record->confidence ? *record->confidence : 0;
  // Confidence is in hundredths of a percent; the two-digit remainder keeps its zero, so 8705
  // prints as 87.05%.
  Debug("VOCRY: \"%s\" (%u.%.2u%%)\n", text, confidence / 100, confidence % 100);
  // The record is passed on as it came, not copied, so the client may read it only while it
  // handles the message.
  if (static_cast<long>(confidence) >= params_.minConfidence) SendNotify(l);
  return 0;
}

LRESULT TCAsrWnd::AsrProgress(WPARAM w, LPARAM l) {
  const char* text = reinterpret_cast<const char*>(l);
  Debug("Done: %u, %s", static_cast<unsigned>(w), text ? text : "");
  return 0;
}

void TCAsrWnd::SendNotify(LPARAM record) {
  if (g.client) ::SendMessage(g.client, idNotify_, 0, record);
}

// Answers 1 or 0, so the client can see from the SendMessage result whether recognition began.
// StopAsr and BreakAsr answer 1 whatever the recogniser returned.
LRESULT TCAsrWnd::StartAsr(WPARAM, LPARAM) {
  Debug("VOCRY: StartASR\n");
  if (asrRecStart(recogniser_, HWindow) == 0) return 1;
  Debug("VOCRY: asrRecStart failed\n");
  return 0;
}

LRESULT TCAsrWnd::StopAsr(WPARAM, LPARAM) {
  asrRecStop(recogniser_);
  return 1;
}

LRESULT TCAsrWnd::BreakAsr(WPARAM, LPARAM) {
  asrRecAbort(recogniser_);
  return 1;
}

LRESULT TCAsrWnd::GetWords(WPARAM w, LPARAM l) {
  // The client supplies the buffer in LPARAM and its size in WPARAM.
  int rc = asrRecGetActiveWords(recogniser_, g.context, reinterpret_cast<char*>(l), static_cast<int>(w));
  if (rc == 0) return 1;
  MessageBeep(0);
  SendAsrText(Printf("VOCRY: asrRecGetActiveWords failed!, Returns %i", rc));
  return 0;
}

LRESULT TCAsrWnd::SetWords(WPARAM, LPARAM l) {
  UINT16 state = 0;
  // The state is asked first because the word list is not changed during a run. The client is told
  // by text in each failing case; the returned 1 says nothing about success.
  if (asrRecGetState(recogniser_, &state) != 0) {
    SendAsrText("VOCRY, SetWords: asrRecGetState failed");
  } else if (state == ASRSTATE_RUN) {
    SendAsrText("VOCRY, SetWords: Sorry, in Run state");
  } else {
    Debug("VOCRY: State = %i\n", state);
    // Only a pointer is passed, so the list must mark its own end with an empty entry, as the one
    // from ReadSectionWords does.
    int rc = asrRecSetActiveWords(recogniser_, g.context, reinterpret_cast<const char*>(l));
    if (rc != 0) {
      MessageBeep(0);
      SendAsrText(Printf("VOCRY: asrRecSetActiveWords failed!, Returns %i", rc));
    }
  }
  return 1;
}

// Sends the client a word of its own choosing as if it had been recognised. It goes straight to
// SendNotify, because the record has no confidence and AsrNotify would drop it at the usual
// MinConfidence of 5000.
LRESULT TCAsrWnd::ReturnWord(WPARAM w, LPARAM l) {
  const char* word = reinterpret_cast<const char*>(l);
  // Copied at once, as the client's block may be freed at the end; a null word becomes an empty
  // text.
  std::string text = word ? word : "";
  HGLOBAL textMem = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  HGLOBAL recordMem = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof(TSAsrResult));
  char* copy = textMem ? static_cast<char*>(GlobalLock(textMem)) : nullptr;
  auto* record = recordMem ? static_cast<TSAsrResult*>(GlobalLock(recordMem)) : nullptr;
  if (copy && record) {
    std::memcpy(copy, text.c_str(), text.size() + 1);
    *record = TSAsrResult{1, 0, copy, nullptr};
    SendNotify(reinterpret_cast<LPARAM>(record));
  } else {
    MessageBeep(0);
  }
  // Either block may be missing if its allocation failed; the other still has to be freed. By now
  // the client has finished with the record, since SendNotify waits for it.
  for (HGLOBAL mem : {textMem, recordMem})
    if (mem) {
      GlobalUnlock(mem);
      GlobalFree(mem);
    }
  // The client handed its block over.
  if (w && word)
    if (HGLOBAL block = GlobalHandle(word)) {
      // GlobalUnlock answers nonzero while locks remain, so the loop takes off the client's locks
      // too before the block is freed. A nonzero WPARAM gives up ownership: the client must not
      // touch the block after this message.
      while (GlobalUnlock(block)) {
      }
      GlobalFree(block);
    }
  return 1;
}
