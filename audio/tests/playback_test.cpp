// Wave output device: playback of files and providers, the end of the data, stop, the two safety timers, destruction.
#include "audio/tests/audiotest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace audiotest;
using telva::TestDesktop;

namespace {

// One byte per sample and 8000 samples a second make 8 bytes a millisecond; the expected times in
// the tests with this format follow from that.
const PCMWAVEFORMAT k8k8 = Pcm(8, 8000, 1);

// A wave output that logs every header the driver hands back, before it is refilled.
class LoggedOut : public TC_WaveOut {
 public:
  LoggedOut(Log& log, TWindow* parent, long bufferMs)
      : TC_WaveOut(parent, 8, 8000, 1, bufferMs, WAVE_FORMAT_PCM), log_(log) {}
  LRESULT WomDone(WPARAM wParam, LPARAM lParam) override {
    auto* h = reinterpret_cast<WAVEHDR*>(lParam);
    log_.push_back("done(" + std::to_string(h->dwUser) + "," + std::to_string(h->dwBufferLength) + ")");
    // Copied before the base method runs, because that may refill the same header at once.
    // dwBufferLength is the length that was queued, so a shortened last header adds only its real
    // data.
    played.append(h->lpData, h->dwBufferLength);
    // The virtual clock makes these times exact, so tests compare them for equality rather than
    // within a tolerance.
    at.push_back(telva::NowMs());
    return TC_WaveOut::WomDone(wParam, lParam);
  }
  HWAVEOUT Handle() const { return hWaveOut; }
  std::string played;
  std::vector<std::uint64_t> at;

