// The bridge window: hidden, in the main program's task; it turns the organiser's dial into the controller's dial record and a show request into the call notification.
#pragma once

#include "platform/owl/window.h"

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kDialBufferBytes = 101;  // a number of at most 100 bytes

class tWindowContextSwitcher : public TWindow {
 public:
  tWindowContextSwitcher(TWindow* parent, HWND mainWindow, TModule* module);
  ~tWindowContextSwitcher() override;

  void SetHookFlag(INT16 flag) { hookFlag_ = flag; }
  INT16 HookFlag() const { return hookFlag_; }
  // A show request is posted and not yet handled.
  bool ShowPending() const { return showPending_; }
  void SetShowPending(bool pending) { showPending_ = pending; }

  // The number DIAL is sending right now: the only text RmOrbelDialInternal takes.
  static const char* dialInFlight;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

  LRESULT RmOrbelDialInternal(WPARAM, LPARAM);
  LRESULT RmOrbelDial(WPARAM, LPARAM);
  LRESULT RmOrbelShowRecord(WPARAM, LPARAM);

 private:
  LRESULT BroadcastCallNotify(const char* key);

  HWND mainWindow_;
  INT16 hookFlag_ = 1;   // 1: the line is on hook and dialling is allowed
  bool dialPending_ = false;
  bool showPending_ = false;

  DECLARE_RESPONSE_TABLE(tWindowContextSwitcher);
};

// The library's data, one for every program that loads it.
tWindowContextSwitcher*& BridgeWindow();
char* DialBuffer();
std::uint8_t* ShowRecordBlock();
