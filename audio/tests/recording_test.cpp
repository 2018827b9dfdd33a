// Wave input device: recordings from the file driver through sink, filter and writer, stop, safety timer, destruction.
#include "audio/tests/audiotest.h"

#include <gtest/gtest.h>

using namespace audiotest;
using telva::TestDesktop;

namespace {

// A wave input whose handle the test can see.
class TestWaveIn : public TC_WaveIn {
 public:
  using TC_WaveIn::TC_WaveIn;
  HWAVEIN Handle() const { return hWaveIn; }
};

// One byte a sample and 8000 bytes a second, so a count of bytes divided by 8 is its time in
// milliseconds: 2000 bytes last 250 ms.
const PCMWAVEFORMAT k8k8 = Pcm(8, 8000, 1);

class RecordingTest : public ::testing::Test {
 protected:
  void Line(const std::string& samples, const PCMWAVEFORMAT& format = k8k8) {
    TestDesktop::WriteFile(desk.SuiteDir() + "/line.wav", Wave(format, samples));
    UseDriver("file", {{"Input", "line.wav"}});
  }
  std::string Recorded(const char* name = "rec.wav") const {
    return TestDesktop::ReadFile(desk.SuiteDir() + "/" + name);
  }
  int AssertBoxes() const {
    int n = 0;
    for (const auto& b : desk.Boxes()) n += b.caption == "Assert";
    return n;
  }
  TestDesktop desk;
};

TEST_F(RecordingTest, ARecordingThroughSinkFilterAndWriterHoldsTheInputsSamples) {
  struct Case {
    PCMWAVEFORMAT format;
    long bufferMs;
    std::size_t bytes;
  };
  // The buffer length follows from the byte rate. 8000 bytes a second at 250 ms give 2000 bytes,
  // so 20000 bytes make ten buffers; at 1000 ms, 20001 bytes split into 8000, 8000 and 4001. The
  // stereo case runs at 44100 bytes a second, so 88200 bytes last two seconds in buffers of 4410.
  const Case cases[] = {
      {k8k8, 250, 20000},             // ten full buffers
      {k8k8, 1000, 20001},            // the last buffer partly filled, an odd length
      {Pcm(16, 11025, 2), 100, 88200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string input = Ramp(c.bytes);
    Line(input, c.format);
    Log log;
    LoggedSink sink(log);
    desk.RunInTask([&] {
      Owner owner;
      owner.Create();
      auto* in = new TC_WaveIn(&owner, c.format.wBitsPerSample, c.format.wf.nSamplesPerSec,
                               c.format.wf.nChannels, c.bufferMs, WAVE_FORMAT_PCM);
      in->Create();
      // The device is handed the addresses of these locals, so it is deleted explicitly before the
      // block ends and they are destroyed.
      TC_WaveSave save;
      LoggedFilter filter(log);
      LoggedCallBack cb(log);
      ASSERT_EQ(save.OpenFile("rec.wav"), 0);
      ASSERT_EQ(in->InstallDataSink(&sink), 0);
      ASSERT_EQ(in->InstallFilter(&filter), 0);
      ASSERT_EQ(in->InstallIOObject(&save), 0);
      ASSERT_EQ(in->InstallWaveCB(&cb), 0);
      ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
      // Base for the elapsed time: 20000 bytes must take at least 20000 * 1000 / 8000 = 2500 ms,
      // and for 20001 the integer division also gives 2500.
      std::uint64_t start = telva::NowMs();
      PumpUntil([&] { return sink.received.size() >= input.size(); });
      // The line takes its time: as long as the input plays.
      EXPECT_GE(telva::NowMs() - start, c.bytes * 1000 / c.format.wf.nAvgBytesPerSec);
      // A 0 from Stop does not mean closed. The closing finishes while messages are pumped, so the
      // test waits for the callback before it deletes the device and reads the file.
      EXPECT_EQ(in->Stop(), 0);
      PumpUntil([&] { return cb.closed > 0; });
      delete in;
    });
    EXPECT_EQ(sink.received, input);
    EXPECT_EQ(Recorded(), Wave(c.format, input));
  }
}

TEST_F(RecordingTest, EveryInstalledObjectIsCalledAtItsMoment) {
  Line(Ramp(20000));  // two and a half buffers of 1000 ms
  Log log;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    LoggedSave save(log);
    LoggedFilter filter(log);
    LoggedSink sink(log);
    LoggedCallBack cb(log);
    ASSERT_EQ(save.OpenFile("rec.wav"), 0);
    in->InstallFilter(&filter);
    in->InstallDataSink(&sink);
    in->InstallIOObject(&save);
    in->InstallWaveCB(&cb);
    log.push_back("-- Start");
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    // The sink is the first to get a buffer, yet the pump returns only after the filter and the
    // writer have had it too: the expected log has file.ProcessOneBuffer(4000) before the Stop
    // marker.
    PumpUntil([&] { return sink.received.size() >= 20000; });
    log.push_back("-- Stop");
    in->Stop();
    PumpUntil([&] { return cb.closed > 0; });
    delete in;
  });
  // Installing already passes the format to filter and sink, before Start. For a buffer the order
  // is sink, filter, file. At the end the file is closed before cb.WimClosed, so code that waits
  // for the callback finds a finished file.
  Log expected = {
      "filter.SetRecordParms(8000)",
      "sink.SetFormat(8,8000,1,8000)",
      "-- Start",
      // The driver has opened.
      "filter.PriorStart", "filter.Start", "cb.WimStarted", "file.IsOpen", "file.PreProcessFile",
      // Each buffer with bytes in it.
      "sink.SinkData(8000)", "filter.PriorCalculate", "filter.Calculate(8000)", "file.ProcessOneBuffer(8000)",
      "sink.SinkData(8000)", "filter.PriorCalculate", "filter.Calculate(8000)", "file.ProcessOneBuffer(8000)",
      "sink.SinkData(4000)", "filter.PriorCalculate", "filter.Calculate(4000)", "file.ProcessOneBuffer(4000)",
      // The two empty headers the reset hands back reach nobody.
      "-- Stop",
      // The driver has closed.
      "filter.Cleanup", "file.PostProcessFile", "file.CloseFile", "cb.WimClosed(null)",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Samples(Recorded()), Ramp(20000));
}

