// The backend contract: the 88-byte state record against fixtures, the handle rule and the names the line layer binds.
#include "line/backend.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// An unopened file gives an empty vector, which the size assertion of the write test turns into a
// failure that names the fixture.
std::vector<BYTE> Fixture(const std::string& name) {
  std::ifstream f(std::string(TELVA_TEST_DATA) + "/" + name, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Almost every field differs from its neighbour, so swapped fields show up. The handle goes with
// the index: 0x1000 + 2 = 0x1002. The values must match the fixture's bytes, because the record is
// used both for writing and for comparing a read.
TDvDeviceState Device2Open() {
  TDvDeviceState s;
  s.Handle = 0x1002;
  s.NotifyWindow = 0x0123;
  s.SpeakerVolume = 51;
  s.DialMode = DV_PULSEDIAL;
  s.HookState = DV_OFFHOOK;
  s.HandSetHookState = DV_HANDSETDOWN;
  s.Mute = DV_SWITCHON;
  s.Speaker = DV_SWITCHOFF;
  s.BlasterIn = DV_SWITCHON;
  s.BlasterOut = DV_SWITCHOFF;
  s.DeviceIndex = 2;
  s.DeviceName = "Simtek";
  s.DeviceWindow = 0x00ABCDEF;
  s.Reserved = 0;
  return s;
}

// A closed device keeps its number and name; only the handle becomes -1. The other fields stay as
// DvStateAfterLoad(1) sets them.
TDvDeviceState Device1Closed() {
  TDvDeviceState s = DvStateAfterLoad(1);
  s.Handle = -1;
  s.DeviceName = "Simtek";
  return s;
}

// EXPECT instead of ASSERT, so one wrong field does not hide the others. A field added to the
// record must be added here too, or the read test will not notice it.
void ExpectSame(const TDvDeviceState& a, const TDvDeviceState& b) {
  EXPECT_EQ(a.Handle, b.Handle);
  EXPECT_EQ(a.NotifyWindow, b.NotifyWindow);
  EXPECT_EQ(a.SpeakerVolume, b.SpeakerVolume);
  EXPECT_EQ(a.DialMode, b.DialMode);
  EXPECT_EQ(a.HookState, b.HookState);
  EXPECT_EQ(a.HandSetHookState, b.HandSetHookState);
  EXPECT_EQ(a.Mute, b.Mute);
  EXPECT_EQ(a.Speaker, b.Speaker);
  EXPECT_EQ(a.BlasterIn, b.BlasterIn);
  EXPECT_EQ(a.BlasterOut, b.BlasterOut);
  EXPECT_EQ(a.DeviceIndex, b.DeviceIndex);
  EXPECT_EQ(a.DeviceName, b.DeviceName);
  EXPECT_EQ(a.DeviceWindow, b.DeviceWindow);
  EXPECT_EQ(a.Reserved, b.Reserved);
}

struct RecordCase {
  const char* fixture;
  TDvDeviceState (*state)();
};

// The write test and the read test share these rows, so each fixture is checked in both
// directions. Lambdas without captures convert to the plain function pointer of RecordCase.
const RecordCase kRecords[] = {
    {"devicestate-device0-after-load.bin", [] { return DvStateAfterLoad(0); }},
    {"devicestate-device2-open.bin", Device2Open},
    {"devicestate-device1-closed.bin", Device1Closed},
};

TEST(DeviceStateRecordTest, WrittenByteForByteAsTheFixture) {
  for (const RecordCase& c : kRecords) {
    std::array<BYTE, kDvStateBytes> bytes;
    // The filling makes a byte that WriteDvState leaves alone differ from the fixture, unless the
    // fixture holds 0xCC there. Zeros would hide a skipped byte wherever zero is expected.
    bytes.fill(0xCC);
    WriteDvState(c.state(), bytes);
    std::vector<BYTE> expected = Fixture(c.fixture);
    ASSERT_EQ(expected.size(), kDvStateBytes) << c.fixture;
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.end()), expected) << c.fixture;
  }
}

TEST(DeviceStateRecordTest, ReadFieldByFieldFromTheFixture) {
  for (const RecordCase& c : kRecords) {
    TDvDeviceState read;
    ASSERT_TRUE(ReadDvState(Fixture(c.fixture), &read)) << c.fixture;
    ExpectSame(read, c.state());
  }
}

