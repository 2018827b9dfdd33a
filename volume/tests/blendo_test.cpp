// The volume settings program on the fake mixer: save and restore, the choice the file makes, untrusted files, the frame's place.
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/mm/mmsystem.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "volume/blendo.h"
#include "volume/blendofile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Volumes = std::vector<DWORD>;

// Lays out 32-bit words low byte first, as blendo.dat stores them: 0x12345678 becomes 78 56 34 12.
// It does not use the program's own writer, so a wrong byte order there shows up as a mismatch.
std::string Bytes(std::initializer_list<std::uint32_t> words) {
  std::string out;
  for (std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
  return out;
}

// The test framework builds a new fixture for each test, so desk exists before SetUp writes its
// first entry and outlives TearDown. Tests set up the mixer and the file first, then call Start,
// because the dialog reads the file's mode only while it is being set up.
class BlendoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a value that is already in the environment.
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
    setenv("TELVA_SCREENSHOTS", TELVA_BIN_DIR "/../screenshots", 0);
  }

  // Only the driver is chosen here. A test that never calls Mixer therefore runs with no devices.
  void SetUp() override { WritePrivateProfileString("drivers", "aux", "fake", "system.ini"); }
  void TearDown() override {
    // The close is only posted, so the tasks must run until idle for the program to end before
    // desk goes. A frame that is 0 or already closed is skipped.
    if (IsWindow(frame)) PostMessage(frame, WM_CLOSE, 0, 0);
    desk.RunUntilIdle();
  }

  // A fake mixer with these volumes; a device marked 0 has no volume control.
  static void Mixer(const Volumes& volumes) {
    // The number of devices comes first, since the volumes below are set on those devices. A
    // NoVolume entry is not taken back by a later call.
    WritePrivateProfileString("aux.fake", "Devices", std::to_string(volumes.size()).c_str(), "system.ini");
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      std::string n = std::to_string(i);
      if (volumes[i] == 0)
        WritePrivateProfileString("aux.fake", ("NoVolume" + n).c_str(), "1", "system.ini");
      else
        auxSetVolume(static_cast<UINT>(i), volumes[i]);
    }
  }
  // A device whose volume cannot be read counts as 0, the same mark Mixer takes, so the result can
  // be compared with the list given to Mixer.
  static Volumes Now() {
    Volumes out;
    for (UINT i = 0; i < auxGetNumDevs(); ++i) {
      DWORD v = 0;
      out.push_back(auxGetVolume(i, &v) == MMSYSERR_NOERROR ? v : 0);
    }
    return out;
  }

  std::string DatPath() const { return desk.SuiteDir() + "/blendo.dat"; }
  void WriteDat(const std::string& bytes) const { std::ofstream(DatPath(), std::ios::binary) << bytes; }
  std::string ReadDat() const {
    std::ifstream in(DatPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Start() {
    desk.Start("Blendo");
    desk.RunUntilIdle();
    // The frame is created as "Blendo" and gets this title in SetupWindow, so finding it also
    // shows that set-up got past the device check. A second Start replaces both handles.
    frame = FindWindow(nullptr, "Telvarion - Mixer Settings");
    dialog = frame ? GetWindow(frame, GW_CHILD) : 0;
  }
  void Apply() {
    desk.Press(dialog, IDC_APPLY);
    desk.RunUntilIdle();
  }
  void ChooseRestore() {
    desk.Click(desk.Control(dialog, IDC_RESTORE));
    desk.RunUntilIdle();
  }
  // Gathers the texts so that one comparison checks their number, order and wording.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : desk.Boxes()) out.push_back(b.text);
    return out;
  }

  telva::TestDesktop desk;
  HWND frame = 0;
  HWND dialog = 0;
};

TEST_F(BlendoTest, WithoutAMixerDeviceTheProgramSaysSoAndEnds) {
  desk.Start("Blendo");
  desk.RunUntilIdle();
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "No mixer device found.");
  EXPECT_EQ(desk.Boxes()[0].caption, "Error");
  EXPECT_EQ(desk.Boxes()[0].style & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(FindWindow(nullptr, "Telvarion - Mixer Settings"), 0);
  // Set-up returns before it changes the caption, so a frame left open would still be called
  // "Blendo"; both titles are checked.
  EXPECT_EQ(FindWindow(nullptr, "Blendo"), 0);
}

