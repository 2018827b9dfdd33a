// The automation bridge loader: the library named in the ini file, its entry points looked up by name regardless of case.
#include "main/tlorbel.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"

namespace {

constexpr std::size_t kNameBytes = 256;  // at most 255 characters

}  // namespace

TCTlOrbelModule::TCTlOrbelModule(const char* iniFile) : TModule("", 0) {
  char name[kNameBytes];
  GetPrivateProfileString("Orbel", "TlOrbelDllName", "", name, sizeof name, iniFile);
  shouldShowRecord_ = static_cast<INT16>(GetPrivateProfileInt("Orbel", "ShouldShowRecord", 0, iniFile));
  if (!name[0]) return;
  HINSTANCE library = LoadLibrary(name);
  // An answer below 32 is an error code, not a library to free later.
  if (library < 32) return;
  library_ = library;
  init_ = reinterpret_cast<InitProc>(GetProcAddress(library_, "TlOrbelInit"));
  done_ = reinterpret_cast<DoneProc>(GetProcAddress(library_, "TlOrbelDone"));
  show_ = reinterpret_cast<ShowProc>(GetProcAddress(library_, "OrbelShowRecord"));
  // Each hook entry point on its own: one pointer for both would keep only the second.
  hookOn_ = reinterpret_cast<HookProc>(GetProcAddress(library_, "TlOrbelCbHookOn"));
  hookOff_ = reinterpret_cast<HookProc>(GetProcAddress(library_, "TlOrbelCbHookOff"));
}

TCTlOrbelModule::~TCTlOrbelModule() {
  if (library_) FreeLibrary(library_);
  library_ = 0;
}

int TCTlOrbelModule::Init(HWND window) { return init_ ? init_(window) : -1; }

int TCTlOrbelModule::Done() { return done_ ? done_() : -1; }

void TCTlOrbelModule::CbHookOn() {
  if (hookOn_) hookOn_();
}

void TCTlOrbelModule::CbHookOff() {
  if (hookOff_) hookOff_();
}

int TCTlOrbelModule::ShowRecord(const char* file, long a, long b, const char* text) {
  if (!show_) return -1;
  if (!shouldShowRecord_) return 0;
  return show_(file ? file : "", a, b, text ? text : "");
}