TEST(DeviceStateRecordTest, ANameWithoutTerminatorIsCutAtACharacter) {
  TDvDeviceState read;
  ASSERT_TRUE(ReadDvState(Fixture("devicestate-name-unterminated.bin"), &read));
  // 56 letters and a two-byte character fill all 58 bytes: at most 57 fit a
  // terminated field, and half a character is no character.
  EXPECT_EQ(read.DeviceName, std::string(56, 'a'));
  // Cutting the name must not disturb the other fields: this one still reads as its own four 0xFF
  // bytes.
  EXPECT_EQ(read.Reserved, 0xFFFFFFFFu);
}

TEST(DeviceStateRecordTest, ALongNameIsCutToItsField) {
  TDvDeviceState s = DvStateAfterLoad(0);
  // The name field starts at byte 22 and is 58 bytes long. Of the 70 letters 57 are kept in bytes
  // 22 to 78, the terminator is byte 79, and byte 80 already belongs to the next field.
  s.DeviceName = std::string(70, 'x');
  std::array<BYTE, kDvStateBytes> bytes;
  WriteDvState(s, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[22])), std::string(57, 'x'));
  EXPECT_EQ(bytes[79], 0);
  EXPECT_EQ(bytes[80], 0);  // the window reference is untouched by the name
}

TEST(DeviceStateRecordTest, AShortRecordIsRefused) {
  // The target is filled beforehand, so a refused read that had written part of the record would
  // be seen.
  TDvDeviceState read = Device2Open();
  EXPECT_FALSE(ReadDvState(Fixture("devicestate-short.bin"), &read));
  EXPECT_EQ(read.DeviceName, "Simtek");  // untouched
  EXPECT_FALSE(ReadDvState({}, &read));
  std::array<BYTE, kDvStateBytes> bytes{};
  // The buffer has the full length here, so the refusal can only come from the null target.
  EXPECT_FALSE(ReadDvState(bytes, nullptr));
}

// A number and a handle differ in bit 0x1000, which DvDeviceNumber removes: 0x1002 gives 2, and 2
// stays 2. For -1 the result is 0xEFFF, far above a real index, so a caller's range check can
// refuse it.
TEST(BackendContractTest, NumbersAndHandlesNameTheSameDevice) {
  struct Case {
    int value;
    int device;
  } cases[] = {
      {0, 0}, {2, 2}, {0x1000, 0}, {0x1002, 2}, {0xFFFF, 0xEFFF}, {-1, -1 & 0xEFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(DvDeviceNumber(c.value), c.device) << c.value;
  EXPECT_EQ(DvHandle(2), 0x1002);
  EXPECT_GE(DvDeviceNumber(static_cast<INT16>(-1)), 3) << "outside every table";
}

// The set drops duplicates, so a repeated name lowers the count. The first and the last name pin
// the positions: a name inserted or removed between them would move the last one.
TEST(BackendContractTest, FortyRequiredAndTwoOptionalNamesAllDifferent) {
  std::set<std::string> names(std::begin(kDvEntryPointNames), std::end(kDvEntryPointNames));
  EXPECT_EQ(names.size(), 40u);
  EXPECT_STREQ(kDvEntryPointNames[0], "dv_IsDebugEnabled");
  EXPECT_STREQ(kDvEntryPointNames[39], "dv_UsesSoundcard");
  EXPECT_STREQ(kDvOptionalEntryPointNames[0], "dv_PutData");
  EXPECT_STREQ(kDvOptionalEntryPointNames[1], "dv_GetAddiInfoCaption");
}

// The enumerators serve as indexes into the name table, so the two must keep the same order. The
// four samples catch a shift between them.
TEST(BackendContractTest, ThirtyTwoEventsInTheOrderOfRegistration) {
  std::set<std::string> names(std::begin(kDvEventNames), std::end(kDvEventNames));
  EXPECT_EQ(names.size(), 32u);
  EXPECT_STREQ(kDvEventNames[DVE_DIALINGSTARTED], "dv_DialingStarted");
  EXPECT_STREQ(kDvEventNames[DVE_ENUMBERDEVICES], "dv_EnumberDevices");
  EXPECT_STREQ(kDvEventNames[DVE_DEVICEOPENED], "dv_DeviceOpened");
  EXPECT_STREQ(kDvEventNames[DVE_SIGNALINFO], "dv_SignalInfo");
}

}  // namespace