// A buffer holds 8000 bytes and the ring has two. After 1500 ms one has been delivered and the
// next holds 4000 bytes; Stop brings both headers back, but the sink sees just the one with bytes
// in it.
TEST_F(RecordingTest, StopCountsTheHeadersBackAndAPartlyFilledOneStillReachesThePlugIns) {
  DebugSwitch(true);
  UseDriver("null");
  Log log;
  std::string title;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    title = in->Title;
    LoggedSink sink(log);
    LoggedCallBack cb(log);
    in->InstallDataSink(&sink);
    in->InstallWaveCB(&cb);
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    PumpFor(1500);
    EXPECT_EQ(in->Stop(), 0);
    EXPECT_TRUE(in->IsBusy());
    PumpUntil([&] { return cb.closed > 0; });
    EXPECT_FALSE(in->IsBusy());
    EXPECT_EQ(in->Stop(), 0);  // closed: nothing to do
    delete in;
  });
  EXPECT_EQ(log, (Log{"sink.SetFormat(8,8000,1,8000)", "cb.WimStarted", "sink.SinkData(8000)", "sink.SinkData(4000)",
                      "cb.WimClosed(null)"}));
  std::vector<std::string> trace = TraceOf(title.c_str());
  auto after = std::find(trace.begin(), trace.end(), "Stop !");
  ASSERT_NE(after, trace.end());
  // The driver is closed only when the count of queued headers has reached zero. The timer is set
  // before the first header comes back and killed once WimClose arrives, so here it never has to
  // end the recording.
  EXPECT_EQ(std::vector<std::string>(after, trace.end()),
            (std::vector<std::string>{"Stop !", "SetTimer", "Now 1 Buffers in Q", "Now 0 Buffers in Q",
                                      "waveInClose! (returns 0)", "WaveInClose ok, WimClose should follow",
                                      "WimClose", "KillTimer", "Cleanup ok"}));
}

