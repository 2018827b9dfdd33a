// Wave device base: ring sizes and the format record, failed allocations, the install rules, the debug switch and trace.
#include "audio/tests/audiotest.h"

#include "platform/kernel/globalmem.h"
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <set>

using namespace audiotest;
using telva::TestDesktop;

namespace {

class SonadepoTest : public ::testing::Test {
 protected:
  // The limit outlives a single test, so it is lifted here even when an ASSERT ended the test
  // early; 0 means no limit.
  void TearDown() override { telva::SetGlobalMemoryLimit(0); }
  int AssertBoxes() const {
    int n = 0;
    for (const auto& b : desk.Boxes()) {
      if (b.caption != "Assert") continue;
      EXPECT_EQ(b.style, static_cast<UINT>(MB_OK));
      EXPECT_EQ(b.text.rfind("Line:", 0), 0u) << b.text;
      EXPECT_NE(b.text.find(",Module..\\SONADEPO\\"), std::string::npos) << b.text;
      ++n;
    }
    return n;
  }
  TestDesktop desk;
};

TEST_F(SonadepoTest, TheRingHoldsAboutTwoSecondsOfBuffersOfTheFormat) {
  struct Case {
    int bits;
    long rate;
    int channels;
    long ms;
    UINT16 headers;
    LONG length;
    bool beep;
  };
  // The ring size is 2000 divided by the milliseconds of a buffer, and the length is the byte rate
  // times that time: 100 ms at 8000 bytes a second give 20 headers of 800 bytes. At 2500 ms the
  // division leaves 0 headers, though the length is still worked out as 20000. Zero and negative
  // times give 0 for both.
  const Case cases[] = {
      {8, 11025, 1, 1000, 2, 11025, false}, {8, 8000, 1, 250, 8, 2000, false},
      {8, 8000, 1, 100, 20, 800, false},    {16, 8000, 2, 1000, 2, 32000, false},
      {8, 8000, 1, 2000, 1, 16000, true},   {8, 8000, 1, 2500, 0, 20000, true},
      {8, 8000, 1, 0, 0, 0, true},          {8, 8000, 1, -5, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    desk.ClearObservations();
    TC_WaveIn in(nullptr, c.bits, c.rate, c.channels, c.ms, WAVE_FORMAT_PCM);
    EXPECT_EQ(in.GetMaxWaveHdrs(), c.headers);
    EXPECT_EQ(in.GetBufferLength(), c.length);
    EXPECT_EQ(desk.Beeps(), c.beep ? 1 : 0);
    EXPECT_EQ(desk.DebugLines().size(), c.beep ? 1u : 0u);
    if (c.beep) {
      EXPECT_EQ(desk.DebugLines()[0], "Sonadepo: MAX_WAVEHEADERS<2");
    }
    // A ring without headers still counts as having memory; the answer turns false for a failed or
    // refused allocation, not for a short ring.
    EXPECT_TRUE(in.HasMemory());
    std::set<char*> blocks;
    for (int i = 0; i < c.headers; ++i) {
      WAVEHDR* h = in.GetHeader(i);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->dwUser, static_cast<DWORD>(i));
      EXPECT_EQ(h->dwBufferLength, static_cast<DWORD>(c.length));
      EXPECT_EQ(h->dwBytesRecorded, 0u);
      EXPECT_EQ(h->dwFlags, 0u);
      EXPECT_EQ(h->lpNext, nullptr);
      blocks.insert(h->lpData);
    }
    EXPECT_EQ(blocks.size(), static_cast<std::size_t>(c.headers));
    // One past the end and minus one are both answered with null, so these indexes do not reach
    // outside the ring.
    EXPECT_EQ(in.GetHeader(c.headers), nullptr);
    EXPECT_EQ(in.GetHeader(-1), nullptr);
  }
  EXPECT_EQ(AssertBoxes(), 0);
}

TEST_F(SonadepoTest, TheFormatRecordComesFromTheConstructionValues) {
  TC_WaveOut out(nullptr, 8, 11025, 1, 1000, WAVE_FORMAT_PCM);
  EXPECT_EQ(Fmt(*out.GetFormat()), Fmt(Pcm(8, 11025, 1)));
  // The tag 7 is stored as given while the other fields are worked out as for PCM: 44100 samples
  // of 4 bytes make 176400 bytes a second, and 250 ms of that are 44100 bytes.
  TC_WaveIn in(nullptr, 16, 44100, 2, 250, 7);
  PCMWAVEFORMAT expected = Pcm(16, 44100, 2);
  expected.wf.wFormatTag = 7;
  EXPECT_EQ(Fmt(*in.GetFormat()), Fmt(expected));
  EXPECT_EQ(in.GetBufferLength(), 44100);
}

TEST_F(SonadepoTest, ABufferLongerThan65534BytesIsRefusedWithTheAssertionBox) {
  TC_WaveOut out(nullptr, 16, 44100, 2, 500, WAVE_FORMAT_PCM);  // 88200 bytes
  EXPECT_EQ(AssertBoxes(), 1);
  // Cuts off the text before the first comma, so the line number is not part of the comparison.
  EXPECT_EQ(desk.Boxes()[0].text.substr(desk.Boxes()[0].text.find(",")), ",Module..\\SONADEPO\\SONADEP2");
  EXPECT_FALSE(out.HasMemory());
  EXPECT_EQ(out.GetHeader(0), nullptr);
  EXPECT_EQ(out.Start(WAVE_MAPPER), 2);
  EXPECT_FALSE(out.IsBusy());
}

TEST_F(SonadepoTest, AFailedAllocationStopsTheConstructionAndTheDeviceRefusesToStart) {
  const std::size_t format = sizeof(PCMWAVEFORMAT), header = sizeof(WAVEHDR), data = 8000;
  struct Case {
    const char* fails;
    std::size_t room;
  };
  // The room is what still fits before the named allocation fails. The order is the format, then
  // header and data block for one slot after another, so two headers and one data block fit before
  // the second data block fails.
  const Case cases[] = {
      {"format block", 0},
      {"first header", format},
      {"first data block", format + header},
      {"second data block", format + 2 * header + data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fails);
    desk.ClearBoxes();
    std::size_t before = telva::GlobalMemoryInUse();
    // Room 0 gets one extra byte: with nothing in use yet the sum would be 0, which lifts the
    // limit instead of making the first allocation fail.
    telva::SetGlobalMemoryLimit(before + c.room + (c.room ? 0 : 1));
    {
      TC_WaveIn in(nullptr, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
      // The limit covers only the constructor. The destructor runs at the end of this inner block,
      // before the memory in use is compared.
      telva::SetGlobalMemoryLimit(0);
      EXPECT_EQ(AssertBoxes(), 1);
      EXPECT_FALSE(in.HasMemory());
      EXPECT_EQ(in.Start(WAVE_MAPPER), 2);
      EXPECT_EQ(in.GetHeader(1), nullptr);
    }
    EXPECT_EQ(telva::GlobalMemoryInUse(), before);  // whatever was had is given back
  }
}

TEST_F(SonadepoTest, PlugInsCanBeInstalledOnlyWhileTheDeviceIsNotBusy) {
  Log log;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    LoggedSave save(log);
    LoggedFilter filter(log);
    LoggedCallBack cb(log);
    LoggedSink sink(log);
    struct Provider : TC_BufferProvider {
      int Start() override { return 0; }
      int Done(WAVEHDR*) override { return 0; }
      int Closed() override { return 0; }
    } provider;
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    // A running device answers 1 and does not take the object; the log below shows that the
    // refused filter was not even told the recording format.
    EXPECT_EQ(in->InstallIOObject(&save), 1);
    EXPECT_EQ(in->InstallWaveCB(&cb), 1);
    EXPECT_EQ(in->InstallFilter(&filter), 1);
    EXPECT_EQ(in->InstallProvider(&provider), 1);
    EXPECT_EQ(in->InstallDataSink(&sink), 0);  // the one that is not refused
    EXPECT_TRUE(log == Log{"sink.SetFormat(8,8000,1,8000)"});
    in->Stop();
    PumpUntil([&] { return !in->IsBusy(); });
    PumpFor(10);
    EXPECT_EQ(in->InstallIOObject(&save), 0);
    EXPECT_EQ(in->InstallWaveCB(&cb), 0);
    EXPECT_EQ(in->InstallFilter(&filter), 0);
    EXPECT_EQ(in->InstallProvider(&provider), 0);
    // Null is a valid argument here and answers 0, not the 1 of a refusal.
    EXPECT_EQ(in->InstallIOObject(nullptr), 0);
    delete in;
  });
}

