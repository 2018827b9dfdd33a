// The audio monitor's counting rules: tone reports become line states for the current dial job, on the test backend and on line sounds from the file driver.
#include "main/tests/kyotest.h"
#include "handset/davudview.h"

#include "audio/wavein.h"
#include "main/waveint.h"
#include "platform/tests/wavebytes.h"
#include "queue/dialjob.h"
#include "queue/dialnotifydlg.h"
#include "queue/line.h"
#include "tones/callprogress.h"
#include "tones/tests/listen.h"
#include "tones/tests/progresstones.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;
using progresstones::Line;

class MonitorTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
    UseTestBackend();
  }
  void Start() {
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    monitor_ = dynamic_cast<TCWaveInt*>(Controller()->Monitor());
    ASSERT_NE(monitor_, nullptr);
    ZorbClearSink();
  }

  // Reports given to the monitor as the tone filter gives them, one letter
  // each: B busy, C call tone, N no cadence, E end of speech.
  void Reports(const std::string& letters) {
    desk.RunInTask([&] {
      for (char c : letters) {
        switch (c) {
          case 'B': monitor_->Busy(); break;
          case 'C': monitor_->CallTone(); break;
          case 'N': monitor_->NoCadence(); break;
          case 'E': monitor_->Eos(); break;
        }
      }
    });
    desk.RunUntilIdle();
  }

  // The line states the controller was given, in order, by name.
  static Lines States() {
    Lines out;
    for (const std::string& l : Trace("put LineStatus ")) {
      std::string name = l.substr(15);
      out.push_back(name.substr(0, name.find(' ')));
    }
    return out;
  }

  void DialAndHearTheDialling(const std::string& number) {
    desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), number);
    desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
    desk.RunUntilIdle();
    backend->Send(DVE_DIALINGSTARTED, 0, 0);
    backend->Send(DVE_DIALINGFINISHED, 0, 0);
    desk.RunUntilIdle();
  }

  // The line's sound through a wave input at the filter's rate, with the
  // controller's monitor as the filter's callback.
  void HearOnTheLine(const std::string& samples) {
    TCDTMFFilter filter(10, "filter.ini", monitor_);
    listen::Listen(desk, &filter, samples, wavebytes::Pcm(8, 8000, 1));
    desk.RunUntilIdle();
  }

  static HWND Notification() { return FindWindow("TC_DialNotifyDlg", nullptr); }
  static HWND Note() { return FindWindow("TCMemloView", nullptr); }

  TCWaveInt* monitor_ = nullptr;
};

TEST_F(MonitorTest, TheMonitorsOwnFilterRefusesItsFormatAndStaysIdle) {
  Start();
  ASSERT_NE(monitor_->GetFilter(), nullptr);
  EXPECT_EQ(monitor_->GetFilter()->GetStatus(), 2);
  EXPECT_FALSE(monitor_->GetFilter()->IsActive());
  ASSERT_NE(monitor_->GetWaveIn(), nullptr);
  EXPECT_FALSE(monitor_->GetWaveIn()->IsBusy());
  EXPECT_EQ(monitor_->IsReady(), 1);
}

TEST_F(MonitorTest, TheCountingRulesMakeLineStates) {
  struct Case {
    const char* reports;
    Lines states;
  } cases[] = {
      {"BBBBB", {}},
      {"BBBBBB", {"LS_BUSY"}},
      {"BBBBBBBBBBBB", {"LS_BUSY", "LS_BUSY"}},
      // A no-cadence report takes one busy back.
      {"BBBBBNB", {}},
      {"BBBBBNBB", {"LS_BUSY"}},
      // Six no-cadence reports are a speaker; after one, ten busy reports are needed.
      {"NNNNNN", {"LS_SPEAKERDETECTED"}},
      {"NNNNNNBBBBBBBBB", {"LS_SPEAKERDETECTED"}},
      {"NNNNNNBBBBBBBBBB", {"LS_SPEAKERDETECTED", "LS_BUSY"}},
      // Speech right after a ring-back is the far end's answer.
      {"CN", {"LS_RINGING", "LS_SPEAKERDETECTED"}},
      {"CEN", {"LS_RINGING"}},
      // The sixth call tone is one too many; the count starts again.
      {"CCCCCCC", {"LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING",
                   "LS_TOOMANYRINGS", "LS_RINGING"}},
      // An end of speech clears the busy count.
      {"BBBBBEB", {}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reports);
    desk.RunInTask([&] { monitor_->StopRecording(); });
    ZorbClearSink();
    Reports(c.reports);
    EXPECT_EQ(States(), c.states);
  }
}

TEST_F(MonitorTest, EveryReportIsTracedOnTheControllersChannel) {
  Start();
  desk.RunInTask([&] {
    monitor_->Busy();
    monitor_->CallTone();
    monitor_->NoCadence();
    monitor_->Dtmf('7');
    monitor_->Eos();
  });
  Lines traced;
  for (const std::string& l : ZorbLinesOf("Kui Test Output"))
    if (l == "BUSY" || l == "CALLTONE" || l == "NOCADENCE" || l.rfind("DTMF", 0) == 0 || l == "EOS") traced.push_back(l);
  EXPECT_EQ(traced, (Lines{"BUSY", "CALLTONE", "NOCADENCE", "DTMF: 7", "EOS"}));
}