 private:
  Log& log_;
};

class PlaybackTest : public ::testing::Test {
 protected:
  std::string Suite(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  int AssertBoxes() const {
    // Each comparison adds 0 or 1, so only boxes with the caption of SonadepoAssert are counted.
    int n = 0;
    for (const auto& b : desk.Boxes()) n += b.caption == "Assert";
    return n;
  }
  // Plays a file to its end (or until stopAfterMs, then Stop) with logged plug-ins.
  struct Played {
    Log log;
    std::string bytes;
    std::vector<std::uint64_t> at;  // ms after the start
    std::uint64_t closedAt = 0;
    std::vector<std::string> trace;
  };
  Played Play(const std::string& file, long bufferMs, std::uint64_t stopAfterMs = 0) {
    Played p;
    desk.RunInTask([&] {
      Owner owner;
      owner.Create();
      // Deleted by hand at the end of the task, while owner, load and cb are still alive: the
      // device holds bare pointers to its plug-ins.
      auto* out = new LoggedOut(p.log, &owner, bufferMs);
      out->Create();
      LoggedLoad load(p.log);
      LoggedCallBack cb(p.log);
      EXPECT_EQ(load.OpenFile(file), 0);
      out->InstallIOObject(&load);
      out->InstallWaveCB(&cb);
      p.log.push_back("-- Start");
      std::uint64_t start = telva::NowMs();
      EXPECT_EQ(out->Start(WAVE_MAPPER), 0);
      if (stopAfterMs) {
        PumpFor(stopAfterMs);
        p.log.push_back("-- Stop");
        EXPECT_EQ(out->Stop(), 0);
      }
      // Works for both ways of ending, since the closed notice comes after the data has run out as
      // well as after a Stop.
      PumpUntil([&] { return cb.closed > 0; });
      p.closedAt = telva::NowMs() - start;
      // Times, bytes and the trace title are members of the device, so they are all copied into p
      // before it is deleted.
      for (std::uint64_t t : out->at) p.at.push_back(t - start);
      p.bytes = out->played;
      p.trace = TraceOf(out->Title.c_str());
      delete out;
    });
    return p;
  }
  TestDesktop desk;
};

TEST_F(PlaybackTest, ARecordingPlaysBackBufferByBufferWithEveryObjectCalledAtItsMoment) {
  // First the recording, from the file driver.
  std::string input = Ramp(20000);
  TestDesktop::WriteFile(Suite("line.wav"), Wave(k8k8, input));
  UseDriver("file", {{"Input", "line.wav"}});
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    TC_WaveSave save;
    Log ignored;
    LoggedSink sink(ignored);
    LoggedCallBack cb(ignored);
    ASSERT_EQ(save.OpenFile("rec.wav"), 0);
    in->InstallIOObject(&save);
    in->InstallDataSink(&sink);
    in->InstallWaveCB(&cb);
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    // The sink serves as the progress meter: stopping before it has all 20000 bytes would cut the
    // recording short and spoil the comparison with the playback.
    PumpUntil([&] { return sink.received.size() >= input.size(); });
    in->Stop();
    PumpUntil([&] { return cb.closed > 0; });
    delete in;
  });
  // Then its playback, on the null driver.
  UseDriver("null");
  Played p = Play("rec.wav", 1000);
  EXPECT_EQ(p.bytes, input);
  // 20000 bytes in buffers of 8000 make 8000, 8000 and 4000, which end after 1000, 2000 and 2500
  // ms.
  EXPECT_EQ(p.at, (std::vector<std::uint64_t>{1000, 2000, 2500}));
  EXPECT_EQ(p.closedAt, 2500u);
  // With 1000 ms buffers the ring has two headers. Header 0 takes the last 4000 bytes on its
  // refill (answer 1); header 1 then finds nothing left (answer 2) and is not queued again, so
  // only header 0 is still to come back.
  Log expected = {
      "-- Start",
      "file.IsOpen", "file.PreProcessFile",
      // The driver has opened: every header is filled, then the playback starts.
      "file.IsOpen", "file.ProcessOneBuffer(0)=0", "file.ProcessOneBuffer(1)=0", "cb.WomStarted",
      // Each returned header is filled again while there is data.
      "done(0,8000)", "file.ProcessOneBuffer(0)=1",
      "done(1,8000)", "file.ProcessOneBuffer(1)=2",
      "done(0,4000)",
      // The driver has closed.
      "file.PostProcessFile", "file.CloseFile", "cb.WomClosed(null)",
  };
  EXPECT_EQ(p.log, expected);
  EXPECT_EQ(AssertBoxes(), 0);
}

TEST_F(PlaybackTest, AFileOfExactlyTwoBuffersDrainsAndCloses) {
  // The trace is part of what is checked here, and without the switch the device opens no trace
  // box.
  DebugSwitch(true);
  UseDriver("null");
  TestDesktop::WriteFile(Suite("two.wav"), Wave(k8k8, Ramp(16000)));
  Played p = Play("two.wav", 1000);
  EXPECT_EQ(p.bytes, Ramp(16000));
  // The file fills both headers exactly, so the reader learns that the data has ended only when
  // header 0 comes back for more. The comparison starts at that point and skips the lines of the
  // start.
  auto first = std::find(p.trace.begin(), p.trace.end(), "WomDone, !MoreWaveIO: now 1 BuffersInDriverQ");
  ASSERT_NE(first, p.trace.end());
  // The order is the point: both headers are unprepared before waveOutClose, each timer is killed
  // once the step it guards has happened, and the file is closed only after WomClose.
  EXPECT_EQ(std::vector<std::string>(first, p.trace.end()),
            (std::vector<std::string>{
                "WomDone, !MoreWaveIO: now 1 BuffersInDriverQ", "WomDone: SetTimer",
                "WomDone, !MoreWaveIO: now 0 BuffersInDriverQ", "WomDone: SetTimer runs", "UnPrepareHeader ok",
                "UnPrepareHeader ok", "waveOutClose! (returns 0)", "KillTimer(TID_WAVEOUTCLOSE)",
                "WaveOutClose ok, WomClose should follow", "WomClose", "KillTimer(TID_WOMCLOSE)",
                "WomClose: PostProcess & Closing File", "Cleanup ok"}));
  EXPECT_EQ(p.closedAt, 2000u);
}