TEST_F(SonadepoTest, ChangeWaveIoFinishesTheOldFileAndTheNextBuffersGoToTheNewOne) {
  TestDesktop::WriteFile(desk.SuiteDir() + "/line.wav", Wave(Pcm(8, 8000, 1), Ramp(8000)));
  UseDriver("file", {{"Input", "line.wav"}});
  Log log;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 250, WAVE_FORMAT_PCM);  // 2000-byte buffers
    in->Create();
    TC_WaveSave first, second;
    ASSERT_EQ(first.OpenFile("first.wav"), 0);
    ASSERT_EQ(second.OpenFile("second.wav"), 0);
    LoggedSink sink(log);
    in->InstallDataSink(&sink);
    in->InstallIOObject(&first);
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    // Two buffers of 2000 bytes have been handled when the swap happens, so the first file must
    // end after 4000 samples and the second start right there, with nothing lost or doubled.
    PumpUntil([&] { return sink.received.size() >= 4000; });
    // Unlike InstallIOObject this works on a busy device. It returns the object it replaces,
    // already closed, and the caller still owns it.
    EXPECT_EQ(in->ChangeWaveIo(&second), &first);
    EXPECT_FALSE(first.IsOpen());
    PumpUntil([&] { return sink.received.size() >= 8000; });
    TC_WaveSave closed;  // not open: the assertion box, but it is swapped in all the same
    EXPECT_EQ(in->ChangeWaveIo(&closed), &second);
    EXPECT_EQ(in->ChangeWaveIo(nullptr), &closed);
    in->Stop();
    PumpUntil([&] { return !in->IsBusy(); });
    PumpFor(10);
    delete in;
  });
  EXPECT_EQ(TestDesktop::ReadFile(desk.SuiteDir() + "/first.wav"), Wave(Pcm(8, 8000, 1), Ramp(8000).substr(0, 4000)));
  EXPECT_EQ(TestDesktop::ReadFile(desk.SuiteDir() + "/second.wav"), Wave(Pcm(8, 8000, 1), Ramp(8000).substr(4000)));
  EXPECT_EQ(AssertBoxes(), 1);
}

