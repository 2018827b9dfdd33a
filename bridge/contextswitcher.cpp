// The bridge window "OrbelContextSwitcher": the organiser's dial asks the controller whether the line is free and is dialled after the organiser's send returns; a show request reaches every program as a call notification.
//
//   organiser's task                 main program's task
//   DIAL ──send RmOrbelDialInternal──▶ bridge window ──send RmOrbelDial(1)──▶ controller: free?
//                                         │ post RmOrbelDial(0, dial buffer) to itself
//                                         └─▶ dial record (379 bytes) ──send RmOrbelDial(0)──▶ controller dials
//   controller ─ ORBELSHOWRECORD ─post RmOrbelShowRecord─▶ bridge window ─broadcast Quorv_TelefonCallNotify─▶ all
#include "bridge/contextswitcher.h"

#include "bridge/orbelrecords.h"
#include "bridge/tlorbel.h"
#include "platform/kernel/globalmem.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

UINT Registered(const char* name) { return RegisterWindowMessage(name); }

void Refused(const char* why) {
  OutputDebugString((std::string("TLORBEL: ") + why).c_str());
}

}  // namespace

const char* tWindowContextSwitcher::dialInFlight = nullptr;

DEFINE_RESPONSE_TABLE1(tWindowContextSwitcher, TWindow)
  EV_REGISTERED(kRmOrbelDialInternal, RmOrbelDialInternal),
  EV_REGISTERED(kRmOrbelDial, RmOrbelDial),
  EV_REGISTERED(kRmOrbelShowRecord, RmOrbelShowRecord),
END_RESPONSE_TABLE;

tWindowContextSwitcher::tWindowContextSwitcher(TWindow* parent, HWND mainWindow, TModule* module)
    : TWindow(parent, "OrbelContextSwitcher", module), mainWindow_(mainWindow) {
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  Attr.X = 150;
  Attr.Y = 100;
  Attr.W = 100;
  Attr.H = 100;
}

tWindowContextSwitcher::~tWindowContextSwitcher() {
  // Destroyed while this object is whole, so that its clean-up runs.
  if (IsWindow()) Destroy();
}

void tWindowContextSwitcher::SetupWindow() {
  TWindow::SetupWindow();
  char handle[16];
  FormatText(handle, sizeof handle, "%04x", static_cast<unsigned>(HWindow));
  WritePrivateProfileString("Orbel", "WCSH", handle, "telva.ini");
}

void tWindowContextSwitcher::CleanupWindow() {
  WritePrivateProfileString("Orbel", "WCSH", "00", "telva.ini");
  TWindow::CleanupWindow();
}

LRESULT tWindowContextSwitcher::RmOrbelDialInternal(WPARAM, LPARAM l) {
  // Only DIAL of this library speaks this message: a text it is not sending is no dial request.
  const char* number = reinterpret_cast<const char*>(l);
  if (!number || number != dialInFlight) {
    Refused("RmOrbelDialInternal not sent by DIAL, refused");
    return -1;
  }
  if (hookFlag_ == 0) return -1;
  // The dial buffer is the one posted below: a second request before it was
  // dialled would overwrite it and have the second number dialled twice.
  if (dialPending_) {
    MessageBeep(static_cast<UINT>(-1));
    return -1;
  }
  CopyText(DialBuffer(), kDialBufferBytes, std::string_view(number, strnlen(number, kDialBufferBytes - 1)));
  LRESULT busy = 1;
  if (mainWindow_) busy = ::SendMessage(mainWindow_, Registered(kRmOrbelDial), 1, 0);
  if (busy == 0) {
    dialPending_ = true;
    PostMessage(Registered(kRmOrbelDial), 0, reinterpret_cast<LPARAM>(DialBuffer()));
    return 0;
  }
  MessageBeep(static_cast<UINT>(-1));
  return -1;
}

LRESULT tWindowContextSwitcher::RmOrbelDial(WPARAM w, LPARAM l) {
  // Only this window's own post, with the library's dial buffer, is a dial.
  if (w != 0 || reinterpret_cast<const char*>(l) != DialBuffer() || !dialPending_) {
    Refused("RmOrbelDial not posted by the bridge window, refused");
    return -1;
  }
  dialPending_ = false;
  std::array<std::uint8_t, kDialRecordBytes> record;
  WriteDialRecord(TSOrbelDialRecord{DialBuffer(), ""}, record);
  LRESULT result = 1;
  if (mainWindow_) result = ::SendMessage(mainWindow_, Registered(kRmOrbelDial), 0, reinterpret_cast<LPARAM>(record.data()));
  return result;
}

LRESULT tWindowContextSwitcher::RmOrbelShowRecord(WPARAM, LPARAM l) {
  if (reinterpret_cast<const std::uint8_t*>(l) == ShowRecordBlock()) showPending_ = false;
  if (hookFlag_ == 0 || !l) return -1;
  // Only the library's own block, filled by ORBELSHOWRECORD, is read.
  if (reinterpret_cast<const std::uint8_t*>(l) != ShowRecordBlock()) {
    Refused("RmOrbelShowRecord with another block than the bridge's, refused");
    return -1;
  }
  TSShowRecordBlock block;
  if (int error = ReadShowRecordBlock(std::span<const std::uint8_t>(ShowRecordBlock(), kShowRecordBytes), block)) {
    Refused(RecordErrorText(error));
    return -1;
  }
  return BroadcastCallNotify(block.key.c_str());
}

LRESULT tWindowContextSwitcher::BroadcastCallNotify(const char* key) {
  HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, kCallNotifyBytes);
  if (!memory) {
    MessageBeep(MB_ICONHAND);
    return -1;
  }
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
  WriteCallNotifyBlock(TSCallNotifyBlock{key}, std::span<std::uint8_t, kCallNotifyBytes>(bytes, kCallNotifyBytes));
  ::SendMessage(HWND_BROADCAST, Registered(kQuorvTelefonCallNotify), 0, reinterpret_cast<LPARAM>(bytes));
  // Every receiver has returned: the block is no one's any more.
  GlobalUnlock(memory);
  GlobalFree(memory);
  return 0;
}