TEST_F(PlaybackTest, AFileShorterThanOneBufferPlaysItsPartAndCloses) {
  UseDriver("null");
  TestDesktop::WriteFile(Suite("short.wav"), Wave(k8k8, Ramp(3000)));
  Played p = Play("short.wav", 1000);
  EXPECT_EQ(p.bytes, Ramp(3000));
  // Header 0 takes all 3000 bytes (answer 1) and header 1 gets none (answer 2), so only one header
  // is queued and one comes back.
  EXPECT_EQ(p.log, (Log{"-- Start", "file.IsOpen", "file.PreProcessFile", "file.IsOpen", "file.ProcessOneBuffer(0)=1",
                        "file.ProcessOneBuffer(1)=2", "cb.WomStarted", "done(0,3000)", "file.PostProcessFile",
                        "file.CloseFile", "cb.WomClosed(null)"}));
  // 3000 bytes at 8 bytes a millisecond last 375 ms; the device does not wait for the length of a
  // full buffer.
  EXPECT_EQ(p.closedAt, 375u);
}

TEST_F(PlaybackTest, AnEmptyDataChunkQueuesNothingAndOnlyStopsDrainTimerClosesTheDevice) {
  UseDriver("null");
  TestDesktop::WriteFile(Suite("empty.wav"), Wave(k8k8, ""));
  // No header is queued, so none can come back to start the closing; the playback would stay open
  // without the Stop after 5000 ms.
  Played p = Play("empty.wav", 1000, 5000);
  EXPECT_EQ(AssertBoxes(), 1);
  EXPECT_TRUE(p.bytes.empty());
  // The first term is the wait before Stop, the second the drain timer that Stop sets.
  EXPECT_EQ(p.closedAt, 5000u + 2500u);
  EXPECT_EQ(p.log.back(), "cb.WomClosed(null)");
}

TEST_F(PlaybackTest, StopTakesTheHeadersBackAndWhatWasHeardIsWhatWasPlayed) {
  DebugSwitch(true);
  UseDriver("file", {{"Output", "heard.wav"}});
  TestDesktop::WriteFile(Suite("long.wav"), Wave(k8k8, Ramp(40000)));
  Played p = Play("long.wav", 1000, 1500);
  // The headers come back within Stop's own moment, so the drain timer does not have to run out.
  EXPECT_EQ(p.closedAt, 1500u);
  // 1500 ms at 8 bytes a millisecond are 12000 bytes: the first buffer whole and half of the
  // second, which the stop cuts off.
  EXPECT_EQ(Samples(TestDesktop::ReadFile(Suite("heard.wav"))), Ramp(40000).substr(0, 12000));
  auto stop = std::find(p.trace.begin(), p.trace.end(), "Stop !");
  ASSERT_NE(stop, p.trace.end());
  // Both headers of the ring were with the driver, so the count falls to 1 and then to 0 before
  // the first header is unprepared.
  EXPECT_EQ(std::vector<std::string>(stop, stop + 5),
            (std::vector<std::string>{"Stop !", "TC_WaveOut::Stop: SetTimer", "WomDone, Stopping: Now 1 Buffers in Q",
                                      "WomDone, Stopping: Now 0 Buffers in Q", "UnPrepareHeader ok"}));
}

