// The wave format record's 16 bytes: the layout of a "fmt " chunk, the round trip, short buffers.
#include "platform/mm/waveformat.h"
#include "platform/tests/wavebytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using wavebytes::Fmt;
using wavebytes::Pcm;

// Checks the conversion between a wave format record and its 16 bytes. WriteWaveFormat's output is
// held against the bytes Fmt builds, then read back with ReadWaveFormat and compared through Same.
// A longer buffer is read from its front, while a buffer that is too short, or a null pointer, is
// refused with false and leaves the target as it was.
bool Same(const PCMWAVEFORMAT& a, const PCMWAVEFORMAT& b) {
  return a.wf.wFormatTag == b.wf.wFormatTag && a.wf.nChannels == b.wf.nChannels &&
         a.wf.nSamplesPerSec == b.wf.nSamplesPerSec && a.wf.nAvgBytesPerSec == b.wf.nAvgBytesPerSec &&
         a.wf.nBlockAlign == b.wf.nBlockAlign && a.wBitsPerSample == b.wBitsPerSample;
}

TEST(WaveFormatRecordTest, RecordsGoToBytesAndBackFieldByField) {
  PCMWAVEFORMAT odd = Pcm(16, 44100, 2);
  // The tag and the byte rate both have their top bit set, so a sign extended on the way would
  // show.
  odd.wf.wFormatTag = 0xFFFE;
  odd.wf.nAvgBytesPerSec = 0x89ABCDEF;  // every byte of a field differs
  const PCMWAVEFORMAT cases[] = {Pcm(8, 8000, 1), Pcm(16, 11025, 1), Pcm(16, 44100, 2), odd};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    unsigned char bytes[kWaveFormatBytes];
    ASSERT_TRUE(WriteWaveFormat(cases[i], bytes, sizeof bytes)) << "case " << i;
    // A writer and a reader with the same mistake would still agree with each other, so the bytes
    // are also compared with Fmt's.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes), Fmt(cases[i])) << "case " << i;
    PCMWAVEFORMAT back{};
    ASSERT_TRUE(ReadWaveFormat(bytes, sizeof bytes, &back)) << "case " << i;
    EXPECT_TRUE(Same(back, cases[i])) << "case " << i;
  }
}

TEST(WaveFormatRecordTest, AnExtendedRecordIsReadFromItsFirst16Bytes) {
  // The length 4 is needed because the literal holds a zero byte; without it the string would end
  // after \x02.
  std::string chunk = Fmt(Pcm(16, 22050, 1)) + std::string("\x02\x00\xAA\xBB", 4);  // cbSize and extra bytes
  PCMWAVEFORMAT f{};
  ASSERT_TRUE(ReadWaveFormat(chunk.data(), chunk.size(), &f));
  EXPECT_TRUE(Same(f, Pcm(16, 22050, 1)));
}

TEST(WaveFormatRecordTest, AShortBufferIsRefusedAndNothingIsTouched) {
  const std::string whole = Fmt(Pcm(16, 11025, 1));
  const PCMWAVEFORMAT before = Pcm(8, 8000, 1);
  // 14 bytes are the record without wBitsPerSample, and 15 are one short of the whole.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{14}, std::size_t{15}}) {
    PCMWAVEFORMAT f = before;
    EXPECT_FALSE(ReadWaveFormat(whole.data(), size, &f)) << size << " bytes";
    EXPECT_TRUE(Same(f, before)) << size << " bytes";
    unsigned char bytes[kWaveFormatBytes];
    // The fill pattern makes even a partly written record visible.
    std::memset(bytes, 0x5A, sizeof bytes);
    EXPECT_FALSE(WriteWaveFormat(before, bytes, size)) << size << " bytes";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes), std::string(16, '\x5A'));
  }
  PCMWAVEFORMAT f = before;
  EXPECT_FALSE(ReadWaveFormat(nullptr, 16, &f));
  EXPECT_FALSE(ReadWaveFormat(whole.data(), whole.size(), nullptr));
  EXPECT_FALSE(WriteWaveFormat(before, nullptr, 16));
}

}  // namespace
