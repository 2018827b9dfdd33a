// Class library modules and applications: TModule, TResId, TApplication.
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <memory>
#include <string>

// A resource named by number or by text.
class TResId {
 public:
  TResId(int id) : name_(MAKEINTRESOURCE(static_cast<unsigned>(id))) {}
  TResId(unsigned id) : name_(MAKEINTRESOURCE(id)) {}
  TResId(LPCSTR name) : name_(name) {}
  operator LPCSTR() const { return name_; }
  bool IsString() const { return !IS_INTRESOURCE(name_); }
  unsigned Number() const { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name_)); }

 private:
  LPCSTR name_;
};

class TModule {
 public:
  // A module object on a loaded module's handle.
  TModule(const char* name, HINSTANCE instance);
  virtual ~TModule() = default;

  HINSTANCE GetInstance() const { return instance_; }
  operator HINSTANCE() const { return instance_; }
  const char* GetName() const { return name_.c_str(); }
  int LoadString(UINT id, char* buf, int size) const;
  std::string LoadString(UINT id) const;
  HRSRC FindResource(TResId id, LPCSTR type) const;
  HGLOBAL LoadResource(HRSRC res) const;

 private:
  std::string name_;
  HINSTANCE instance_;
};

class TFrameWindow;
class TWindow;

// The window a message is for, then each window around it (parents and
// owners), may take it first (accelerators, dialog keys): true when one did.
// The application's loop asks this before it dispatches a message.
bool PreProcessedByWindows(MSG& msg);

class TApplication : public TModule {
 public:
  // The application of the running task's program module.
  explicit TApplication(const char* name = nullptr);
  ~TApplication() override;

  // Creates and shows the main window, then runs the message loop; answers
  // the exit code of the task's quit message.
  int Run();
  virtual void InitApplication() {}
  virtual void InitInstance();
  virtual void InitMainWindow();
  virtual int TermInstance(int status) { return status; }
  virtual int MessageLoop();
  // Takes and dispatches every message waiting now; false when quit came.
  bool PumpWaitingMessages();
  // PreProcessedByWindows, unless a program needs more.
  virtual bool ProcessAppMsg(MSG& msg);
  virtual bool CanClose();

  TFrameWindow* GetMainWindow() const { return mainWindow_.get(); }
  TFrameWindow* SetMainWindow(TFrameWindow* window);

  int nCmdShow = SW_SHOWNORMAL;
  std::string CmdLine;
  bool BreakMessageLoop = false;
  int MessageLoopResult = 0;

 private:
  std::unique_ptr<TFrameWindow> mainWindow_;
  HTASK task_ = 0;
};

// The application object of the running task, or null.
TApplication* GetApplicationObject();
