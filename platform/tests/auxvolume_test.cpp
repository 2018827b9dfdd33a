// The aux calls: the fake mixer that system.ini describes, its refusals, and the sound card's mixer when there is one.
#include "platform/kernel/profile.h"
#include "platform/mm/mmsystem.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Describes the pretend mixer by writing one key of system.ini's aux.fake section, from which the
// aux calls then take their devices. Devices sets the count, and the digit at the end of other
// keys is the device index, so Volume0 belongs to device 0. The fixture chooses the fake driver
// before each test body; the two sound card tests overwrite that choice with alsa before they make
// their first aux call.
void Fake(const char* key, const char* value) { WritePrivateProfileString("aux.fake", key, value, "system.ini"); }

class AuxVolumeTest : public ::testing::Test {
 protected:
  // The desk member is constructed before SetUp runs, so the session and its fresh user data
  // folder exist by the time this entry is written.
  void SetUp() override { WritePrivateProfileString("drivers", "aux", "fake", "system.ini"); }
  telva::TestDesktop desk;
};

TEST_F(AuxVolumeTest, TheFakeMixerHasNoDevicesUntilItsSectionNamesSome) {
  // The driver is chosen but no Devices key exists, so the count is 0 and even index 0 is out of
  // range.
  EXPECT_EQ(auxGetNumDevs(), 0u);
  AUXCAPS caps;
  EXPECT_EQ(auxGetDevCaps(0, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
  DWORD v = 0;
  EXPECT_EQ(auxGetVolume(0, &v), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
  EXPECT_EQ(auxSetVolume(0, 1), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
}

TEST_F(AuxVolumeTest, TheFakeMixerKeepsEachDevicesVolumeAndAnswersItsFaults) {
  Fake("Devices", "4");
  Fake("Name0", "Line In");
  Fake("Volume0", "0x12345678");
  // Each fault gets a device of its own and device 0 stays without one, so a refusal below can
  // come from one key alone.
  Fake("NoVolume1", "1");
  Fake("RefuseGet2", "1");
  Fake("RefuseSet3", "1");
  ASSERT_EQ(auxGetNumDevs(), 4u);
  AUXCAPS caps;
  ASSERT_EQ(auxGetDevCaps(0, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_STREQ(caps.szPname, "Line In");
  EXPECT_TRUE(caps.dwSupport & AUXCAPS_VOLUME);
  ASSERT_EQ(auxGetDevCaps(1, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_FALSE(caps.dwSupport & AUXCAPS_VOLUME);
  // Four bytes cannot hold an AUXCAPS; the call must refuse the size instead of filling part of
  // the structure.
  EXPECT_EQ(auxGetDevCaps(0, &caps, 4), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
  EXPECT_EQ(auxGetDevCaps(0, nullptr, sizeof caps), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));

  DWORD v = 0;
  ASSERT_EQ(auxGetVolume(0, &v), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(v, 0x12345678u);
  // The low word is the left channel and the high word the right: left 1, right full. Unequal
  // halves would reveal a swapped or dropped channel.
  EXPECT_EQ(auxSetVolume(0, 0xFFFF0001), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  ASSERT_EQ(auxGetVolume(0, &v), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(v, 0xFFFF0001u);
  EXPECT_NE(auxGetVolume(1, &v), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_NE(auxSetVolume(1, 5), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_NE(auxGetVolume(2, &v), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(auxSetVolume(2, 5), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  // Device 3 refuses only setting. It has no Volume key either, so success is checked but not the
  // value.
  EXPECT_EQ(auxGetVolume(3, &v), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_NE(auxSetVolume(3, 5), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_EQ(auxGetVolume(0, nullptr), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST_F(AuxVolumeTest, AHostileDeviceCountIsBounded) {
  Fake("Devices", "100000");
  EXPECT_EQ(auxGetNumDevs(), 64u);
}

// Only where the machine has a sound card: the real mixer is read and written back unchanged.
TEST_F(AuxVolumeTest, TheSoundCardsMixerIsReadAndWritten) {
  WritePrivateProfileString("drivers", "aux", "alsa", "system.ini");
  // The count is asked only after the driver entry has changed, and only if the card list can be
  // opened.
  if (!std::ifstream("/proc/asound/cards").good() || auxGetNumDevs() == 0) GTEST_SKIP() << "no sound card mixer";
  UINT n = auxGetNumDevs();
  for (UINT i = 0; i < n; ++i) {
    AUXCAPS caps;
    ASSERT_EQ(auxGetDevCaps(i, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    DWORD v = 0;
    // A device whose volume cannot be read has nothing to write back, so it is passed over.
    if (auxGetVolume(i, &v) != MMSYSERR_NOERROR) continue;
    EXPECT_EQ(auxSetVolume(i, v), static_cast<MMRESULT>(MMSYSERR_NOERROR)) << caps.szPname;
    // The tolerance below is 0x1000, 4096 of 65535 or about 6 percent, and covers the low word
    // only.
    DWORD again = 0;
    ASSERT_EQ(auxGetVolume(i, &again), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    // The card's steps may round a channel by one step of its own range.
    EXPECT_NEAR(LOWORD(again), LOWORD(v), 0x1000) << caps.szPname;
  }
}

TEST_F(AuxVolumeTest, WithoutASoundCardTheAlsaDriverHasNoDevices) {
  WritePrivateProfileString("drivers", "aux", "alsa", "system.ini");
  if (std::ifstream("/proc/asound/cards").good()) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(auxGetNumDevs(), 0u);
}

}  // namespace