TEST_F(PlaybackTest, ASecondStartWhileBusyIsRefused) {
  DebugSwitch(true);
  UseDriver("null");
  TestDesktop::WriteFile(Suite("a.wav"), Wave(k8k8, Ramp(4000)));
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* out = new TC_WaveOut(&owner, 8, 8000, 1, 250, WAVE_FORMAT_PCM);
    out->Create();
    TC_WaveLoad load;
    ASSERT_EQ(load.OpenFile("a.wav"), 0);
    out->InstallIOObject(&load);
    // Stopping an idle device is accepted and answers 0.
    EXPECT_EQ(out->Stop(), 0);  // not busy
    ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
    // The refusal must leave the running playback alone, which the wait below confirms by seeing
    // it end.
    EXPECT_EQ(out->Start(WAVE_MAPPER), 1);
    EXPECT_TRUE(Contains(TraceOf(out->Title.c_str()), "Cant start waveout, already in use"));
    // No callback object is installed in this test, so the end is seen through IsBusy instead of a
    // closed count.
    PumpUntil([&] { return !out->IsBusy(); });
    // Gives messages still under way a chance to be served before the device is deleted.
    PumpFor(10);
    delete out;
  });
}

// A provider that writes the headers itself, each with its number in every byte.
class TestProvider : public TC_BufferProvider {
 public:
  // The refills are counted over all headers together, not for each one.
  TestProvider(Log& log, int refills) : log_(log), refills_(refills) {}
  int GetWaveFormat(PCMWAVEFORMAT* format) override {
    log_.push_back("provider.GetWaveFormat");
    *format = Pcm(16, 8000, 1);
    return 0;
  }
  int PriorStart(TC_WaveOut* device) override {
    log_.push_back("provider.PriorStart");
    // The base stores the device and then calls Start, which is why Start can already ask for
    // headers and queue them.
    return TC_BufferProvider::PriorStart(device);
  }
  int Start() override {
    log_.push_back("provider.Start");
    // Every header is queued up front; from then on Done decides which of them go out again.
    for (int i = 0; i < GetMaxWaveHdrs(); ++i) Fill(GetHeader(i));
    return 0;
  }
  int Done(WAVEHDR* h) override {
    log_.push_back("provider.Done(" + std::to_string(h->dwUser) + ")");
    // With refills_ at 2 the first two returned headers are filled again; later ones are only
    // logged, and the queue runs dry.
    if (refills_-- > 0) Fill(h);
    return 0;
  }
  int Closed() override {
    log_.push_back("provider.Closed");
    return 0;
  }

 private:
  void Fill(WAVEHDR* h) {
    // dwUser is the ring index set by the device, so the sound of each header can be told apart.
    std::fill(h->lpData, h->lpData + h->dwBufferLength, static_cast<char>(h->dwUser));
    h->dwBytesRecorded = h->dwBufferLength;
    PutBuffer(h);
  }
  Log& log_;
  int refills_;
};

TEST_F(PlaybackTest, AProviderFillsTheHeadersAndIsToldOfEachOneBack) {
  UseDriver("null");
  Log log;
  std::vector<std::uint64_t> at;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* out = new LoggedOut(log, &owner, 500);  // 4000-byte buffers: 250 ms of 16-bit sound
    out->Create();
    TestProvider provider(log, 2);
    LoggedCallBack cb(log);
    // Installing asks the provider for its format at once, so "provider.GetWaveFormat" is logged
    // before "-- Start" and a second time by the start.
    EXPECT_EQ(out->InstallProvider(&provider), 0);
    out->InstallWaveCB(&cb);
    log.push_back("-- Start");
    std::uint64_t start = telva::NowMs();
    ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
    // The sound lasts 1500 ms, so the other half of this wait shows that a provider's playback
    // stays open when the queue is empty; nothing closes it before Stop.
    PumpFor(3000);
    for (std::uint64_t t : out->at) at.push_back(t - start);
    // Every header is back: a stop closes at once.
    log.push_back("-- Stop");
    EXPECT_EQ(out->Stop(), 0);
    PumpUntil([&] { return cb.closed > 0; });
    // Its calls through the device end with the close.
    EXPECT_EQ(provider.GetMaxWaveHdrs(), 0);
    // The one box comes from GetMaxWaveHdrs just above: after the close the provider has no
    // device, so the call shows the box and answers 0.
    EXPECT_EQ(AssertBoxes(), 1);
    delete out;
  });
  // 500 ms buffers give 2000 / 500 = 4 headers, and two refills make 6 returns. Each holds 4000
  // bytes, which at 16000 bytes a second last 250 ms.
  EXPECT_EQ(at, (std::vector<std::uint64_t>{250, 500, 750, 1000, 1250, 1500}));
  EXPECT_EQ(log, (Log{"provider.GetWaveFormat", "-- Start", "provider.GetWaveFormat", "provider.PriorStart",
                      "provider.Start", "cb.WomStarted", "done(0,4000)", "provider.Done(0)", "done(1,4000)",
                      "provider.Done(1)", "done(2,4000)", "provider.Done(2)", "done(3,4000)", "provider.Done(3)",
                      "done(0,4000)", "provider.Done(0)", "done(1,4000)", "provider.Done(1)", "-- Stop",
                      "provider.Closed", "cb.WomClosed(null)"}));
}

