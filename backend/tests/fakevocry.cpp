// A speech front-end for tests, loaded in place of Vocry: it counts the calls, answers from its settings and keeps the buffers it is fed.
#include "backend/tests/fakevocry.h"

namespace {

FakeVocry& Fake() {
  static FakeVocry fake;
  return fake;
}

}  // namespace

extern "C" {

FakeVocry* FakeVocry_Control() { return &Fake(); }

HWND INITASR(HWND client, INT16 language, LPCSTR iniFile) {
  FakeVocry& f = Fake();
  ++f.initCalls;
  f.client = client;
  f.language = language;
  f.iniFile = iniFile ? iniFile : "";
  return f.window;
}

INT16 DONEASR() {
  ++Fake().doneCalls;
  return Fake().doneAnswer;
}

INT16 ADDWAVEBUFFER(char* data, DWORD length) {
  Fake().buffers.emplace_back(length, data && length ? static_cast<unsigned char>(data[0]) : -1);
  return Fake().addAnswer;
}

}