TEST_F(MonitorTest, ALineThatDetectsTheEventsItselfGetsNoStateFromTheMonitor) {
  backend->answers["DV_CANDETECT"] = 1;
  Start();
  Reports("BBBBBBCCCCCCCNNNNNN");
  EXPECT_EQ(States(), Lines{});
  EXPECT_GT(backend->Count("DV_CANDETECT"), 0);
}

TEST_F(MonitorTest, StopRecordingWithoutARecordingStillClearsTheCounts) {
  Start();
  Reports("BBBBB");
  LRESULT answer = -1;
  desk.RunInTask([&] { answer = monitor_->StopRecording(); });
  EXPECT_EQ(answer, 0);
  Reports("B");
  EXPECT_EQ(States(), Lines{});
}

TEST_F(MonitorTest, TheCountsComeFromDialFcbOfFilterIniAndNumberOfRings) {
  struct Case {
    const char* busysetup;  // null: the key is missing
    const char* rings;
    int busyForState;       // busy reports until the first LS_BUSY
    int callTonesForTooMany;
  } cases[] = {
      {nullptr, nullptr, 6, 6},
      {"2", "3", 2, 3},
      {"0", "0", 1, 1},           // below 1: the first report
      {"-4", "-4", 1, 1},
      {"many", "x", 1, 1},        // no number reads as 0
      {"99999", "99999", 0, 0},   // as many as the field holds: never within this test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busysetup ? c.busysetup : "(missing)");
    WritePrivateProfileString("DialFCB", "busysetup", c.busysetup, "filter.ini");
    WritePrivateProfileString("Dialing", "NumberOfRings", c.rings, "telva.ini");
    Start();
    // The settings are read again at every reset.
    desk.RunInTask([&] { monitor_->Reset(); });
    int busy = 0;
    for (int i = 1; i <= 40 && busy == 0; ++i) {
      Reports("B");
      if (!States().empty()) busy = i;
    }
    EXPECT_EQ(busy, c.busyForState);
    desk.RunInTask([&] { monitor_->Reset(); });
    ZorbClearSink();
    int tooMany = 0;
    for (int i = 1; i <= 40 && tooMany == 0; ++i) {
      Reports("C");
      Lines s = States();
      if (!s.empty() && s.back() == "LS_TOOMANYRINGS") tooMany = i;
    }
    EXPECT_EQ(tooMany, c.callTonesForTooMany);
    StopKyo();
  }
}

TEST_F(MonitorTest, GermanBusyOnTheLineBringsTheJobsBusyDialogAndItsRedial) {
  Start();
  DialAndHearTheDialling("0891234");
  ASSERT_NE(Controller()->Line()->GetCurrentDialJob(), nullptr);
  EXPECT_EQ(backend->Count("DV_DIAL"), 1);
  ZorbClearSink();
  HearOnTheLine(Line().Quiet(1000).Cycles(progresstones::GermanBusy(), 6, false).Quiet(300).Bytes());
  // Eleven busy phases: the sixth makes the line busy, five more are not enough again.
  EXPECT_EQ(States(), Lines{"LS_BUSY"});
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "Busy detected!");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_DIALNOW);
  desk.RunUntilIdle();
  EXPECT_EQ(backend->Count("DV_DIAL"), 2);
}

TEST_F(MonitorTest, UsBusyOnTheLineIsBusyAsWellThoughSomePhasesAreNoCadence) {
  Start();
  DialAndHearTheDialling("0891234");
  ZorbClearSink();
  // Busy, busy, no cadence (one back), five busy: the sixth count.
  HearOnTheLine(Line().Quiet(1000).Cycles(progresstones::UsBusy(), 6, false).Quiet(300).Bytes());
  EXPECT_EQ(States(), Lines{"LS_BUSY"});
  ASSERT_NE(Notification(), 0);
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
}

TEST_F(MonitorTest, RingBackIsRingingAndTheVoiceAfterItAnsweredCall) {
  Start();
  DialAndHearTheDialling("0891234");
  ZorbClearSink();
  HearOnTheLine(Line()
                    .Quiet(1000)
                    .Cycles(progresstones::GermanRingBack(), 2)
                    .Samples(progresstones::SpeechSamples())
                    .Bytes());
  Lines states = States();
  ASSERT_GE(states.size(), 5u);
  EXPECT_EQ(Lines(states.begin(), states.begin() + 5),
            (Lines{"LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_SPEAKERDETECTED"}));
  // The first syllable (120 ms) looks like busy pattern 2, so the answer is
  // not the no-cadence right after the call tone but six no-cadence phases
  // of speech. The far end answered: the job logs the call, a note opens.
  EXPECT_EQ(Controller()->Connected(), 1);
  EXPECT_NE(Note(), 0);
  EXPECT_EQ(Notification(), 0);
}

TEST_F(MonitorTest, RingBackThatIsNeverAnsweredEndsAsTooManyRings) {
  Start();
  DialAndHearTheDialling("0891234");
  ZorbClearSink();
  HearOnTheLine(Line().Quiet(1000).Cycles(progresstones::GermanRingBack(), 4).Bytes());
  // The lead-in is no cadence; then call tones: the sixth is one too many.
  EXPECT_EQ(States(), (Lines{"LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING", "LS_RINGING",
                             "LS_TOOMANYRINGS", "LS_RINGING"}));
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "Too many rings detected !");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
}

}  // namespace