TEST_F(PlaybackTest, ADriverThatKeepsHeadersAndNeverReportsTheCloseIsEndedByBothTimers) {
  // The two keys block both ways the device learns of its progress: headers are not handed back,
  // and the close is not reported.
  UseDriver("null", {{"KeepHeaders", "1"}, {"NoCloseNotice", "1"}});
  TestDesktop::WriteFile(Suite("long.wav"), Wave(k8k8, Ramp(40000)));
  Log log;
  std::uint64_t closedAfterStop = 0;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* out = new LoggedOut(log, &owner, 1000);
    out->Create();
    TC_WaveLoad load;
    LoggedCallBack cb(log);
    ASSERT_EQ(load.OpenFile("long.wav"), 0);
    out->InstallIOObject(&load);
    out->InstallWaveCB(&cb);
    ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
    PumpFor(1500);
    std::uint64_t stop = telva::NowMs();
    EXPECT_EQ(out->Stop(), 0);
    PumpUntil([&] { return cb.closed > 0; });
    closedAfterStop = telva::NowMs() - stop;
    // The file is closed by the device's own cleanup, without any word from the driver.
    EXPECT_FALSE(load.IsOpen());
    // A close notice that comes late changes nothing.
    out->PostMessage(MM_WOM_CLOSE, 0, 0);
    // Longer than either 2500 ms timer, so a timer left running would have time to fire and raise
    // the count to 2.
    PumpFor(3000);
    EXPECT_EQ(cb.closed, 1);
    delete out;
  });
  EXPECT_EQ(closedAfterStop, 2500u + 2500u);  // timer 102, then timer 103
  EXPECT_EQ(AssertBoxes(), 1);                // the refused close
}

TEST_F(PlaybackTest, ADriverThatNeverReportsTheCloseIsCleanedUpByTimer103Once) {
  UseDriver("null", {{"NoCloseNotice", "1"}});
  TestDesktop::WriteFile(Suite("two.wav"), Wave(k8k8, Ramp(16000)));
  Played p = Play("two.wav", 1000);
  // The two buffers play for 2000 ms and come back normally; only the missing close notice costs
  // the further 2500 ms.
  EXPECT_EQ(p.closedAt, 2000u + 2500u);
  EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "cb.WomClosed(null)"), 1);
  // Here the driver has returned its headers and accepts the close, so no box appears, unlike in
  // the test with kept headers.
  EXPECT_EQ(AssertBoxes(), 0);
}

