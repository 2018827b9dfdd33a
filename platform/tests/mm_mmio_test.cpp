// RIFF file calls: chunk heads written and found, sizes rewritten with the pad byte, hostile files, DOS paths.
#include "platform/mm/mmio.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/tests/wavebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using telva::TestDesktop;
using namespace wavebytes;

namespace {

// Each test gets its own TestDesktop. Path gives the host path of a file in that desktop's suite
// directory, so a test can check on disk what the mmio calls did.
class MmioTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  // The content is stored under the full host path, but the file is opened by its bare name, so
  // this also relies on mmioOpen looking for relative names in the suite directory. The copy in n
  // is there because mmioOpen takes a writable char pointer.
  HMMIO OpenRead(const std::string& name, const std::string& content) {
    TestDesktop::WriteFile(Path(name), content);
    std::string n = name;
    return mmioOpen(n.data(), nullptr, MMIO_READ);
  }
  TestDesktop desk;
};

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

TEST_F(MmioTest, ChunksWrittenOpenGetTheirSizesAndAPadByteAtTheAscend) {
  char name[] = "odd.wav";
  HMMIO h = mmioOpen(name, nullptr, MMIO_CREATE | MMIO_WRITE);
  ASSERT_NE(h, 0);
  MMCKINFO riff, fmt, data;
  // For a RIFF chunk the caller supplies the form type only; the call fills in ckid itself. The
  // data offset is 8, not 12, because the form type counts as the first four bytes of the chunk's
  // data.
  riff.fccType = kWave;
  ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
  EXPECT_EQ(riff.ckid, static_cast<FOURCC>(FOURCC_RIFF));
  EXPECT_EQ(riff.dwDataOffset, 8u);
  EXPECT_TRUE(riff.dwFlags & MMIO_DIRTY);
  fmt.ckid = kFmt;
  fmt.cksize = 16;
  ASSERT_EQ(mmioCreateChunk(h, &fmt, 0), 0u);
  std::string f = Fmt(Pcm(8, 8000, 1));
  ASSERT_EQ(mmioWrite(h, f.data(), 16), 16);
  ASSERT_EQ(mmioAscend(h, &fmt, 0), 0u);
  data.ckid = kData;
  // A wrong size on purpose. It stands in the file until the ascend replaces it with the 5 bytes
  // really written. The data head starts at 12 + 8 + 16 = 36, so its size field lies at offset 40.
  data.cksize = 1234;
  ASSERT_EQ(mmioCreateChunk(h, &data, 0), 0u);
  // While the chunk is open the file says 1234.
  EXPECT_EQ(GetU32(TestDesktop::ReadFile(Path("odd.wav")), 40), 1234u);
  ASSERT_EQ(mmioWrite(h, "abcde", 5), 5);
  ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
  EXPECT_EQ(data.cksize, 5u);
  // The inner chunk must be closed first, because its pad byte counts in the RIFF size though not
  // in its own: 4 for the form type, 24 for the fmt chunk, 8 for the data head and 6 for "abcde"
  // with its pad, 42 in all.
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  EXPECT_EQ(riff.cksize, 4u + 24u + 8u + 6u);
  EXPECT_EQ(mmioClose(h, 0), 0u);
  EXPECT_EQ(TestDesktop::ReadFile(Path("odd.wav")), Wave(Pcm(8, 8000, 1), "abcde"));
}

TEST_F(MmioTest, DescendFindsChunksPastOthersAndReadsTheFormType) {
  std::string list = Chunk("LIST", "INFO" + Chunk("ICMT", "hello"));
  std::string file = Riff("WAVE", Chunk("junk", "xyz") + Chunk("fmt ", Fmt(Pcm(8, 8000, 1))) + list +
                                      Chunk("data", "samples"));
  HMMIO h = OpenRead("list.wav", file);
  ASSERT_NE(h, 0);
  MMCKINFO riff;
  riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
  EXPECT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), static_cast<UINT>(MMIOERR_CHUNKNOTFOUND));
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 0);  // a failed search leaves the position
  riff.fccType = kWave;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  EXPECT_EQ(riff.cksize, file.size() - 8);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);
  MMCKINFO fmt;
  fmt.ckid = kFmt;
  ASSERT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(fmt.cksize, 16u);
  // The RIFF head with its form type takes 12 bytes, the junk chunk 8 + 3 + 1 pad byte, and the
  // fmt head 8, so the format starts at 32.
  EXPECT_EQ(fmt.dwDataOffset, 12u + 12u + 8u);
  ASSERT_EQ(mmioAscend(h, &fmt, 0), 0u);
  MMCKINFO info;
  info.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  // A LIST is searched for by its type in fccType, as a RIFF is. The descend stops behind "INFO",
  // which is why the next one, without a search flag, meets ICMT directly.
  ASSERT_EQ(mmioDescend(h, &info, &riff, MMIO_FINDLIST), 0u);
  MMCKINFO comment;
  ASSERT_EQ(mmioDescend(h, &comment, &info, 0), 0u);  // the chunk right here
  EXPECT_EQ(comment.ckid, mmioFOURCC('I', 'C', 'M', 'T'));
  ASSERT_EQ(mmioAscend(h, &comment, 0), 0u);  // past "hello" and its pad byte
  // Leaving the list puts the position behind it, so the search for "data" starts among the chunks
  // of the RIFF again.
  ASSERT_EQ(mmioAscend(h, &info, 0), 0u);
  MMCKINFO data;
  data.ckid = kData;
  ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), 0u);
  char buf[16] = {};
  EXPECT_EQ(data.cksize, 7u);
  EXPECT_EQ(mmioRead(h, buf, static_cast<LONG>(data.cksize)), 7);
  EXPECT_EQ(std::string(buf), "samples");
  mmioClose(h, 0);
}

