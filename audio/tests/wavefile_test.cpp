// Wave file writer and reader: the chunk layout against fixtures, answer codes over a table of files, hostile files, sox.
#include "audio/tests/audiotest.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

using namespace audiotest;
using telva::TestDesktop;

namespace {

// Joined at compile time: TELVA_TEST_DATA is the folder, so fixtures are read by full path, while
// files a test makes go into the suite folder.
std::string Fixture(const std::string& name) { return TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name); }
std::string FixturePath(const std::string& name) { return std::string(TELVA_TEST_DATA) + "/" + name; }

// A header over bytes of the test's own.
struct Buffer {
  // The header points into the string of the same object, so a Buffer has to stay where it was
  // built: in a copy, lpData would still point at the source's bytes. dwBytesRecorded gets the
  // full size because that is the count the writer stores.
  explicit Buffer(std::string bytes) : data(std::move(bytes)) {
    header.lpData = data.data();
    header.dwBufferLength = static_cast<DWORD>(data.size());
    header.dwBytesRecorded = static_cast<DWORD>(data.size());
  }
  std::string data;
  WAVEHDR header;
};

// 8 bits, 8000 Hz, one channel: a frame is a single byte, so odd lengths such as 5 are still whole
// frames.
const PCMWAVEFORMAT k8k8 = Pcm(8, 8000, 1);

class WaveFileTest : public ::testing::Test {
 protected:
  // Files are opened by bare name in most tests; this gives the path under which the same file is
  // found on the disk.
  std::string Suite(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  // A writer as the wave input drives it: open, header, buffers, sizes, close.
  std::string Record(const std::string& name, const PCMWAVEFORMAT& format, const std::vector<std::string>& buffers) {
    TC_WaveSave save;
    // EXPECT, not ASSERT, because gtest's fatal checks need a function that returns void and this
    // one returns the file's bytes.
    EXPECT_EQ(save.OpenFile(name), 0);
    PCMWAVEFORMAT f = format;
    EXPECT_EQ(save.PreProcessFile(&f), 0);
    for (const std::string& b : buffers) {
      Buffer buf(b);
      EXPECT_EQ(save.ProcessOneBuffer(&buf.header), 0);
    }
    EXPECT_EQ(save.PostProcessFile(), 0);
    EXPECT_EQ(save.CloseFile(), 0);
    return TestDesktop::ReadFile(Suite(name));
  }
  TestDesktop desk;
};

TEST_F(WaveFileTest, WriterLaysOutTheChunksAsTheFixtures) {
  EXPECT_EQ(Record("odd.wav", k8k8, {"\x01\x02\x03", "\x04\x05"}), Fixture("recording-odd-5-bytes.wav"));
  EXPECT_EQ(Record("two.wav", k8k8, {"abcd", "efgh"}), Fixture("recording-two-buffers.wav"));
  // An odd length: the pad byte is counted by the RIFF size, not by the data size.
  std::string odd = Fixture("recording-odd-5-bytes.wav");
  // 42 is the form type (4), the format chunk (8 + 16), the data header (8), the data (5) and the
  // pad byte (1). The data size sits at offset 40: 12 bytes of RIFF header, 24 of format chunk,
  // then the 4-byte id "data".
  EXPECT_EQ(GetU32(odd, 4), 5u + 37u);
  EXPECT_EQ(GetU32(odd, 40), 5u);
}

TEST_F(WaveFileTest, AnUnfinishedRecordingKeepsThePlaceholders) {
  TC_WaveSave save;
  ASSERT_EQ(save.OpenFile("open.wav"), 0);
  PCMWAVEFORMAT f = k8k8;
  ASSERT_EQ(save.PreProcessFile(&f), 0);
  // 1500 bytes are more than the 1234 that the placeholder claims, so the fixture's size fields do
  // not match its real length; the RIFF size stays at 4 + 24 + 8 + 1234 = 1270.
  Buffer samples(Ramp(1500));
  ASSERT_EQ(save.ProcessOneBuffer(&samples.header), 0);
  // The recording is cut off here: no sizes are written.
  ASSERT_EQ(save.CloseFile(), 0);
  EXPECT_EQ(TestDesktop::ReadFile(Suite("open.wav")), Fixture("recording-unfinished.wav"));
}

TEST_F(WaveFileTest, ARecordingThatGotNoBufferLeavesNoFile) {
  // Both rounds end with the writer's written flag at 0: in the first no buffer is offered, in the
  // second the pause returns before the flag is set.
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "no buffers");
    TC_WaveSave save;
    ASSERT_EQ(save.OpenFile("empty.wav"), 0);
    save.Pause(paused ? 1 : 0);
    PCMWAVEFORMAT f = k8k8;
    save.PreProcessFile(&f);
    if (paused) {
      Buffer skipped("skipped");
      EXPECT_EQ(save.ProcessOneBuffer(&skipped.header), 0);
    }
    EXPECT_EQ(save.PostProcessFile(), 0);
    // The file is there until the close, since the header was written to it; the delete is the
    // last step of CloseFile.
    EXPECT_TRUE(TestDesktop::FileExists(Suite("empty.wav")));
    EXPECT_EQ(save.CloseFile(), 0);
    EXPECT_FALSE(TestDesktop::FileExists(Suite("empty.wav")));
    EXPECT_FALSE(save.IsOpen());
    // The first close cleared the handle, so a second one answers 1 and does not run the delete
    // again.
    EXPECT_EQ(save.CloseFile(), 1);
  }
}