TEST_F(PlaybackTest, ADeviceDestroyedWhilePlayingLeavesTheDriverNothingToTouch) {
  TestDesktop::WriteFile(Suite("long.wav"), Wave(k8k8, Ramp(40000)));
  for (const char* driver : {"null", "file"}) {
    SCOPED_TRACE(driver);
    UseDriver(driver, {{"Output", "heard.wav"}});
    Log log;
    desk.RunInTask([&] {
      Owner owner;
      owner.Create();
      // 250 ms buffers hold 2000 bytes, and the ring has 8 of them, so most are still with the
      // driver when the device is deleted.
      auto* out = new LoggedOut(log, &owner, 250);
      out->Create();
      TC_WaveLoad load;
      LoggedCallBack cb(log);
      ASSERT_EQ(load.OpenFile("long.wav"), 0);
      out->InstallIOObject(&load);
      out->InstallWaveCB(&cb);
      ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
      // Buffers come back at 250 and 500 ms; at 600 ms the third is in the middle of playing.
      PumpFor(600);
      // Taken now, because the device that holds it is gone by the time the handle is checked.
      HWAVEOUT handle = out->Handle();
      delete out;
      std::size_t calls = log.size();
      // Long enough for every header that was queued to have ended; a late call into the deleted
      // device or its plug-ins would show up in this time.
      PumpFor(3000);
      EXPECT_EQ(log.size(), calls);
      // The refusal shows that the destructor had already closed the handle.
      EXPECT_EQ(waveOutClose(handle), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    });
    // There is no "cb.WomClosed" line: destroying a running device does not send the closed
    // notice.
    EXPECT_EQ(log, (Log{"cb.WomStarted", "done(0,2000)", "done(1,2000)"}));
  }
}

TEST_F(PlaybackTest, APausedReaderPlaysSilenceAtItsPaceUntilThePauseIsLifted) {
  UseDriver("file", {{"Output", "heard.wav"}});
  TestDesktop::WriteFile(Suite("a.wav"), Wave(k8k8, Ramp(8000)));
  std::uint64_t firstSecond = 0;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    Log log;
    auto* out = new LoggedOut(log, &owner, 500);
    out->Create();
    TC_WaveLoad load;
    LoggedCallBack cb(log);
    ASSERT_EQ(load.OpenFile("a.wav"), 0);
    // Set before Start, so that the first filling of the ring is silent too.
    load.Pause(1);
    out->InstallIOObject(&load);
    out->InstallWaveCB(&cb);
    std::uint64_t start = telva::NowMs();
    ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
    // WomDone refills a header before this condition is looked at again, so the second returned
    // header is still filled with silence.
    PumpUntil([&] { return out->at.size() >= 2; });
    firstSecond = telva::NowMs() - start;
    load.Pause(0);
    PumpUntil([&] { return cb.closed > 0; });
    delete out;
  });
  EXPECT_EQ(firstSecond, 1000u);  // two buffers of silence a second, no faster
  // Four headers filled at the start and two refilled while paused make 6 * 4000 = 24000 silent
  // bytes. The whole file follows, so the pause did not use up any of its data.
  EXPECT_EQ(Samples(TestDesktop::ReadFile(Suite("heard.wav"))), std::string(24000, '\x7F') + Ramp(8000));
}

TEST_F(PlaybackTest, TheDevicePlaysInTheFilesFormatWithoutOverrunningItsBuffers) {
  UseDriver("file", {{"Output", "heard.wav"}});
  PCMWAVEFORMAT cd = Pcm(16, 44100, 2);
  // One second of this format is 176400 bytes, far more than one buffer of the device below, so
  // the file has to pass through in pieces.
  TestDesktop::WriteFile(Suite("cd.wav"), Wave(cd, Ramp(176400)));
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* out = new TC_WaveOut(&owner, 8, 11025, 1, 1000, WAVE_FORMAT_PCM);  // 11025-byte buffers
    out->Create();
    TC_WaveLoad load;
    Log log;
    LoggedCallBack cb(log);
    ASSERT_EQ(load.OpenFile("cd.wav"), 0);
    out->InstallIOObject(&load);
    out->InstallWaveCB(&cb);
    ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
    // Start replaces the format the device was made with by that of the file.
    EXPECT_EQ(Fmt(*out->GetFormat()), Fmt(cd));
    PumpUntil([&] { return cb.closed > 0; });
    delete out;
  });
  std::string heard = TestDesktop::ReadFile(Suite("heard.wav"));
  // In a wave file with the plain header the format fields begin at offset 20 and take 16 bytes.
  EXPECT_EQ(heard.substr(20, 16), Fmt(cd));
  EXPECT_EQ(Samples(heard), Ramp(176400));
}

