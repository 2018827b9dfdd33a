// The bridge's byte records: written and read field by field, byte for byte as the fixtures hold them; a cut, over-long or broken record is refused.
#include "bridge/orbelrecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty vector, not an error here; the comparison or read
// that uses it fails instead.
Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(TELVA_TEST_DATA) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 0xAA fill makes a byte the writer skips differ from the fixture's, where zeroed memory could
// hide the gap.
Bytes DialBytes(const TSOrbelDialRecord& r) {
  std::array<std::uint8_t, kDialRecordBytes> out;
  out.fill(0xAA);  // every byte is the writer's
  WriteDialRecord(r, out);
  return Bytes(out.begin(), out.end());
}

Bytes ShowBytes(const TSShowRecordBlock& b) {
  std::array<std::uint8_t, kShowRecordBytes> out;
  out.fill(0xAA);
  WriteShowRecordBlock(b, out);
  return Bytes(out.begin(), out.end());
}

Bytes NotifyBytes(const TSCallNotifyBlock& b) {
  std::array<std::uint8_t, kCallNotifyBytes> out;
  out.fill(0xAA);
  WriteCallNotifyBlock(b, out);
  return Bytes(out.begin(), out.end());
}

TEST(OrbelRecords, TheWritersGiveTheFixturesByteForByte) {
  EXPECT_EQ(DialBytes({"0891234", ""}), Fixture("dial-record-0891234.bin"));
  EXPECT_EQ(DialBytes({"0891234", "Anna Berg"}), Fixture("dial-record-with-name.bin"));
  EXPECT_EQ(ShowBytes({7, -2, "C:\\ORGA\\ADRESSEN.DAT", "+49 89 1234"}), Fixture("show-record-block.bin"));
  EXPECT_EQ(NotifyBytes({"0891234"}), Fixture("call-notify-0891234.bin"));
}

TEST(OrbelRecords, TheReadersTakeTheFixturesFieldByField) {
  TSOrbelDialRecord dial;
  ASSERT_EQ(ReadDialRecord(Fixture("dial-record-with-name.bin"), dial), RE_OK);
  EXPECT_EQ(dial.number, "0891234");
  EXPECT_EQ(dial.name, "Anna Berg");
  TSShowRecordBlock show;
  ASSERT_EQ(ReadShowRecordBlock(Fixture("show-record-block.bin"), show), RE_OK);
  EXPECT_EQ(show.value1, 7);
  // -2 shows that the sign survives the trip through the four bytes.
  EXPECT_EQ(show.value2, -2);
  EXPECT_EQ(show.file, "C:\\ORGA\\ADRESSEN.DAT");
  EXPECT_EQ(show.key, "+49 89 1234");
  TSCallNotifyBlock notify;
  ASSERT_EQ(ReadCallNotifyBlock(Fixture("call-notify-0891234.bin"), notify), RE_OK);
  EXPECT_EQ(notify.key, "0891234");
}

TEST(OrbelRecords, TextsLongerThanTheirFieldsAreCutAtACharacterBoundary) {
  TSOrbelDialRecord dial;
  // The number field holds 50 bytes with its closing zero, so 49 of the 120 digits stay.
  ASSERT_EQ(ReadDialRecord(DialBytes({std::string(120, '5'), ""}), dial), RE_OK);
  EXPECT_EQ(dial.number, std::string(49, '5'));
  // 24 two-byte letters and one more do not fit 49 bytes: the half letter goes.
  std::string umlauts;
  // 25 letters of two bytes make 50; cutting at 49 would leave a lone 0xC3, which the reader
  // refuses as RE_NOTTEXT, so 48 bytes remain.
  for (int i = 0; i < 25; ++i) umlauts += "\xC3\xA4";
  ASSERT_EQ(ReadDialRecord(DialBytes({"1", umlauts}), dial), RE_OK);
  EXPECT_EQ(dial.name.size(), 48u);
  TSShowRecordBlock show;
  ASSERT_EQ(ReadShowRecordBlock(ShowBytes({0, 0, std::string(300, 'f'), std::string(300, 'k')}), show), RE_OK);
  // Both texts have 255 bytes, end included: 300 characters shrink to 254.
  EXPECT_EQ(show.file, std::string(254, 'f'));
  EXPECT_EQ(show.key, std::string(254, 'k'));
  TSCallNotifyBlock notify;
  ASSERT_EQ(ReadCallNotifyBlock(NotifyBytes({std::string(40, '7')}), notify), RE_OK);
  // The whole 32-byte block is the key, so 31 digits and the zero fit.
  EXPECT_EQ(notify.key, std::string(31, '7'));
}

