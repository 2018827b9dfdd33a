// TCTlOrbelModule: the loader of the automation bridge, bound by name at run time; without a bridge every call answers -1.
#pragma once

#include "platform/owl/module.h"

class TCTlOrbelModule : public TModule {
 public:
  // Section Orbel of the ini file: TlOrbelDllName (empty: no bridge), ShouldShowRecord.
  explicit TCTlOrbelModule(const char* iniFile);
  ~TCTlOrbelModule() override;
  TCTlOrbelModule(const TCTlOrbelModule&) = delete;
  TCTlOrbelModule& operator=(const TCTlOrbelModule&) = delete;

  // The bridge's answer, or -1 when its entry point is not bound.
  int Init(HWND window);
  int Done();
  // -1 not bound; 0 without calling the bridge while ShouldShowRecord is 0.
  int ShowRecord(const char* file, long a, long b, const char* text);
  // The line's hook reaches the bridge, which dials and shows records only on hook.
  void CbHookOn();
  void CbHookOff();

  bool Loaded() const { return library_ != 0; }
  bool HookBound() const { return hookOn_ && hookOff_; }

  using InitProc = int (*)(HWND);
  using DoneProc = int (*)();
  using ShowProc = int (*)(const char*, long, long, const char*);
  using HookProc = void (*)();

 private:
  HINSTANCE library_ = 0;
  InitProc init_ = nullptr;
  DoneProc done_ = nullptr;
  ShowProc show_ = nullptr;
  HookProc hookOn_ = nullptr;
  HookProc hookOff_ = nullptr;
  INT16 shouldShowRecord_ = 0;
};