TEST_F(WaveFileTest, WriterReplacesWaveFilesButNoFileOfAnotherKind) {
  // One file for each answer of the writer's check before it replaces something: foreign content
  // is refused, a RIFF WAVE head and a length of zero are accepted.
  TestDesktop::WriteFile(Suite("notes.txt"), "a phone number I must keep");
  TestDesktop::WriteFile(Suite("old.wav"), Fixture("recording-two-buffers.wav"));
  TestDesktop::WriteFile(Suite("zero.wav"), "");
  TC_WaveSave save;
  EXPECT_EQ(save.OpenFile("notes.txt"), 1);
  EXPECT_FALSE(save.IsOpen());
  EXPECT_EQ(TestDesktop::ReadFile(Suite("notes.txt")), "a phone number I must keep");
  EXPECT_EQ(save.CloseFile(), 1);  // nothing open: the file stays
  EXPECT_TRUE(TestDesktop::FileExists(Suite("notes.txt")));
  EXPECT_EQ(Record("old.wav", k8k8, {"\x01\x02\x03\x04\x05"}), Fixture("recording-odd-5-bytes.wav"));
  EXPECT_EQ(Record("zero.wav", k8k8, {"abcdefgh"}), Fixture("recording-two-buffers.wav"));
  // The folder does not exist, so there is nothing to protect, but the create fails and gives the
  // same answer 1.
  EXPECT_EQ(save.OpenFile("C:\\NO\\SUCH\\FOLDER\\x.wav"), 1);
}

// Files may not grow beyond a size while this lives (a full disk).
class FileSizeLimit {
 public:
  // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, and that is what the writer has to handle.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, SIG_IGN);
    // Starting from the previous limits keeps the hard limit as it was; a process may raise its
    // soft limit back up to that without privileges, so the destructor can restore it.
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }

 private:
  rlimit previous_;
};