TEST_F(SonadepoTest, InDebugModeTheDeviceShowsItsWindowAndTracesIntoItsBox) {
  DebugSwitch(true);
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    // IsWindowVisible also looks at the parents, so with a hidden owner a child window would
    // answer false however it was shown.
    owner.Show(SW_SHOW);
    auto* in = new TC_WaveIn(&owner, 8, 11025, 1, 1000, WAVE_FORMAT_PCM);
    auto* out = new TC_WaveOut(&owner, 16, 8000, 2, 500, WAVE_FORMAT_PCM);
    in->Create();
    out->Create();
    EXPECT_EQ(SonadepoDebug(), 1);
    EXPECT_TRUE(IsWindowVisible(in->HWindow));
    EXPECT_TRUE(GetWindowLong(in->HWindow, GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(in->Title.rfind("TC_WaveIn(..\\SONADEPO\\SONADEP2,", 0), 0u);
    EXPECT_EQ(out->Title.rfind("TC_WaveOut(..\\SONADEPO\\SONADEP2,", 0), 0u);
    std::vector<std::string> inLines = TraceOf(in->Title.c_str());
    ASSERT_GE(inLines.size(), 2u);
    EXPECT_EQ(inLines[0], "WaveIn Created");
    EXPECT_EQ(inLines[1], "8 Bits, 11025Hz, 1 Channel(s), Buf 1000ms");
    std::vector<std::string> outLines = TraceOf(out->Title.c_str());
    ASSERT_GE(outLines.size(), 2u);
    EXPECT_EQ(outLines[0], "WaveOut Created");
    EXPECT_EQ(outLines[1], "16 Bits, 8000Hz, 2 Channel(s), Buf 500ms");
    EXPECT_EQ(in->Start(WAVE_MAPPER), 0);
    // Start answers 1 for a device in use, unlike the 2 for one that cannot be opened.
    EXPECT_EQ(in->Start(WAVE_MAPPER), 1);
    EXPECT_TRUE(Contains(TraceOf(in->Title.c_str()), "Cant start wavein, already in use"));
    in->Stop();
    PumpUntil([&] { return !in->IsBusy(); });
    PumpFor(10);
    delete in;
    delete out;
  });
}