TEST_F(BlendoTest, TheFirstStartChoosesSaveAndAfterASaveTheNextChoosesRestore) {
  Mixer({0x11112222, 0x33334444});
  Start();
  ASSERT_NE(dialog, 0);
  // With no file the mode keeps its preset 1, which selects Save.
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SAVE), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESTORE), 0u);
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(dialog, IDC_RESTORE)), " Load Mixer Settings ");
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(dialog, IDC_APPLY)), "&Apply");
  desk.Screenshot(frame, "blendo-main");
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(frame));
  // Mode 0, two devices, then their volumes. The 0 written here is what makes the next start
  // select Restore.
  EXPECT_EQ(ReadDat(), Bytes({0, 2, 0x11112222, 0x33334444}));
  Start();
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RESTORE), 1u);
}

TEST_F(BlendoTest, AModeOtherThanZeroChoosesSave) {
  Mixer({0x100});
  WriteDat(Bytes({7, 1, 0x100}));
  Start();
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SAVE), 1u);
}

TEST_F(BlendoTest, SaveThenRestorePutsTheMixerBackExactlyAroundADeviceWithoutVolume) {
  Mixer({0x0000FFFF, 0, 0x12345678, 0xFFFF0000});
  Start();
  Apply();
  EXPECT_EQ(desk.Beeps(), 1);  // the device without volume control: no entry
  // The count is 4 but only three volumes follow. On restore the second of them, 0x12345678, must
  // go to device 2, not device 1.
  EXPECT_EQ(ReadDat(), Bytes({0, 4, 0x0000FFFF, 0x12345678, 0xFFFF0000}));
  // Changes every device that has a volume, so the comparison below can only hold if Restore set
  // them all.
  auxSetVolume(0, 1);
  auxSetVolume(2, 2);
  auxSetVolume(3, 3);
  ChooseRestore();
  Apply();
  EXPECT_EQ(Now(), (Volumes{0x0000FFFF, 0, 0x12345678, 0xFFFF0000}));
  // Apply again: set again, the dialog stays.
  auxSetVolume(0, 9);
  Apply();
  EXPECT_EQ(Now()[0], 0x0000FFFFu);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(BlendoTest, RestoreWithoutAFileSaysNothingWasSaved) {
  Mixer({0x100});
  Start();
  ChooseRestore();
  Apply();
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "No mixer settings saved.");
  EXPECT_EQ(desk.Boxes()[0].caption, "Information");
}