TEST_F(WaveFileTest, AWriteThatFailsStopsTheRecordingWithAWellFormedFile) {
  TC_WaveSave save;
  ASSERT_EQ(save.OpenFile("full.wav"), 0);
  PCMWAVEFORMAT f = k8k8;
  std::string first = Ramp(300);
  {
    // The header takes 12 + 24 + 8 = 44 bytes, which leaves room for 100 sample bytes. Of the 300
    // in the first buffer 100 are stored, and the second buffer is refused without a write.
    FileSizeLimit limit(44 + 100);
    ASSERT_EQ(save.PreProcessFile(&f), 0);
    Buffer a(first), b(Ramp(50, 9));
    EXPECT_EQ(save.ProcessOneBuffer(&a.header), 2);  // short: the disk is full
    EXPECT_EQ(save.ProcessOneBuffer(&b.header), 1);  // nothing more goes in
    EXPECT_TRUE(save.WriteFailed());
    // Closing the chunks still works at the limit: the sizes are written over the placeholders
    // inside the first 44 bytes, and 100 is even, so no pad byte has to be appended.
    EXPECT_EQ(save.PostProcessFile(), 0);
    EXPECT_EQ(save.CloseFile(), 0);
  }
  EXPECT_EQ(TestDesktop::ReadFile(Suite("full.wav")), Wave(k8k8, first.substr(0, 100)));

  TC_WaveSave header;
  ASSERT_EQ(header.OpenFile("noroom.wav"), 0);
  {
    // 20 bytes end inside the format chunk. The header fails, and the buffer that follows must be
    // refused, or samples would land in a file without a data chunk.
    FileSizeLimit limit(20);
    EXPECT_EQ(header.PreProcessFile(&f), 1);
    Buffer a(first);
    EXPECT_EQ(header.ProcessOneBuffer(&a.header), 1);
  }
  header.CloseFile();
}

