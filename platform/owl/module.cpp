// TModule and TApplication: the program's module object, main window and message loop.
#include "platform/owl/module.h"

#include "platform/owl/window.h"
#include "platform/kernel/private/sessionstate.h"

#include <map>

namespace {

// Keeps one application object for each task and runs its life: setup, main window, message loop
// and shutdown. The constructor enters the object in this map under the current task,
// GetApplicationObject looks it up there, and the destructor takes it out. Run calls the Init
// methods, then the loop, which offers each message to the windows around its target before
// dispatching it.
std::map<HTASK, TApplication*>& Applications() {
  static std::map<HTASK, TApplication*> apps;
  return apps;
}

}  // namespace

// Without a name, the module's own name is looked up from its handle.
TModule::TModule(const char* name, HINSTANCE instance)
    : name_(name ? name : ModuleName(instance)), instance_(instance) {}

int TModule::LoadString(UINT id, char* buf, int size) const {
  return ::LoadString(instance_, id, buf, size);
}

std::string TModule::LoadString(UINT id) const {
  char buf[1024];
  // The count answered sets the length, so a string that isn't found gives an empty result. Longer
  // text is cut to the buffer.
  int n = ::LoadString(instance_, id, buf, sizeof buf);
  return std::string(buf, static_cast<std::size_t>(n));
}

HRSRC TModule::FindResource(TResId id, LPCSTR type) const { return ::FindResource(instance_, id, type); }

HGLOBAL TModule::LoadResource(HRSRC res) const { return ::LoadResource(instance_, res); }

TApplication* GetApplicationObject() {
  auto it = Applications().find(GetCurrentTask());
  return it == Applications().end() ? nullptr : it->second;
}

TApplication::TApplication(const char* name)
    : TModule(name, GetTaskInstance(GetCurrentTask())), task_(GetCurrentTask()) {
  Applications()[task_] = this;
}

TApplication::~TApplication() {
  // The main window goes first, while GetApplicationObject can still find this object.
  mainWindow_.reset();
  auto& apps = Applications();
  auto it = apps.find(task_);
  // The entry is erased only if it is still ours; a later application of the same task may have
  // replaced it.
  if (it != apps.end() && it->second == this) apps.erase(it);
}

TFrameWindow* TApplication::SetMainWindow(TFrameWindow* window) {
  // Ownership of the old window passes to the caller, who gets it undeleted; the new window
  // belongs to the application.
  TFrameWindow* old = mainWindow_.release();
  mainWindow_.reset(window);
  if (window) window->Application = this;
  return old;
}

void TApplication::InitMainWindow() { SetMainWindow(new TFrameWindow(nullptr, GetName())); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (TFrameWindow* w = GetMainWindow()) {
    if (w->Create()) w->Show(nCmdShow);
  }
}

int TApplication::Run() {
  InitApplication();
  InitInstance();
  int status = MessageLoop();
  return TermInstance(status);
}

bool PreProcessedByWindows(MSG& msg) {
  // Starts at the target window and climbs through GetParent; the first window that takes the
  // message ends the walk. A message without a window answers false.
  for (HWND h = msg.hwnd; h; h = GetParent(h))
    if (TWindow* w = GetWindowPtr(h); w && w->PreProcessMsg(msg)) return true;
  return false;
}

bool TApplication::ProcessAppMsg(MSG& msg) { return PreProcessedByWindows(msg); }

int TApplication::MessageLoop() {
  MSG msg;
  // GetMessage answers 0 for the quit message, whose wParam is the exit code. BreakMessageLoop is
  // tested between messages, so the current one is always finished.
  while (!BreakMessageLoop && GetMessage(&msg, 0, 0, 0)) {
    if (!ProcessAppMsg(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (BreakMessageLoop) return MessageLoopResult;
  return static_cast<int>(msg.wParam);
}

bool TApplication::PumpWaitingMessages() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    if (msg.message == WM_QUIT) {
      // The quit message was removed from the queue, so it is posted again for the outer message
      // loop to end on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (!ProcessAppMsg(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return true;
}

bool TApplication::CanClose() {
  TFrameWindow* w = GetMainWindow();
  // Without a main window nothing objects to closing.
  return !w || w->CanClose();
}
