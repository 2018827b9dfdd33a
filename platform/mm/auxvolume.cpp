// Auxiliary audio devices: the choice of driver, the fake mixer that tests describe in system.ini, and the aux calls.
#include "platform/mm/auxvolume.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/mm/mmsystem.h"
#include "platform/mm/private/auxdriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace telva {
namespace {

// Carries out the aux calls by handing each to a driver that SessionAuxDriver picks afresh every
// time. The entry points check the caller's pointers and size, while the drivers check the device
// number. The fake driver reads its setup from system.ini on every call, so a volume set by one
// call reaches the next through that file alone. Devices beyond this limit don't exist for it:
// Devices=100 counts as 64, numbered 0 to 63.
constexpr UINT kFakeMaxDevices = 64;  // more in the ini is a test's mistake, not a mixer

// The fake mixer keeps nothing in memory: its devices and their volumes live in
// system.ini, so each session's fresh Windows directory starts it anew.
class FakeAuxDriver : public AuxDriver {
 public:
  UINT Count() override {
    UINT n = GetPrivateProfileInt(kSection, "Devices", 0, "system.ini");
    return n > kFakeMaxDevices ? kFakeMaxDevices : n;
  }
  MMRESULT Caps(UINT device, AUXCAPS* caps) override {
    if (device >= Count()) return MMSYSERR_BADDEVICEID;
    // A device without a name entry is named by its number, as "Fake 2".
    std::string name = ProfileString(kSection, Key("Name", device).c_str(), Key("Fake ", device).c_str(), "system.ini");
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", name.c_str());
    caps->wTechnology = AUXCAPS_AUXIN;
    // The | binds tighter than the ?:, so a device reports both volume bits or neither.
    caps->dwSupport = Flag("NoVolume", device) ? 0 : AUXCAPS_VOLUME | AUXCAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
  }
  MMRESULT GetVolume(UINT device, DWORD* volume) override {
    if (device >= Count()) return MMSYSERR_BADDEVICEID;
    // Tested before the refusal flag, so a device with both set answers not supported rather than
    // a plain error. SetVolume keeps the same order.
    if (Flag("NoVolume", device)) return MMSYSERR_NOTSUPPORTED;
    if (Flag("RefuseGet", device)) return MMSYSERR_ERROR;
    // Base 0 below accepts decimal as well as the 0x form that SetVolume writes; a leading 0 means
    // octal, and text that is no number reads as 0.
    std::string text = ProfileString(kSection, Key("Volume", device).c_str(), "0", "system.ini");
    *volume = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 0));
    return MMSYSERR_NOERROR;
  }
  MMRESULT SetVolume(UINT device, DWORD volume) override {
    if (device >= Count()) return MMSYSERR_BADDEVICEID;
    if (Flag("NoVolume", device)) return MMSYSERR_NOTSUPPORTED;
    if (Flag("RefuseSet", device)) return MMSYSERR_ERROR;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(volume));
    WritePrivateProfileString(kSection, Key("Volume", device).c_str(), text, "system.ini");
    return MMSYSERR_NOERROR;
  }

 private:
  static constexpr const char* kSection = "aux.fake";
  static std::string Key(const char* prefix, UINT device) { return prefix + std::to_string(device); }
  static bool Flag(const char* prefix, UINT device) {
    return GetPrivateProfileInt(kSection, Key(prefix, device).c_str(), 0, "system.ini") != 0;
  }
};

// The environment counts only when system.ini names no driver. A name that is neither "fake" nor
// "alsa" ends at the fake driver even on the real clock, since the clock decides only when no name
// was given at all.
AuxDriver* SessionAuxDriver() {
  static FakeAuxDriver fake;
  std::string name = ProfileString("drivers", "aux", "", "system.ini");
  if (name.empty())
    if (const char* env = std::getenv("TELVA_AUX_DRIVER")) name = env;
  if (EqualNoCase(name, "fake")) return &fake;
  if (EqualNoCase(name, "alsa") || (name.empty() && SessionClock() == ClockKind::Real)) {
    if (AuxDriver* alsa = AlsaAuxDriver()) return alsa;
  }
  return &fake;
}

}  // namespace
}  // namespace telva

UINT auxGetNumDevs() { return telva::SessionAuxDriver()->Count(); }

MMRESULT auxGetDevCaps(UINT device, LPAUXCAPS caps, UINT size) {
  if (!caps || size < sizeof(AUXCAPS)) return MMSYSERR_INVALPARAM;
  // The driver fills a local record, so a failed call leaves the caller's untouched, and fields
  // the driver doesn't set go out as zero.
  AUXCAPS c;
  MMRESULT rc = telva::SessionAuxDriver()->Caps(device, &c);
  if (rc == MMSYSERR_NOERROR) *caps = c;
  return rc;
}

MMRESULT auxGetVolume(UINT device, DWORD* volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  return telva::SessionAuxDriver()->GetVolume(device, volume);
}

MMRESULT auxSetVolume(UINT device, DWORD volume) { return telva::SessionAuxDriver()->SetVolume(device, volume); }