TEST_F(BlendoTest, UntrustedFilesAreRefusedOrClampedAndNeverCrash) {
  struct Case {
    const char* what;
    std::string bytes;
    Volumes after;   // the mixer afterwards, from {1, 2}
    int beeps;
    int failureBoxes;
  };
  // 300 volumes exceed kBlendoMaxVolumes (256), so the reader refuses the file instead of taking
  // the first 256.
  const std::string longFile = [] {
    std::string s = Bytes({0, 300});
    for (int i = 0; i < 300; ++i) s += Bytes({0x42});
    return s;
  }();
  // A damaged file changes nothing: in "a cut volume" the complete 0x55 is dropped too. The count
  // is only compared with the device count, where a difference costs one beep: 0xFFFFFFFF beeps
  // and 0x55 is still set. With three volumes for two devices, the count beeps, two are set and
  // the third gives one box.
  const Case cases[] = {
      {"empty", "", {1, 2}, 0, 1},
      {"a cut header", Bytes({0}).substr(0, 3), {1, 2}, 0, 1},
      {"mode without a count", Bytes({0}), {1, 2}, 0, 1},
      {"a cut volume", Bytes({0, 2, 0x55}) + "\x01\x02", {1, 2}, 0, 1},
      {"no volumes", Bytes({0, 2}), {1, 2}, 0, 0},
      {"fewer volumes than devices", Bytes({0, 2, 0x55}), {0x55, 2}, 0, 0},
      {"more devices than exist", Bytes({0, 3, 0x55, 0x66, 0x77}), {0x55, 0x66}, 1, 1},
      {"a hostile count", Bytes({0, 0xFFFFFFFF, 0x55}), {0x55, 2}, 1, 0},
      {"full volumes", Bytes({0, 2, 0xFFFFFFFF, 0xFFFFFFFF}), {0xFFFFFFFF, 0xFFFFFFFF}, 0, 0},
      {"more volumes than any mixer", longFile, {1, 2}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer({1, 2});
    WriteDat(c.bytes);
    Start();
    ASSERT_NE(dialog, 0);
    // Needed because a file too short to hold a mode leaves Save selected, and Apply would then
    // overwrite it.
    ChooseRestore();
    // Drops what start-up recorded, so the counts below belong to Apply alone.
    desk.ClearObservations();
    desk.ClearBoxes();
    Apply();
    EXPECT_EQ(Now(), c.after);
    EXPECT_EQ(desk.Beeps(), c.beeps);
    EXPECT_EQ(static_cast<int>(desk.Boxes().size()), c.failureBoxes);
    for (const auto& b : desk.Boxes()) EXPECT_EQ(b.text, "Loading mixer settings failed.");
    // Ends this run so that the next round's Start finds its own frame and reads the new file.
    PostMessage(frame, WM_CLOSE, 0, 0);
    desk.RunUntilIdle();
  }
}

TEST_F(BlendoTest, ADeviceThatRefusesItsVolumeGetsABoxAndTheOthersAreSet) {
  Mixer({1, 2, 3});
  WriteDat(Bytes({0, 3, 0x10, 0x20, 0x30}));
  // Written after Mixer, which has to set the starting volumes itself. Device 1 then keeps its 2,
  // while the loop in Restore goes on to device 2.
  WritePrivateProfileString("aux.fake", "RefuseSet1", "1", "system.ini");
  Start();
  ChooseRestore();
  Apply();
  EXPECT_EQ(Now(), (Volumes{0x10, 2, 0x30}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Loading mixer settings failed."}));
}

TEST_F(BlendoTest, ASaveThatCannotWriteLeavesTheOldFile) {
  Mixer({0x10});
  WriteDat(Bytes({0, 1, 0x99}));
  // A directory where the new file would go: the write is refused.
  std::string blocker = DatPath() + ".new";
  // WriteBlendoFile opens the path with ".new" added, and opening a directory for writing fails,
  // so the rename over the old file is never reached.
  ASSERT_EQ(system(("mkdir -p '" + blocker + "'").c_str()), 0);
  Start();
  // The file on disk has mode 0, which selects Restore, so Save must be chosen by hand.
  desk.Click(desk.Control(dialog, IDC_SAVE));
  Apply();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error while saving mixer settings."}));
  EXPECT_EQ(ReadDat(), Bytes({0, 1, 0x99}));
}

TEST_F(BlendoTest, ASaveThatCannotReadAVolumeLeavesTheOldFile) {
  Mixer({0x10, 0x20, 0x30});
  WriteDat(Bytes({0, 3, 0x1, 0x2, 0x3}));
  // Device 1 has volume control but its reading fails. Leaving it out would put 0x30 second in the
  // file, and a restore would send it to device 1; the whole save is given up instead.
  WritePrivateProfileString("aux.fake", "RefuseGet1", "1", "system.ini");
  Start();
  desk.Click(desk.Control(dialog, IDC_SAVE));
  Apply();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error while saving mixer settings."}));
  EXPECT_EQ(ReadDat(), Bytes({0, 3, 0x1, 0x2, 0x3}));
}

TEST_F(BlendoTest, TheFrameStartsWhereItWasLeft) {
  Mixer({0x10});
  Start();
  RECT r;
  GetWindowRect(frame, &r);
  // 10 is the default for both XPos and YPos when no place has been stored.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  MoveWindow(frame, 120, 80, r.right - r.left, r.bottom - r.top, TRUE);
  // Cancel skips Save and Restore, but the place is still stored, because CleanupWindow writes it
  // however the dialog is closed.
  desk.Press(dialog, IDCANCEL);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(frame));
  // The default here is 0, so a missing entry cannot pass for the stored place.
  EXPECT_EQ(GetPrivateProfileInt("Blendo", "XPos", 0, "telva.ini"), 120u);
  EXPECT_EQ(GetPrivateProfileInt("Blendo", "YPos", 0, "telva.ini"), 80u);
  Start();
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
}

TEST(BlendoFileTest, WhatIsWrittenIsReadBack) {
  telva::TestDesktop desk;
  // Count 3 with two volumes is valid: the count is that of the devices, and one of them may have
  // no volume control. 0xFFFFFFFF checks that all 32 bits survive.
  TBlendoFile file{0, 3, {1, 0xFFFFFFFF}};
  ASSERT_TRUE(WriteBlendoFile("round.dat", file));
  TBlendoFile back;
  ASSERT_EQ(ReadBlendoFile("round.dat", &back), TBlendoRead::Ok);
  EXPECT_EQ(back.mode, 0u);
  EXPECT_EQ(back.count, 3u);
  EXPECT_EQ(back.volumes, file.volumes);
  // A missing file is told apart from a damaged one, since Restore shows a different text for
  // each.
  EXPECT_EQ(ReadBlendoFile("missing.dat", &back), TBlendoRead::NoFile);
}

}  // namespace