// Stop comes before any message has been pumped, so the device has not yet seen the notice that it
// is open. The recording runs on until the timer ends it: 2500 ms at 8000 bytes a second give the
// 20000 bytes expected in the file.
TEST_F(RecordingTest, AStopBeforeTheOpenArrivedEndsWithTheSafetyTimerAndAFinishedFile) {
  UseDriver("null");
  Log log;
  std::uint64_t closedAfter = 0;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 250, WAVE_FORMAT_PCM);
    in->Create();
    TC_WaveSave save;
    LoggedCallBack cb(log);
    ASSERT_EQ(save.OpenFile("rec.wav"), 0);
    in->InstallIOObject(&save);
    in->InstallWaveCB(&cb);
    std::uint64_t start = telva::NowMs();
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    EXPECT_EQ(in->Stop(), 0);  // the open notice is still on its way
    PumpUntil([&] { return cb.closed > 0; });
    closedAfter = telva::NowMs() - start;
    delete in;
  });
  EXPECT_EQ(closedAfter, 2500u);
  // The late open notice is still reported, so the callback gets its start and its close as a
  // pair.
  EXPECT_EQ(log, (Log{"cb.WimStarted", "cb.WimClosed(null)"}));
  // 2.5 s of silence, sizes written.
  EXPECT_EQ(Recorded(), Wave(k8k8, std::string(20000, '\x80')));
  EXPECT_EQ(AssertBoxes(), 0);
}

TEST_F(RecordingTest, ADriverThatKeepsItsHeadersIsClosedByTheSafetyTimerWithTheFileFinished) {
  TestDesktop::WriteFile(desk.SuiteDir() + "/line.wav", Wave(k8k8, Ramp(6000)));
  // Neither returned headers nor a close notice can end this recording, so only the timer is left.
  // The 6000 bytes fill three buffers of 2000, so no samples wait in a partly filled one when Stop
  // comes.
  UseDriver("file", {{"Input", "line.wav"}, {"KeepHeaders", "1"}, {"NoCloseNotice", "1"}});
  Log log;
  HWAVEIN handle = 0;
  std::uint64_t stoppedFor = 0;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TestWaveIn(&owner, 8, 8000, 1, 250, WAVE_FORMAT_PCM);
    in->Create();
    TC_WaveSave save;
    LoggedCallBack cb(log);
    LoggedSink sink(log);
    ASSERT_EQ(save.OpenFile("rec.wav"), 0);
    in->InstallIOObject(&save);
    in->InstallWaveCB(&cb);
    in->InstallDataSink(&sink);
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    handle = in->Handle();
    PumpUntil([&] { return sink.received.size() >= 6000; });
    std::uint64_t stop = telva::NowMs();
    EXPECT_EQ(in->Stop(), 0);
    PumpUntil([&] { return cb.closed > 0; });
    stoppedFor = telva::NowMs() - stop;
    EXPECT_FALSE(in->IsBusy());
    // Twice the timer's 2500 ms, so a timer left running would show up as a second close.
    PumpFor(5000);
    EXPECT_EQ(cb.closed, 1);  // cleaned up once
    // The blocks go; the driver, which still holds headers, never touches them.
    delete in;
    PumpFor(1000);
  });
  EXPECT_EQ(stoppedFor, 2500u);
  EXPECT_EQ(AssertBoxes(), 1);  // the refused close
  EXPECT_EQ(Recorded(), Wave(k8k8, Ramp(6000)));
  (void)handle;
}