// A record with one byte changed at a place, or cut or grown to a size.
Bytes Changed(Bytes bytes, std::size_t at, std::uint8_t value) {
  // at() throws if the fixture came back shorter than expected, where [] would write outside it.
  bytes.at(at) = value;
  return bytes;
}
Bytes Resized(Bytes bytes, std::size_t size) {
  bytes.resize(size, 0);
  return bytes;
}
Bytes Filled(Bytes bytes, std::size_t from, std::size_t count) {
  // Overwrites the closing zero as well as the text when from and count span a whole field; the
  // caller keeps the range inside the record.
  std::fill_n(bytes.begin() + static_cast<long>(from), count, std::uint8_t{'9'});
  return bytes;
}

TEST(OrbelRecords, ACutOverLongOrBrokenRecordIsRefusedAndLeavesWhatWasRead) {
  const Bytes dial = Fixture("dial-record-with-name.bin");
  const Bytes show = Fixture("show-record-block.bin");
  const Bytes notify = Fixture("call-notify-0891234.bin");
  struct Case {
    const char* what;
    // A plain function pointer, so the readers below must stay lambdas without captures.
    int (*read)(const Bytes&);
    Bytes bytes;
    int expected;
  };
  auto readDial = [](const Bytes& b) {
    // Starts from known values: if the reader fails but has changed either text, -100 comes back,
    // which matches no expected code and fails the case.
    TSOrbelDialRecord r{"kept", "kept"};
    int e = ReadDialRecord(b, r);
    return (e && (r.number != "kept" || r.name != "kept")) ? -100 : e;
  };
  auto readShow = [](const Bytes& b) {
    TSShowRecordBlock r{1, 2, "kept", "kept"};
    int e = ReadShowRecordBlock(b, r);
    return (e && (r.file != "kept" || r.value1 != 1)) ? -100 : e;
  };
  auto readNotify = [](const Bytes& b) {
    TSCallNotifyBlock r{"kept"};
    int e = ReadCallNotifyBlock(b, r);
    return (e && r.key != "kept") ? -100 : e;
  };
  // Offsets follow the layout: a dial record has its number at 279 and its name at 329, 379 bytes
  // in all; a show record has two 4-byte values, the file at 8 and the key at 263, 518 in all. The
  // text cases break one byte: 0xC3 at 280 opens a two-byte letter but a digit follows, 0xFF
  // occurs nowhere in UTF-8, and 0x80 continues a letter that never began.
  const Case cases[] = {
      {"dial empty", readDial, {}, RE_CUT},
      {"dial one byte short", readDial, Resized(dial, 378), RE_CUT},
      {"dial one byte over", readDial, Resized(dial, 380), RE_OVERLONG},
      {"dial number without its end", readDial, Filled(dial, 279, 50), RE_UNENDED},
      {"dial name without its end", readDial, Filled(dial, 329, 50), RE_UNENDED},
      {"dial number no UTF-8", readDial, Changed(dial, 280, 0xC3), RE_NOTTEXT},
      {"dial reserved bytes are not read", readDial, Changed(dial, 0, 0x41), RE_OK},
      {"show one byte short", readShow, Resized(show, 517), RE_CUT},
      {"show one byte over", readShow, Resized(show, 519), RE_OVERLONG},
      {"show file without its end", readShow, Filled(show, 8, 255), RE_UNENDED},
      {"show key without its end", readShow, Filled(show, 263, 255), RE_UNENDED},
      {"show key no UTF-8", readShow, Changed(show, 263, 0xFF), RE_NOTTEXT},
      {"notify one byte short", readNotify, Resized(notify, 31), RE_CUT},
      {"notify one byte over", readNotify, Resized(notify, 33), RE_OVERLONG},
      {"notify key without its end", readNotify, Filled(notify, 0, 32), RE_UNENDED},
      {"notify key no UTF-8", readNotify, Changed(notify, 0, 0x80), RE_NOTTEXT},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.bytes), c.expected) << c.what;
}

TEST(OrbelRecords, EveryErrorHasAText) {
  for (int e : {RE_OK, RE_CUT, RE_OVERLONG, RE_UNENDED, RE_NOTTEXT})
    EXPECT_STRNE(RecordErrorText(e), "unknown error") << e;
  // Pins the fallback wording; if it changed, the loop above would pass even for a code without a
  // text.
  EXPECT_STREQ(RecordErrorText(99), "unknown error");
}

}  // namespace
