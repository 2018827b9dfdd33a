// The system's version: the suite runs as on Windows 3.10 (list boxes scroll horizontally in their bar's own range).
#include "platform/kernel/version.h"

DWORD GetVersion() {
  constexpr BYTE kWindowsMajor = 3, kWindowsMinor = 10, kDosMajor = 5, kDosMinor = 0;
  return static_cast<DWORD>(MAKELONG(MAKEWORD(kWindowsMajor, kWindowsMinor), MAKEWORD(kDosMinor, kDosMajor)));
}