TEST_F(RecordingTest, ADeviceDestroyedWhileRecordingLeavesTheDriverNothingToTouch) {
  for (const char* driver : {"null", "file"}) {
    SCOPED_TRACE(driver);
    Line(Ramp(40000));
    UseDriver(driver);
    Log log;
    HWAVEIN handle = 0;
    desk.RunInTask([&] {
      Owner owner;
      owner.Create();
      auto* in = new TestWaveIn(&owner, 8, 8000, 1, 250, WAVE_FORMAT_PCM);
      in->Create();
      LoggedSink sink(log);
      LoggedCallBack cb(log);
      in->InstallDataSink(&sink);
      in->InstallWaveCB(&cb);
      ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
      handle = in->Handle();
      PumpFor(600);  // two buffers in, the third half filled
      delete in;
      // Counted after the delete, so this check covers only later calls. A call made during the
      // destruction would show in the full comparison of the log below.
      std::size_t calls = log.size();
      PumpFor(3000);
      EXPECT_EQ(log.size(), calls);  // nothing more reaches the plug-ins
      EXPECT_EQ(waveInClose(handle), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    });
    // There is no cb.WimClosed: the deletion is not reported. The 100 ms already in the third
    // buffer, 800 bytes, are dropped.
    EXPECT_EQ(log, (Log{"sink.SetFormat(8,8000,1,2000)", "cb.WimStarted", "sink.SinkData(2000)",
                        "sink.SinkData(2000)"}));
  }
}

TEST_F(RecordingTest, ARefusedSinkIsDroppedAndARefusingFilterStaysInstalled) {
  UseDriver("null");
  Log log;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    LoggedSink refusing(log, 1);
    LoggedFilter choosy(log, 1);
    LoggedCallBack cb(log);
    // The sink's refusal comes back as -1 and it gets no SinkData later. The filter's refusal is
    // not passed on: installing answers 0 and the filter is called for the buffer like any other.
    EXPECT_EQ(in->InstallDataSink(&refusing), -1);
    EXPECT_EQ(in->InstallFilter(&choosy), 0);
    in->InstallWaveCB(&cb);
    ASSERT_EQ(in->Start(WAVE_MAPPER), 0);
    PumpFor(1000);
    in->Stop();
    PumpUntil([&] { return cb.closed > 0; });
    EXPECT_EQ(choosy.GetWaveIn(), in);
    delete in;
    // The filter points back to its device, and deleting the device has to clear that pointer;
    // otherwise a filter that outlives it would hold a dangling address.
    EXPECT_EQ(choosy.GetWaveIn(), nullptr);
  });
  EXPECT_EQ(log, (Log{"sink.SetFormat(8,8000,1,8000)", "filter.SetRecordParms(8000)", "filter.PriorStart", "filter.Start",
                      "cb.WimStarted", "filter.PriorCalculate", "filter.Calculate(8000)", "filter.Cleanup",
                      "cb.WimClosed(null)"}));
}

TEST_F(RecordingTest, ARefusedOpenAnswersTwoAndCallsNothing) {
  UseDriver("null", {{"RefuseOpen", "1"}});
  Log log;
  desk.RunInTask([&] {
    Owner owner;
    owner.Create();
    auto* in = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);
    in->Create();
    LoggedCallBack cb(log);
    LoggedFilter filter(log);
    in->InstallWaveCB(&cb);
    in->InstallFilter(&filter);
    EXPECT_EQ(in->Start(WAVE_MAPPER), 2);
    EXPECT_FALSE(in->IsBusy());
    PumpFor(100);
    auto* unmade = new TC_WaveIn(&owner, 8, 8000, 1, 1000, WAVE_FORMAT_PCM);  // no window yet
    EXPECT_EQ(unmade->Start(WAVE_MAPPER), 2);
    delete unmade;
    delete in;
  });
  EXPECT_EQ(log, (Log{"filter.SetRecordParms(8000)"}));
}

}  // namespace