TEST_F(SonadepoTest, WithoutTheDebugSwitchTheWindowIsAnInvisibleChildAndNothingIsTraced) {
  // Lines left by an earlier test would spoil the check at the end, which expects the trace sink
  // to be empty.
  ZorbClearSink();
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 11025, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    EXPECT_EQ(SonadepoDebug(), 0);
    EXPECT_FALSE(IsWindowVisible(in->HWindow));
    EXPECT_EQ(GetParent(in->HWindow), owner.HWindow);
    // The window must belong to the instance of the Sonadepo module, not to the program that runs
    // the tests.
    EXPECT_EQ(GetWindowWord(in->HWindow, GWW_HINSTANCE), GetModuleHandle("Sonadepo"));
    EXPECT_EQ(in->Start(WAVE_MAPPER), 0);
    in->Stop();
    PumpUntil([&] { return !in->IsBusy(); });
    delete in;
  });
  EXPECT_TRUE(ZorbSinkLines().empty());
}

TEST_F(SonadepoTest, ProviderCallsWithoutADeviceShowTheAssertionBoxAndAnswerNothing) {
  struct Provider : TC_BufferProvider {
    int Start() override { return 0; }
    int Done(WAVEHDR*) override { return 0; }
    int Closed() override { return 0; }
  } provider;
  WAVEHDR h;
  // A provider gets its device by being installed, which has not happened here. The four calls
  // show one box each and fall back to a harmless answer: 1 for failure, 0 headers, a null header.
  EXPECT_EQ(provider.Close(), 1);
  EXPECT_EQ(provider.PutBuffer(&h), 1);
  EXPECT_EQ(provider.GetMaxWaveHdrs(), 0);
  EXPECT_EQ(provider.GetHeader(0), nullptr);
  ASSERT_EQ(AssertBoxes(), 4);
  for (const auto& b : desk.Boxes()) EXPECT_NE(b.text.find(",Module..\\SONADEPO\\RECFIL02"), std::string::npos);
}

TEST_F(SonadepoTest, FileObjectBasesAnswerAsTheirDefaults) {
  // Leaves Pause, PreProcessFile, PostProcessFile and Abort to the base. The counter in CloseFile
  // starts at 0, so a 1 from Abort shows that it went through CloseFile, and did so once.
  struct Plain : TC_WaveIOBase {
    int IsOpen() override { return 0; }
    int OpenFile(const std::string&) override { return 0; }
    int ProcessOneBuffer(WAVEHDR*) override { return 0; }
    int CloseFile() override { return ++closes; }
    int closes = 0;
  } plain;
  EXPECT_EQ(plain.Pause(1), 1);
  EXPECT_EQ(plain.Pause(0), 0);
  EXPECT_EQ(plain.PreProcessFile(nullptr), 0);
  EXPECT_EQ(plain.PostProcessFile(), 0);
  EXPECT_EQ(plain.Abort(), 1);  // the same as CloseFile
  EXPECT_EQ(plain.closes, 1);
  TC_WaveLoad load;
  EXPECT_EQ(load.IsOpen(), 0);
  // With no file open the loader answers 1 to closing, to opening a missing file and to Abort.
  EXPECT_EQ(load.CloseFile(), 1);
  EXPECT_EQ(load.Open("no-such-file.wav", MMIO_READ), 1);
  EXPECT_EQ(load.Abort(), 1);
}

}  // namespace