// A short playback leaves its last header shortened; the next, longer one must play in full.
TEST_F(PlaybackTest, OneDevicePlaysAShortThenALongerFileEachToTheEnd) {
  UseDriver("null");
  TestDesktop::WriteFile(Suite("prompt.wav"), Wave(k8k8, Ramp(5000)));
  TestDesktop::WriteFile(Suite("long.wav"), Wave(k8k8, Ramp(24000)));
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    Log log;
    auto* out = new LoggedOut(log, &owner, 1000);
    out->Create();
    for (const char* file : {"prompt.wav", "long.wav"}) {
      SCOPED_TRACE(file);
      // The same device is used twice, so the bytes of the first file must not count towards the
      // second.
      out->played.clear();
      TC_WaveLoad load;
      LoggedCallBack cb(log);
      ASSERT_EQ(load.OpenFile(file), 0);
      out->InstallIOObject(&load);
      out->InstallWaveCB(&cb);
      std::uint64_t start = telva::NowMs();
      ASSERT_EQ(out->Start(WAVE_MAPPER), 0);
      // The longer file needs only 3000 ms; the limit of 10000 ms lets a playback that does not
      // end fail the checks below instead of hanging the test.
      PumpUntil([&] { return cb.closed > 0 || telva::NowMs() - start > 10000; });
      EXPECT_EQ(cb.closed, 1);
      EXPECT_FALSE(out->IsBusy());
      const std::string expected = Ramp(std::string(file) == "prompt.wav" ? 5000 : 24000);
      EXPECT_EQ(out->played.size(), expected.size());
      // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of raw bytes; the size
      // check above gives the useful numbers.
      EXPECT_TRUE(out->played == expected);
      // load and cb end with this pass of the loop, so the device must let go of both pointers
      // first. Installing is refused while busy, hence the IsBusy check before it.
      out->InstallIOObject(nullptr);
      out->InstallWaveCB(nullptr);
    }
    delete out;
  });
}

TEST_F(PlaybackTest, AFileWithAFormatNoDriverPlaysIsRefusedAtTheStart) {
  DebugSwitch(true);
  UseDriver("null");
  PCMWAVEFORMAT noRate = k8k8;
  // Everything else stays valid PCM, so the zero byte rate alone must cause the refusal.
  noRate.wf.nAvgBytesPerSec = 0;
  PCMWAVEFORMAT adpcm = k8k8;
  adpcm.wf.wFormatTag = 2;
  TestDesktop::WriteFile(Suite("norate.wav"), Wave(noRate, Ramp(100)));
  TestDesktop::WriteFile(Suite("adpcm.wav"), Wave(adpcm, Ramp(100)));
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* out = new TC_WaveOut(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    out->Create();
    for (const char* file : {"norate.wav", "adpcm.wav"}) {
      TC_WaveLoad load;
      // Opening succeeds for both files; the format is turned down only when the device starts.
      ASSERT_EQ(load.OpenFile(file), 0);
      out->InstallIOObject(&load);
      // 2 tells a failed start from the 1 that a busy device answers.
      EXPECT_EQ(out->Start(WAVE_MAPPER), 2);
      EXPECT_FALSE(out->IsBusy());
      // load ends with this pass of the loop, so its pointer is removed from the device before the
      // next file.
      out->InstallIOObject(nullptr);
    }
    EXPECT_TRUE(Contains(TraceOf(out->Title.c_str()), "WaveOutOpen Failed, rc = 32"));
    delete out;
  });
}

}  // namespace
