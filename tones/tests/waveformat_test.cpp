// Wave format helpers: the default, section "WaveFormat" read and written, copy, compare, the driver's query, debug text.
#include "tones/waveformat.h"

#include "platform/kernel/profile.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using telva::TestDesktop;

namespace {

// Checks the wave format helpers against an ini file in the test desktop's Windows directory, the
// driver's format query and the captured debugger output. Make builds a record from six chosen
// values, and Text turns it into one string in the same order, so a failed comparison shows all
// the fields at once. Tests that expect a helper to fill a record start from values it would not
// write itself, which exposes any field it leaves alone.
PCMWAVEFORMAT Make(WORD tag, WORD channels, DWORD rate, DWORD bytes, WORD align, WORD bits) {
  PCMWAVEFORMAT f;
  f.wf.wFormatTag = tag;
  f.wf.nChannels = channels;
  f.wf.nSamplesPerSec = rate;
  f.wf.nAvgBytesPerSec = bytes;
  f.wf.nBlockAlign = align;
  f.wBitsPerSample = bits;
  return f;
}

std::string Text(const PCMWAVEFORMAT& f) {
  return std::to_string(f.wf.wFormatTag) + "," + std::to_string(f.wf.nChannels) + "," +
         std::to_string(f.wf.nSamplesPerSec) + "," + std::to_string(f.wf.nAvgBytesPerSec) + "," +
         std::to_string(f.wf.nBlockAlign) + "," + std::to_string(f.wBitsPerSample);
}

class WaveFormatTest : public ::testing::Test {
 protected:
  TestDesktop desk;
};

TEST_F(WaveFormatTest, TheDefaultIsElevenKilohertzEightBitMono) {
  // The nines differ from every default, so a field that was not set would show up in the text.
  // Passing null makes a new record, and the unique_ptr takes over its deletion.
  PCMWAVEFORMAT f = Make(9, 9, 9, 9, 9, 9);
  EXPECT_EQ(WaveFormatSetDefault(&f), &f);
  EXPECT_EQ(Text(f), "1,1,11025,11025,1,8");
  std::unique_ptr<PCMWAVEFORMAT> made(WaveFormatSetDefault(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Text(*made), "1,1,11025,11025,1,8");
}

TEST_F(WaveFormatTest, TheSectionIsReadKeyByKeyWithItsDefaults) {
  struct Case {
    const char* what;
    std::string ini;  // the contents of Fantel.Ini
    std::string read;
  };
  // Bad text ends differently by kind of field. A rate keeps its old value, while channels or bits
  // become 0 and do not fall back to the default. Number reading stops at the first other
  // character, so "8000 Hz" gives 8000. Section and key names match in any case.
  const Case cases[] = {
      {"no file", "", "1,1,11025,11025,1,8"},
      {"no section", "[Other]\nSamplesPerSec=8000\n", "1,1,11025,11025,1,8"},
      {"a section without keys", "[WaveFormat]\n", "1,1,11025,11025,1,8"},
      {"telephone 16-bit", "[WaveFormat]\nSamplesPerSec=8000\nAvgBytesPerSec=16000\nBlockAlign=2\nBitsPerSample=16\n",
       "1,1,8000,16000,2,16"},
      {"every key", "[waveformat]\nformattag=2\nchannels=2\nsamplespersec=44100\navgbytespersec=176400\n"
                    "blockalign=4\nbitspersample=16\n",
       "2,2,44100,176400,4,16"},
      // A rate that is no number leaves the field as it was (here 7).
      {"rates no numbers", "[WaveFormat]\nSamplesPerSec=fast\nAvgBytesPerSec=\n", "1,1,7,7,1,8"},
      {"a rate with more after it", "[WaveFormat]\nSamplesPerSec=8000 Hz\n", "1,1,8000,11025,1,8"},
      {"small fields no numbers", "[WaveFormat]\nChannels=mono\nBitsPerSample=eight\n", "1,0,11025,11025,1,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewriting the file on every turn keeps the keys of one case from reaching the next.
    TestDesktop::WriteFile(desk.WindowsDir() + "/Fantel.Ini", c.ini);
    // Sevens mark a field that was never written; only the two rates may keep them.
    PCMWAVEFORMAT f = Make(7, 7, 7, 7, 7, 7);
    EXPECT_EQ(WaveFormatReadIni(&f, "WaveFormat", "Fantel.Ini"), 0);
    EXPECT_EQ(Text(f), c.read);
  }
}

TEST_F(WaveFormatTest, AWrittenSectionReadsBackTheSame) {
  PCMWAVEFORMAT f = Make(1, 2, 8000, 32000, 4, 16);
  EXPECT_EQ(WaveFormatWriteIni(&f, "WaveFormat", "Fantel.Ini"), 0);
  std::string text = TestDesktop::ReadFile(desk.WindowsDir() + "/Fantel.Ini");
  EXPECT_NE(text.find("SamplesPerSec=8000"), std::string::npos);
  EXPECT_NE(text.find("AvgBytesPerSec=32000"), std::string::npos);
  PCMWAVEFORMAT back;
  WaveFormatReadIni(&back, "WaveFormat", "Fantel.Ini");
  EXPECT_EQ(Text(back), Text(f));
  // The int writer keeps the sign, unlike the rates, which are written as unsigned numbers.
  EXPECT_TRUE(WriteIniInt("Other", "Level", -5, "Fantel.Ini"));
  EXPECT_EQ(ProfileString("Other", "Level", "", "Fantel.Ini"), "-5");
}

TEST_F(WaveFormatTest, RecordsAreEqualOnlyWhenAllSixFieldsAre) {
  const PCMWAVEFORMAT base = Make(1, 1, 8000, 8000, 1, 8);
  struct Case {
    const char* what;
    PCMWAVEFORMAT other;
    int equal;
  };
  // Each unequal case changes a single field, so leaving any one field out of the comparison would
  // make a case fail.
  const Case cases[] = {
      {"the same", Make(1, 1, 8000, 8000, 1, 8), 1},     {"format tag", Make(2, 1, 8000, 8000, 1, 8), 0},
      {"channels", Make(1, 2, 8000, 8000, 1, 8), 0},     {"samples", Make(1, 1, 8001, 8000, 1, 8), 0},
      {"bytes", Make(1, 1, 8000, 16000, 1, 8), 0},       {"block align", Make(1, 1, 8000, 8000, 2, 8), 0},
      {"bits", Make(1, 1, 8000, 8000, 1, 16), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WaveFormatIsEqual(&base, &c.other), c.equal);
    // Starting from zeros means that the copy equals its source only if all six fields were
    // carried over.
    PCMWAVEFORMAT copy = Make(0, 0, 0, 0, 0, 0);
    WaveFormatCopy(&copy, &c.other);
    EXPECT_EQ(WaveFormatIsEqual(&copy, &c.other), 1);
  }
  EXPECT_EQ(WaveFormatIsEqual(&base, nullptr), 0);
}

// The numbers have to agree with each other: 44100 samples of 4 bytes make 176400, which is
// accepted, while 8000 samples of 1 byte with a claimed 16000 are refused for a PCM format.
TEST_F(WaveFormatTest, TheDriverIsAskedWithoutOpeningAnything) {
  PCMWAVEFORMAT phone = Make(1, 1, 8000, 8000, 1, 8);
  EXPECT_EQ(WaveFormatIsSupported(&phone, WAVE_MAPPER, 1), 1);
  PCMWAVEFORMAT cd = Make(1, 2, 44100, 176400, 4, 16);
  EXPECT_EQ(WaveFormatIsSupported(&cd, 0, 0), 1);
  PCMWAVEFORMAT adpcm = Make(2, 1, 8000, 4000, 256, 4);
  EXPECT_EQ(WaveFormatIsSupported(&adpcm, 0, 0), 0);
  PCMWAVEFORMAT wrongBytes = Make(1, 1, 8000, 16000, 1, 8);
  EXPECT_EQ(WaveFormatIsSupported(&wrongBytes, 0, 1), 0);
  EXPECT_EQ(WaveFormatIsSupported(&cd, 5, 0), 0);  // no such device
}

// The buffer holds 252 bytes with the terminator, so 300 characters are cut to 251. After 250
// letters a two-byte umlaut would need 252, so it is dropped whole and the answer is 250. Each
// call adds one debugger line.
TEST_F(WaveFormatTest, DebugTextIsCutToItsBufferAtACharacter) {
  EXPECT_EQ(DebugPrintf("WaveFormat: %i Bits, %lu Hz", 8, 11025ul), 28);
  std::string longText(300, 'x');
  EXPECT_EQ(DebugPrintf("%s", longText.c_str()), 251);
  std::string umlauts = std::string(250, 'a') + "\xC3\xA4\xC3\xA4";  // the first a-umlaut would straddle the end
  EXPECT_EQ(DebugPrintf("%s", umlauts.c_str()), 250);
  ASSERT_EQ(desk.DebugLines().size(), 3u);
  EXPECT_EQ(desk.DebugLines()[0], "WaveFormat: 8 Bits, 11025 Hz");
  EXPECT_EQ(desk.DebugLines()[1], std::string(251, 'x'));
  EXPECT_EQ(desk.DebugLines()[2], std::string(250, 'a'));
}

}  // namespace