TEST_F(WaveFileTest, ReaderAnswersACodeForEveryKindOfFile) {
  struct Case {
    const char* file;
    int openCode;     // OpenFile
    int processCode;  // PreProcessFile on the opened file
  };
  // A process code of -1 leaves out the second half of the loop, because a missing file cannot be
  // opened for parsing.
  const Case cases[] = {
      {"missing.wav", 255, -1},
      {"text-file.wav", 254, 1},
      {"riff-avi-form.wav", 254, 1},
      {"no-fmt-chunk.wav", 254, 2},
      {"fmt-14-bytes.wav", 254, 3},
      {"cut-in-fmt.wav", 254, 3},
      {"no-data-chunk.wav", 254, 4},
      {"list-before-data.wav", 0, 0},
      {"fmt-40-bytes.wav", 0, 0},
      {"cut-in-data.wav", 0, 0},
      {"data-then-list.wav", 0, 0},
      {"recording-unfinished.wav", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TC_WaveLoad load;
    EXPECT_EQ(load.OpenFile(FixturePath(c.file)), c.openCode);
    EXPECT_EQ(load.IsOpen() != 0, c.openCode == 0);
    load.CloseFile();
    if (c.processCode < 0) continue;
    // The plain Open of the base class does no check of the content. OpenFile folds the parser's
    // codes 1 to 4 into 254, so this is the way to see which one it was.
    ASSERT_EQ(load.Open(FixturePath(c.file), MMIO_READ), 0);
    PCMWAVEFORMAT f;
    EXPECT_EQ(load.PreProcessFile(&f), c.processCode);
    if (c.processCode == 0) {
      EXPECT_EQ(Fmt(f), Fmt(k8k8));
    }
    EXPECT_EQ(load.CloseFile(), 0);
  }
}

TEST_F(WaveFileTest, AFormatChunkTooLongToStepOutOfIsRefused) {
  // The "fmt " chunk claims 4 GB; its body holds the format, then what looks like a "data" chunk.
  std::string fmtAndData = std::string("fmt ") + std::string("\xF0\xFF\xFF\xFF", 4) + wavebytes::Fmt(k8k8) +
                           wavebytes::Chunk("data", Ramp(100));
  // The size bytes F0 FF FF FF are little-endian for 4294967280, far past the end of this small
  // file.
  TestDesktop::WriteFile(Suite("long-fmt.wav"), wavebytes::Riff("WAVE", fmtAndData));
  TC_WaveLoad load;
  EXPECT_EQ(load.OpenFile("long-fmt.wav"), 254);
  EXPECT_FALSE(load.IsOpen());
  ASSERT_EQ(load.Open("long-fmt.wav", MMIO_READ), 0);
  PCMWAVEFORMAT f;
  // 4 and not 3: the sixteen format bytes are read well enough, and the failure comes from leaving
  // the chunk. A 0 here would mean that the "data" inside the format chunk was taken for the real
  // one.
  EXPECT_EQ(load.PreProcessFile(&f), 4);
  load.CloseFile();
}

// Every byte the reader hands out, buffer by buffer of n bytes, and the last answer.
std::string ReadAll(TC_WaveLoad& load, std::size_t n, std::vector<int>* codes) {
  std::string all;
  // The guard ends the loop for a reader that never reports an end; the last code is then below 2,
  // which the callers' checks on the codes catch.
  for (int guard = 0; guard < 10000; ++guard) {
    std::string block(n, '\0');
    WAVEHDR h;
    h.lpData = block.data();
    h.dwBufferLength = static_cast<DWORD>(n);
    int rc = load.ProcessOneBuffer(&h);
    codes->push_back(rc);
    // 2 is the end and 3 a read error; neither brings bytes, so the block is not appended.
    if (rc >= 2) break;
    EXPECT_LE(h.dwBytesRecorded, n);
    all.append(block.data(), h.dwBytesRecorded);
  }
  return all;
}

TEST_F(WaveFileTest, ReaderPlaysFromTheDataToTheEndOfTheFile) {
  struct Case {
    const char* file;
    std::string played;
  };
  std::string list = Fixture("list-before-data.wav");
  // The unfinished recording plays 1500 bytes although its data size says 1234: the reader goes by
  // the end of the file, not by the chunk size.
  const Case cases[] = {
      {"list-before-data.wav", Ramp(300)},
      {"fmt-40-bytes.wav", Ramp(200)},
      {"cut-in-data.wav", Ramp(300)},
      // Chunks after the data are played as sound.
      {"data-then-list.wav", Ramp(100) + Chunk("LIST", "INFO" + Chunk("ICMT", "note"))},
      {"recording-unfinished.wav", Ramp(1500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TC_WaveLoad load;
    ASSERT_EQ(load.OpenFile(FixturePath(c.file)), 0);
    PCMWAVEFORMAT f;
    // The format is parsed a second time here, as the device does it; this works because OpenFile
    // went back to the start of the file.
    ASSERT_EQ(load.PreProcessFile(&f), 0);
    std::vector<int> codes;
    EXPECT_EQ(ReadAll(load, 128, &codes), c.played);
    // Full blocks give 0, a remainder gives 1, and the read after it gives 2. 300 bytes in blocks
    // of 128 are two full ones and 44 left over: 0, 0, 1, 2. An exact multiple would have no 1.
    std::vector<int> expected(c.played.size() / 128, 0);
    if (c.played.size() % 128) expected.push_back(1);
    expected.push_back(2);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(load.CloseFile(), 0);
  }
}

TEST_F(WaveFileTest, APausedReaderDeliversFullBuffersOfSilence) {
  TestDesktop::WriteFile(Suite("sixteen.wav"), Wave(Pcm(16, 8000, 1), Ramp(400)));
  struct Case {
    std::string file;
    char silence;
  };
  // The silence depends on the sample width that PreProcessFile found, so each width needs a file:
  // 0x7F for 8 bits, zero for 16.
  const Case cases[] = {{FixturePath("list-before-data.wav"), '\x7F'}, {"sixteen.wav", '\0'}};
  for (const Case& c : cases) {
    TC_WaveLoad load;
    ASSERT_EQ(load.OpenFile(c.file), 0);
    PCMWAVEFORMAT f;
    ASSERT_EQ(load.PreProcessFile(&f), 0);
    load.Pause(1);
    // Filled with another byte, so that a part of the block left untouched by the silence would
    // show.
    std::string block(64, 'x');
    WAVEHDR h;
    h.lpData = block.data();
    h.dwBufferLength = 64;
    EXPECT_EQ(load.ProcessOneBuffer(&h), 0);
    EXPECT_EQ(h.dwBytesRecorded, 64u);
    EXPECT_EQ(block, std::string(64, c.silence));
    load.Pause(0);
    // The first 64 data bytes come now: the paused call did not move the file position, so no
    // sound is lost to a pause.
    EXPECT_EQ(load.ProcessOneBuffer(&h), 0);
    EXPECT_EQ(block, Ramp(64));
  }
}

TEST_F(WaveFileTest, CorruptAndCutFilesGiveAnAnswerCodeNeverACrash) {
  std::string good = Fixture("list-before-data.wav");
  std::vector<std::string> files;
  for (std::size_t n = 0; n < good.size(); ++n) files.push_back(good.substr(0, n));  // every cut
  // The first 64 bytes hold the chunk ids and sizes; four values at 64 places make 256 files, each
  // with one byte replaced.
  for (std::size_t at = 0; at < 64; ++at)
    for (char v : {'\0', '\x01', '\x80', '\xFF'}) {
      std::string s = good;
      s[at] = v;
      files.push_back(s);
    }
  // A fixed seed gives the same files in each run, so a failure can be repeated.
  std::mt19937 random(1901);
  for (int i = 0; i < 100; ++i) {
    std::string s = "RIFF";
    for (int k = 0; k < 4 + 200; ++k) s += static_cast<char>(random());
    s.replace(8, 4, "WAVE");
    // Every second file also gets a format chunk id at offset 12, which takes the parser past the
    // chunk search and on to a random chunk size.
    if (i % 2) s.replace(12, 4, "fmt ");
    files.push_back(s);
  }
  for (const std::string& content : files) {
    TestDesktop::WriteFile(Suite("hostile.wav"), content);
    TC_WaveLoad load;
    int rc = load.OpenFile("hostile.wav");
    // 255 would mean that the file just written could not be opened, and 253 that the seek failed;
    // damaged content must give neither.
    ASSERT_TRUE(rc == 0 || rc == 254) << rc;
    if (rc != 0) continue;
    PCMWAVEFORMAT f;
    ASSERT_EQ(load.PreProcessFile(&f), 0);
    std::vector<int> codes;
    std::string played = ReadAll(load, 100, &codes);
    EXPECT_LE(played.size(), content.size());
    // The reading has to end by a code of the reader, not by the guard in ReadAll.
    EXPECT_GE(codes.back(), 2);
    load.CloseFile();
  }
}

TEST_F(WaveFileTest, SoxReadsTheRecordingsBackAsTheSameAudio) {
  if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  struct Case {
    PCMWAVEFORMAT format;
    std::string samples;
    std::size_t frames;
  };
  const Case cases[] = {
      {Pcm(8, 11025, 1), Ramp(5001), 5001},  // an odd length: the pad byte is no sample
      {Pcm(16, 8000, 2), Ramp(8000), 2000},
      {Pcm(16, 44100, 1), Ramp(8820, 5), 4410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.wf.nSamplesPerSec);
    // A third is rounded down to whole frames so that no frame is split between buffers. For 8000
    // bytes with 4 per frame: 2666 becomes 2664, and the last buffer takes the remaining 2672.
    std::size_t third = c.samples.size() / 3 / c.format.wf.nBlockAlign * c.format.wf.nBlockAlign;
    Record("sox.wav", c.format,
           {c.samples.substr(0, third), c.samples.substr(third, third), c.samples.substr(2 * third)});
    std::string wav = Suite("sox.wav"), raw = Suite("sox.raw");
    // The raw output has no header, so the file can be compared with the samples byte for byte.
    ASSERT_EQ(std::system(("sox -V1 " + wav + " -t raw " + raw).c_str()), 0);
    EXPECT_EQ(TestDesktop::ReadFile(raw), c.samples);
    EXPECT_EQ(CommandOutput("soxi -r " + wav), std::to_string(c.format.wf.nSamplesPerSec));
    EXPECT_EQ(CommandOutput("soxi -c " + wav), std::to_string(c.format.wf.nChannels));
    EXPECT_EQ(CommandOutput("soxi -b " + wav), std::to_string(c.format.wBitsPerSample));
    // soxi counts samples per channel, so 8000 bytes of 16-bit stereo are 2000; a pad byte taken
    // for sound would make 5002 out of 5001.
    EXPECT_EQ(CommandOutput("soxi -s " + wav), std::to_string(c.frames));
  }
}

}  // namespace
