// Message boxes and beeps: a modal box that disables its owner, and the beeps a person hears.
#include "platform/sessionstate.h"

#include "platform/beep.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Shows modal message boxes and passes beeps to the session observer and the sound code.
// MessageBox creates a window, offers it to the observer, and runs a message loop only when the
// observer answers 0. BoxProc and that loop talk through the window's first extra word: zero means
// no answer yet, a button id ends the loop. The body text is kept outside the window, in a map
// keyed by handle, where MessageBoxText finds it until MessageBox erases it.
constexpr const char* kBoxClass = "#32770";
constexpr const char* kDefaultCaption = "Error";

std::vector<int> Buttons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// The MB_DEFMASK field, shifted down, is an index into Buttons: 0x100 gives 1, which for MB_YESNO
// is IDNO. With 0x200 the index 2 is past the two buttons, so the first, IDYES, is taken.
int DefaultButton(UINT style) {
  std::vector<int> b = Buttons(style);
  std::size_t index = (style & MB_DEFMASK) >> 8;
  return b[index < b.size() ? index : 0];
}

// The box window keeps its answer in its first extra word.
LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    // Other ids are ignored and the box stays up. IDOK is 1, so a stored id can't be mistaken for
    // the zero of an unanswered box.
    if (id >= IDOK && id <= IDNO) SetWindowWord(hwnd, 0, static_cast<WORD>(id));
    return 0;
  }
  if (message == WM_CLOSE) {
    // Closing counts as Cancel even when the style has no such button. The window must outlive
    // this message, because MessageBox still reads the word from it.
    SetWindowWord(hwnd, 0, IDCANCEL);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterBoxClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = BoxProc;
  wc.cbWndExtra = 2;
  wc.lpszClassName = kBoxClass;
  // A failed registration leaves done false, so the next box tries again.
  done = RegisterClass(&wc) != 0;
}

std::map<HWND, std::string>& BoxTexts() {
  static std::map<HWND, std::string> texts;
  return texts;
}

}  // namespace

namespace telva {

int MessageBoxDefaultButton(UINT style) { return DefaultButton(style); }

std::string MessageBoxText(HWND box) {
  auto it = BoxTexts().find(box);
  return it == BoxTexts().end() ? std::string() : it->second;
}

}  // namespace telva

namespace telva {
namespace {
BeepSound g_beepSound = nullptr;  // set by the sound code
}  // namespace
void SetBeepSound(BeepSound sound) { g_beepSound = sound; }
}  // namespace telva

void MessageBeep(UINT type) {
  if (telva::SessionObserver* o = telva::GetSessionObserver()) o->OnBeep(type);
  if (telva::g_beepSound) telva::g_beepSound(type);
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : kDefaultCaption;
  telva::SessionObserver* observer = telva::GetSessionObserver();

  if (!telva::InTask()) {
    // No task to run a modal loop in: the box is seen and takes its default.
    int answer = observer ? observer->OnMessageBox(0, body, title, style) : 0;
    if (!observer) std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
    return answer ? answer : DefaultButton(style);
  }

  RegisterBoxClass();
  HWND box = CreateWindow(kBoxClass, title.c_str(), WS_POPUP | WS_CAPTION, CW_USEDEFAULT, 0,
                          CW_USEDEFAULT, 0, owner, 0, 0, nullptr);
  BoxTexts()[box] = body;
  int answer = observer ? observer->OnMessageBox(box, body, title, style) : 0;
  // With nobody observing, the box is never shown: its text goes to stderr and the default button
  // answers at once, which skips the loop below.
  if (!observer) {
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
    answer = DefaultButton(style);
  }
  if (!answer) {
    // Remembered so that an owner already disabled before the call stays disabled after it.
    BOOL ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(box, SW_SHOW);
    MSG msg;
    while (IsWindow(box) && GetWindowWord(box, 0) == 0) {
      if (!GetMessage(&msg, 0, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // the quit belongs to the task's loop
        answer = DefaultButton(style);
        break;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // A handler run by the loop may have destroyed the box; its word is then gone and the answer
    // is Cancel.
    if (!answer) answer = IsWindow(box) ? GetWindowWord(box, 0) : IDCANCEL;
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
  }
  BoxTexts().erase(box);
  DestroyWindow(box);
  return answer;
}