TEST_F(MmioTest, HostileChunkHeadsGiveChunkNotFound) {
  struct Case {
    const char* what;
    std::string content;
  };
  // The explicit lengths 8 and 12 keep the NUL bytes and exact heads in the strings. The junk
  // chunk claims 0xFFFFFFF0 bytes, so stepping over it must not wrap around. The RIFF of size 4
  // covers its form type and nothing more, so the data chunk after it is outside the parent.
  const Case cases[] = {
      {"empty file", ""},
      {"cut head", "RIFF\x10"},
      {"huge chunk before", Riff("WAVE", std::string("junk\xF0\xFF\xFF\xFF", 8) + "rest")},
      {"data beyond the RIFF size", std::string("RIFF\x04\0\0\0WAVE", 12) + Chunk("data", "abc")},
      {"text", "this is plain text, no chunks in here at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HMMIO h = OpenRead("hostile.wav", c.content);
    ASSERT_NE(h, 0);
    MMCKINFO riff;
    riff.fccType = kWave;
    UINT rc = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
    // Some cases already fail at the RIFF head, others only at the search inside it. Both ways
    // must end in the same code.
    if (rc == 0) {
      MMCKINFO data;
      data.ckid = kData;
      rc = mmioDescend(h, &data, &riff, MMIO_FINDCHUNK);
    }
    EXPECT_EQ(rc, static_cast<UINT>(MMIOERR_CHUNKNOTFOUND));
    mmioClose(h, 0);
  }
}

TEST_F(MmioTest, ReadWriteAndSeekAnswerCountsOrMinusOne) {
  HMMIO h = OpenRead("ten.bin", "0123456789");
  ASSERT_NE(h, 0);
  char buf[20];
  EXPECT_EQ(mmioRead(h, buf, 4), 4);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 4);
  EXPECT_EQ(mmioRead(h, buf, 20), 6);
  EXPECT_EQ(mmioRead(h, buf, 20), 0);
  // Three back from the end of ten bytes is 7. A target before the start and an unknown origin
  // both answer -1.
  EXPECT_EQ(mmioSeek(h, -3, SEEK_END), 7);
  EXPECT_EQ(mmioSeek(h, -30, SEEK_SET), -1);
  EXPECT_EQ(mmioSeek(h, 0, 7), -1);
  EXPECT_EQ(mmioWrite(h, "x", 1), -1);  // opened for reading
  EXPECT_EQ(mmioRead(h, buf, -1), -1);
  EXPECT_EQ(mmioClose(h, 0), 0u);
  // From here on the handle is closed. Each call must still notice that and answer an error.
  EXPECT_EQ(mmioRead(h, buf, 1), -1);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_SET), -1);
  EXPECT_EQ(mmioClose(h, 0), 5u);
  MMCKINFO ck;
  EXPECT_NE(mmioDescend(h, &ck, nullptr, 0), 0u);
  EXPECT_NE(mmioAscend(h, &ck, 0), 0u);
  EXPECT_NE(mmioCreateChunk(h, &ck, 0), 0u);
}

TEST_F(MmioTest, OpenCreatesTruncatesDeletesAndMapsDosPaths) {
  std::filesystem::create_directories(desk.Home() + "/c/rec");
  TestDesktop::WriteFile(desk.Home() + "/c/rec/call.wav", "old contents");
  // The drive letter maps to the folder "c" under the home directory, and the upper-case names
  // find the lower-case ones on disk.
  char dos[] = "C:\\REC\\CALL.WAV";
  MMIOINFO info;
  // MMIO_EXIST and MMIO_DELETE answer TRUE or 0, not a handle, so there is nothing to close.
  EXPECT_EQ(mmioOpen(dos, &info, MMIO_EXIST), TRUE);
  HMMIO h = mmioOpen(dos, &info, MMIO_CREATE | MMIO_WRITE);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mmioWrite(h, "new", 3), 3);
  mmioClose(h, 0);
  EXPECT_EQ(TestDesktop::ReadFile(desk.Home() + "/c/rec/call.wav"), "new");

  char missing[] = "C:\\REC\\NONE.WAV";
  EXPECT_EQ(mmioOpen(missing, &info, MMIO_READ), 0);
  EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_FILENOTFOUND));
  char folder[] = "C:\\REC";
  // A folder exists but can't be opened as a file, so its code differs from that of a missing
  // name. Deleting it is refused too.
  EXPECT_EQ(mmioOpen(folder, &info, MMIO_READ), 0);
  EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_CANNOTOPEN));
  EXPECT_EQ(mmioOpen(folder, &info, MMIO_DELETE), 0);

  EXPECT_EQ(mmioOpen(dos, &info, MMIO_DELETE), TRUE);
  EXPECT_FALSE(TestDesktop::FileExists(desk.Home() + "/c/rec/call.wav"));
  EXPECT_EQ(mmioOpen(dos, &info, MMIO_EXIST), 0);
  EXPECT_EQ(mmioOpen(nullptr, &info, MMIO_READ), 0);
}

// Short strings are filled up with blanks to four characters and long ones are cut after the
// fourth; the empty string gives four blanks.
TEST_F(MmioTest, StringsBecomeFourCharacterCodes) {
  EXPECT_EQ(mmioStringToFOURCC("fmt", 0), kFmt);
  EXPECT_EQ(mmioStringToFOURCC("data", 0), kData);
  EXPECT_EQ(mmioStringToFOURCC("wave", MMIO_TOUPPER), kWave);
  EXPECT_EQ(mmioStringToFOURCC("datalonger", 0), kData);
  EXPECT_EQ(mmioStringToFOURCC("", 0), mmioFOURCC(' ', ' ', ' ', ' '));
}

}  // namespace
