// Tests of the little-endian field readers and writers, in memory and on files.
#include "platform/kernel/bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Pairs a value with the two bytes it must become in memory, low byte first. The tests write a
// value, compare the raw bytes, then read it back, so an error made alike in reader and writer
// still shows. The last test does the same through a temporary file, where the calls also report
// success or failure.
struct Field16 {
  std::uint16_t value;
  unsigned char bytes[2];
};

TEST(BytesTest, SixteenBitFieldsAreLowByteFirst) {
  const Field16 cases[] = {
      {0x0000, {0x00, 0x00}},
      {0x0102, {0x02, 0x01}},
      {0x00FF, {0xFF, 0x00}},
      {0xFF00, {0x00, 0xFF}},
      {0xFFFF, {0xFF, 0xFF}},
  };
  for (const Field16& c : cases) {
    // No case contains 0xAA, so a byte the writer left untouched would fail the comparison.
    unsigned char out[2] = {0xAA, 0xAA};
    writeU16(out, c.value);
    EXPECT_EQ(0, std::memcmp(out, c.bytes, 2)) << c.value;
    EXPECT_EQ(readU16(c.bytes), c.value);
  }
}

TEST(BytesTest, SignedSixteenBitFieldsKeepTheirSign) {
  const std::int16_t cases[] = {0, 1, -1, 32767, -32768, -2};
  for (std::int16_t v : cases) {
    char out[2];
    writeI16(out, v);
    EXPECT_EQ(readI16(out), v);
    // The same two bytes read unsigned give the two's complement pattern: -2 is stored as FE FF
    // and reads as 65534.
    EXPECT_EQ(readU16(out), static_cast<std::uint16_t>(v));
  }
}

TEST(BytesTest, ThirtyTwoBitFieldsAreLowByteFirstAndTouchOnlyTheirFourBytes) {
  unsigned char out[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // Offset 1 leaves a guard byte on either side and makes the address odd, so the field need not
  // be aligned.
  writeU32(out + 1, 0x01020304u);
  const unsigned char expected[6] = {0xAA, 0x04, 0x03, 0x02, 0x01, 0xAA};
  EXPECT_EQ(0, std::memcmp(out, expected, 6));
  EXPECT_EQ(readU32(out + 1), 0x01020304u);
  const unsigned char high[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(readU32(high), 0xFFFFFFFFu);
}

TEST(BytesTest, FileFieldsRoundTripAndAShortFileIsReported) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(writeU16(f, 0xBEEF));
  ASSERT_TRUE(writeI16(f, -5));
  ASSERT_TRUE(writeU32(f, 0xDEADBEEFu));
  std::fputc(0x7F, f);  // one byte: too short for any field
  // A stream must be repositioned between writing and reading. The fields fill 2 + 2 + 4 = 8
  // bytes, and the odd byte lies at offset 8.
  std::rewind(f);

  std::uint16_t u16 = 0;
  std::int16_t i16 = 0;
  std::uint32_t u32 = 0;
  EXPECT_TRUE(readU16(f, u16));
  EXPECT_EQ(u16, 0xBEEF);
  EXPECT_TRUE(readI16(f, i16));
  EXPECT_EQ(i16, -5);
  EXPECT_TRUE(readU32(f, u32));
  EXPECT_EQ(u32, 0xDEADBEEFu);
  long atLastByte = std::ftell(f);
  // One byte remains where four are needed: the read fails and the variable keeps its earlier
  // value.
  EXPECT_FALSE(readU32(f, u32));
  EXPECT_EQ(u32, 0xDEADBEEFu);
  // The failed read may have consumed the last byte. Seeking back also clears the end-of-file
  // state, so the next read meets one byte, not none.
  std::fseek(f, atLastByte, SEEK_SET);
  EXPECT_FALSE(readU16(f, u16));
  EXPECT_EQ(u16, 0xBEEF);
  std::fclose(f);
}

}  // namespace
