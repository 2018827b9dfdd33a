// The fan-out of the client window: every backend event, what is traced and what reaches the registered objects, in the order of registration.
#include "line/tests/linetest.h"

#include <algorithm>

namespace {

using linetest::Heard;
using linetest::LineProgram;
using linetest::LineTest;

// What the objects receive of an event.
enum class Pass {
  Not,    // not passed on
  Zeros,  // wParam 0, lParam 0
  L,      // wParam 0, lParam the backend's
  WL,     // both the backend's
};

// One row is one posted event with all its expected effects. The expectations for the two objects
// are built from the same row, with only the object's name exchanged.
struct FanCase {
  TEDvEvent event;
  WPARAM w;
  LPARAM l;
  std::vector<std::string> trace;  // the client's own lines, before the objects'
  Pass pass;
  std::string callback;    // what each object's callback is called with
  std::string layerTrace;  // the object's line "Kabloer <name> <this> called", or ""
};

// The records travel as bare addresses in lParam and are read only when the message is handled, so
// they need static storage.
char g_callerId[] = "0891234567";
char g_data[] = "abc";
// The length 3 counts the letters of "abc" without the terminator; all three values come back in
// the callback's text "abc,3,77".
TDvDataRecord g_dataRecord{g_data, 3, 77};
TDvAddiInfoRecord g_addiInfo{5, "more info"};
BYTE g_enumBuffer[kDvStateBytes];

LPARAM Ptr(const void* p) { return reinterpret_cast<LPARAM>(p); }

// The parameters are mostly 7 and 9 so that a value passed on by mistake differs from the expected
// zeros. An event has several rows where lParam decides the outcome: an opened event with 0x1000
// is passed on, one with -15 is only traced as a failure.
const std::vector<FanCase>& Cases() {
  // Some callbacks get only a part of lParam. MAKELPARAM(3, 5) reaches cbBusy as its low word 3,
  // and the high word 0xFFFF of the touch tone arrives as the signed number -1. In the error text,
  // -16 is printed as unsigned 32 bits: 4294967280.
  static const std::vector<FanCase> cases = {
      {DVE_DIALINGSTARTED, 7, 9, {"Dialing started"}, Pass::Zeros, "cbDialingStarted()", ""},
      {DVE_DIALINGFINISHED, 7, 9, {"Dialing finished"}, Pass::Zeros, "cbDialingFinished()", ""},
      {DVE_HOOKON, 7, 9, {"Hook On"}, Pass::Zeros, "cbHookOn()", ""},
      {DVE_HOOKOFF, 7, 9, {"Hook off (Pick up)"}, Pass::Zeros, "cbHookOff()", ""},
      {DVE_HANDSETHOOKON, 7, 9, {"HandSetHookOn"}, Pass::Zeros, "cbHandSetHookOn()", ""},
      {DVE_HANDSETHOOKOFF, 7, 9, {"HandSetHookOff"}, Pass::Zeros, "cbHandSetHookOff()", ""},
      {DVE_RESETDONE, 7, 9, {"Reset Done"}, Pass::Zeros, "cbResetDone()", ""},
      {DVE_BUSYDETECTED, 7, MAKELPARAM(3, 5), {"detected busy"}, Pass::WL, "cbBusy(3)", ""},
      {DVE_SPEAKERDETECTED, 7, 9, {"detected speaker"}, Pass::Zeros, "cbSpeakerDetected()", ""},
      {DVE_SILENCEFOR1SEC, 7, 4, {"detected silence for 1 secs"}, Pass::L, "cbSilenceFor1Sec(4)", ""},
      {DVE_RINGBACK, 7, 2, {"detected ringback"}, Pass::L, "cbRingback(2)", ""},
      {DVE_ICCRING, 7, 3, {"detected Icc ringing"}, Pass::L, "cbIccRing(3)", ""},
      {DVE_ICCRINGSTOPPED, 7, 9, {"detected IccRingStopped"}, Pass::Zeros, "cbIccRingStopped(0)", ""},
      {DVE_ICCFAXTONEDETECTED, 7, 9, {"Icc Faxtone detected"}, Pass::Zeros, "cbIccFaxToneDetected()", ""},
      {DVE_FAXTONEDETECTED, 7, 9, {"Faxtone detected"}, Pass::Zeros, "cbFaxToneDetected()", ""},
      {DVE_ENUMBERDEVICES, 1, Ptr(g_enumBuffer),
       {"Enumber Devices", "!! Layer 'KUI' NOT notified", "!! Layer 'Vemra LL' NOT notified"},
       Pass::Not, "", ""},
      {DVE_DATARECEIVED, 7, Ptr(&g_dataRecord), {"DataReceived"}, Pass::WL, "cbDataReceived(abc,3,77)", ""},
      {DVE_TOUCHTONEDETECTED, 7, MAKELPARAM('5', 0xFFFF), {"DTMF detected :5"}, Pass::L,
       "cbTouchTone(5,-1)", ""},
      {DVE_CALLERID, 7, Ptr(g_callerId), {"detected Caller Id :0891234567"}, Pass::L,
       "cbCallerId(0891234567)", ""},
      {DVE_DEVICEOPENED, 7, 0x1000, {"Device Opened"}, Pass::L, "cbDeviceOpened(4096)", ""},
      {DVE_DEVICEOPENED, 0, -15, {"Device Open failed, ErrorCode -15"}, Pass::Not, "", ""},
      {DVE_DEVICECLOSED, 7, 9, {"Device Closed"}, Pass::Zeros, "cbDeviceClosed()", ""},
      {DVE_SPEAKERENABLED, 7, 1, {"Speaker Enabled"}, Pass::L, "cbSpeakerEnabled(1)", ""},
      {DVE_SPEAKERENABLED, 7, 0, {"Speaker Disabled"}, Pass::L, "cbSpeakerEnabled(0)", ""},
      {DVE_BLASTERINENABLED, 7, 1, {"BlasterIn Enabled"}, Pass::L, "cbBlasterInEnabled(1)", ""},
      {DVE_BLASTERINENABLED, 7, 0, {"BlasterIn Disabled"}, Pass::L, "cbBlasterInEnabled(0)", ""},
      {DVE_BLASTEROUTENABLED, 7, 1, {"BlasterOut Enabled"}, Pass::L, "cbBlasterOutEnabled(1)", ""},
      {DVE_BLASTEROUTENABLED, 7, 0, {"BlasterOut Disabled"}, Pass::L, "cbBlasterOutEnabled(0)", ""},
      {DVE_MUTEENABLED, 7, 2, {"Mute Enabled"}, Pass::L, "cbMuteEnabled(2)", ""},
      {DVE_MUTEENABLED, 7, 0, {"Mute Disabled"}, Pass::L, "cbMuteEnabled(0)", ""},
      {DVE_VOLUMECHANGED, 7, 60, {"Volume set to 60"}, Pass::L, "cbVolumeChanged(60)", ""},
      {DVE_ERROR, 3, -16, {"Device# 3, Error# -16, Msg: "}, Pass::WL, "cbError(-16,Error: 3 4294967280)", ""},
      {DVE_ADDIINFO, 7, Ptr(&g_addiInfo), {"AddiInfo"}, Pass::WL, "cbAddiInfo(5,more info)", ""},
      {DVE_WAVEINDONE, 7, 8, {"WaveInDone"}, Pass::WL, "cbWaveInDone()", ""},
      {DVE_WAVEOUTDONE, 7, 8, {"WaveOutDone"}, Pass::WL, "cbWaveOutDone()", "RmWaveOutDone"},
      {DVE_ASRACQCLOSED, 7, 8, {"AsrAcqClosed"}, Pass::WL, "cbAsrAcqClosed()", "RmAsrAcqClosed"},
      {DVE_SIGNALINFO, 4, -7, {"SignalInfo"}, Pass::WL, "cbSignalInfo(4,-7)", "RmSignalInfo"},
  };
  return cases;
}

// Two programs with one registered object each: the smallest number that can show an order. Do
// runs the registration inside the program's own task, and KUI comes first, which the expected
// lists below rely on.
class FanOutTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    kui = &Program("KUI");
    vemra = &Program("Vemra LL");
    kui->Do([&] { kui->layer->RegisterMe(); });
    vemra->Do([&] { vemra->layer->RegisterMe(); });
    // Drops what starting and registering left in the records, so a test sees only its own events.
    Clear();
  }

  void Clear() {
    Heard().clear();
    ZorbClearSink();
    backend->calls.clear();
  }

  // The backend posts the event and the session runs until it was handled.
  void Event(TEDvEvent event, WPARAM w, LPARAM l) {
    backend->Post(event, w, l);
    desk.RunUntilIdle();
  }

  LineProgram* kui = nullptr;
  LineProgram* vemra = nullptr;
};

// For each row the test builds three lists: the client's trace, what the objects heard and the
// objects' own trace. It then compares them with what was recorded after a single event.
TEST_F(FanOutTest, EveryEventIsTracedAndPassedOnInTheOrderOfRegistration) {
  std::vector<bool> seen(kDvEvents, false);
  for (const FanCase& c : Cases()) {
    const char* name = kDvEventNames[c.event];
    SCOPED_TRACE(std::string(name) + " " + std::to_string(c.l));
    seen[c.event] = true;
    Clear();
    Event(c.event, c.w, c.l);

    std::vector<std::string> trace = c.trace;
    std::vector<std::string> heard;
    std::vector<std::string> layerTrace;
    if (c.pass != Pass::Not) {
      // The expected parameters follow the pass rule. The busy row (WL) keeps wParam 7, a
      // ring-back (L) becomes 0 and 2, and hook on (Zeros) becomes 0 and 0.
      WPARAM w = c.pass == Pass::WL ? c.w : 0;
      LPARAM l = c.pass == Pass::Zeros ? 0 : c.l;
      for (const char* layer : {"KUI", "Vemra LL"}) {
        trace.push_back(std::string("Layer '") + layer + "' notified");
        // Each object is heard twice, first for the message and then for the callback. KUI's pair
        // is complete before the pair of Vemra LL begins, because the client sends and waits for
        // the handler to return.
        heard.push_back(std::string(layer) + " " + name + " " + std::to_string(w) + " " +
                        std::to_string(static_cast<long long>(l)));
        heard.push_back(std::string(layer) + " " + c.callback);
        if (!c.layerTrace.empty())
          layerTrace.push_back(std::string("Kabloer ") + layer + " " + c.layerTrace + " called");
      }
    }
    // This list is not sorted for any event: the client notifies in the order of registration even
    // where the objects handle the message later.
    EXPECT_EQ(ClientTrace(), trace);
    std::vector<std::string> got = Heard();
    std::vector<std::string> gotLayerTrace = KabloerTrace();
    if (c.event == DVE_ASRACQCLOSED) {
      // Posted to each object's own queue: each task takes it at its turn.
      for (auto* v : {&got, &heard, &gotLayerTrace, &layerTrace}) std::sort(v->begin(), v->end());
    }
    EXPECT_EQ(got, heard);
    EXPECT_EQ(gotLayerTrace, layerTrace);
  }
  // An event added to the backend's table without a row in Cases fails here.
  for (int e = 0; e < kDvEvents; ++e) EXPECT_TRUE(seen[e]) << kDvEventNames[e] << " has no row";
}

// The feed event is posted first and yet heard last. The client passes it on by posting to the
// objects' queues, while the hook event behind it is sent and handled at once.
TEST_F(FanOutTest, TheSpeechFeedArrivesAfterTheEventsSentBehindIt) {
  backend->Post(DVE_ASRACQCLOSED, 0, 0);
  backend->Post(DVE_HOOKON, 0, 0);
  desk.RunUntilIdle();
  std::vector<std::string> callbacks;
  // Keeps the callback lines only; a message line such as "KUI dv_HookOn 0 0" does not contain "
  // cb".
  for (const std::string& h : Heard())
    if (h.find(" cb") != std::string::npos) callbacks.push_back(h);
  ASSERT_EQ(callbacks.size(), 4u);
  EXPECT_EQ(callbacks[0], "KUI cbHookOn()");
  EXPECT_EQ(callbacks[1], "Vemra LL cbHookOn()");
  // The two objects take the posted message in their own tasks, so the order between them is left
  // open.
  EXPECT_NE(callbacks[2].find("cbAsrAcqClosed()"), std::string::npos);
  EXPECT_NE(callbacks[3].find("cbAsrAcqClosed()"), std::string::npos);
}

TEST_F(FanOutTest, RemovingTheSecondOfFourKeepsTheOrderOfTheRest) {
  auto& third = Program("Third");
  auto& fourth = Program("Fourth");
  third.Do([&] { third.layer->RegisterMe(); });
  fourth.Do([&] { fourth.layer->RegisterMe(); });
  // Reads the order of delivery from the callback lines. "cbHookOff()" has 11 characters, and with
  // the space before it 12 are cut off: "Vemra LL cbHookOff()" leaves "Vemra LL".
  auto order = [&] {
    Clear();
    Event(DVE_HOOKOFF, 0, 0);
    std::vector<std::string> who;
    for (const std::string& h : Heard())
      if (h.size() > 11 && h.compare(h.size() - 11, 11, "cbHookOff()") == 0) who.push_back(h.substr(0, h.size() - 12));
    return who;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"KUI", "Vemra LL", "Third", "Fourth"}));
  // Starts with a value other than the expected 0, so the check passes only if the call ran and
  // returned 0.
  int removed = 7;
  vemra->Do([&] { removed = vemra->layer->UnRegisterMe(); });
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(order(), (std::vector<std::string>{"KUI", "Third", "Fourth"}));
  EXPECT_EQ(FantelClient->Layers().size(), 3u);
}

TEST_F(FanOutTest, ACallbackMayCallTheBackendWhileTheEventIsPassedOn) {
  // Hanging up is reserved for the owner, so KUI has to open the device first. The state query of
  // the other object works without ownership.
  kui->Do([&] { kui->layer->Open(); });
  // The owner hangs up on the first ring-back; the other object asks for
  // the hook state. The backend posts the hang-up's event meanwhile.
  kui->layer->onCallback = [&](const std::string& cb) {
    if (cb == "cbRingback(1)") {
      // 0 is the backend's answer, which shows that the call got through from inside a callback.
      EXPECT_EQ(kui->layer->HookOn(), 0);
    }
  };
  vemra->layer->onCallback = [&](const std::string& cb) {
    if (cb == "cbRingback(1)") {
      EXPECT_EQ(vemra->layer->GetHookState(), DV_ONHOOK);
    }
  };
  // The test backend posts the hook event while the ring-back is still being passed on, so the
  // event is already waiting when KUI's callback returns.
  backend->onCall = [&](const TestBackendCall& call) {
    if (call.name == "DV_HOOKON") backend->Post(DVE_HOOKON, 0, 0);
  };
  // Open has left calls and events of its own, which would upset the exact lists below.
  Clear();
  Event(DVE_RINGBACK, 0, 1);
  // The posted hook event waits until both objects have had the ring-back. If it were sent
  // instead, its lines would stand between those of KUI and Vemra LL.
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         "KUI dv_Ringback 0 1", "KUI cbRingback(1)",
                         "Vemra LL dv_Ringback 0 1", "Vemra LL cbRingback(1)",
                         "KUI dv_HookOn 0 0", "KUI cbHookOn()",
                         "Vemra LL dv_HookOn 0 0", "Vemra LL cbHookOn()"}));
  ASSERT_EQ(backend->calls.size(), 2u);
  EXPECT_EQ(backend->calls[0].name, "DV_HOOKON");
  // The call carries the handle of device 0, 0x1000, and not the plain number.
  EXPECT_EQ(backend->calls[0].args, (std::vector<long long>{0x1000}));
  EXPECT_EQ(backend->calls[1].name, "DV_GETSTATE");
  // Takes the expectations out again, so callbacks during the teardown do not run them.
  kui->layer->onCallback = nullptr;
  vemra->layer->onCallback = nullptr;
}

// The event itself carries no parameters to the objects. The 1 comes from the hook state, which
// each object asks of the backend, hence two DV_GETSTATE calls; on hook the callback gets 0, as in
// the table of cases.
TEST_F(FanOutTest, ARingThatStopsOffHookSaysSo) {
  backend->state[0].HookState = DV_OFFHOOK;
  Event(DVE_ICCRINGSTOPPED, 0, 0);
  EXPECT_EQ(std::count(Heard().begin(), Heard().end(), "KUI cbIccRingStopped(1)"), 1);
  EXPECT_EQ(std::count(Heard().begin(), Heard().end(), "Vemra LL cbIccRingStopped(1)"), 1);
  EXPECT_EQ(backend->Count("DV_GETSTATE"), 2);
}

// The list of objects changes while the client is walking through it. The object that is gone must
// be left out, and the one behind it must still be served.
TEST_F(FanOutTest, AnObjectRemovedOrDestroyedDuringTheFanOutIsNotServed) {
  auto& third = Program("Third");
  third.Do([&] { third.layer->RegisterMe(); });
  // The first object's callback removes the second; the next event, it
  // destroys it.
  kui->layer->onCallback = [&](const std::string& cb) {
    if (cb == "cbHookOff()") vemra->layer->UnRegisterMe();
    if (cb == "cbHookOn()") {
      // Deletes the object from inside another object's callback. The pointer is cleared at once
      // because the program object still holds it.
      delete vemra->layer;
      vemra->layer = nullptr;
    }
  };
  Event(DVE_HOOKOFF, 0, 0);
  // Third follows directly on KUI: removing the entry between them does not make the walk skip the
  // next one.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"KUI dv_HookOff 0 0", "KUI cbHookOff()",
                                               "Third dv_HookOff 0 0", "Third cbHookOff()"}));
  // Registering again puts Vemra LL at the end, so the destruction hits an entry two places ahead
  // of the walk, where the removal hit the very next one.
  vemra->Do([&] { vemra->layer->RegisterMe(); });
  Clear();
  Event(DVE_HOOKON, 0, 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"KUI dv_HookOn 0 0", "KUI cbHookOn()",
                                               "Third dv_HookOn 0 0", "Third cbHookOn()"}));
  // The client's trace has no line for the destroyed object either, so it was not even tried.
  EXPECT_EQ(ClientTrace(), (std::vector<std::string>{"Hook On", "Layer 'KUI' notified",
                                                     "Layer 'Third' notified"}));
  kui->layer->onCallback = nullptr;
}

// With lParam 0 the three events behave differently. Missing data makes each object beep and calls
// nothing, missing additional information is dropped silently, and a missing caller id still
// reaches the callback as an empty text.
TEST_F(FanOutTest, MissingRecordsReachNoCallback) {
  struct Case {
    TEDvEvent event;
    int beeps;            // one per object
    std::string callback; // "" for none
  } cases[] = {
      {DVE_DATARECEIVED, 2, ""},
      {DVE_ADDIINFO, 0, ""},
      {DVE_CALLERID, 0, "cbCallerId()"},
  };
  for (const Case& c : cases) {
    Clear();
    // Beeps are counted by the desk and not by the lists that Clear empties, so they need their
    // own reset for each case.
    desk.ClearObservations();
    Event(c.event, 0, 0);
    int callbacks = 0;
    for (const std::string& h : Heard()) callbacks += h.find(" cb") != std::string::npos;
    EXPECT_EQ(desk.Beeps(), c.beeps) << kDvEventNames[c.event];
    EXPECT_EQ(callbacks, c.callback.empty() ? 0 : 2) << kDvEventNames[c.event];
    if (!c.callback.empty()) {
      // Entry 0 is KUI's message line, entry 1 its callback.
      EXPECT_EQ(Heard()[1], "KUI " + c.callback);
    }
  }
  // The trace is cleared at the start of a case, so it still holds the lines of the last one, the
  // caller id.
  EXPECT_EQ(ClientTrace()[0], "detected Caller Id :");
}

TEST_F(FanOutTest, TraceLinesAreCutTo99Characters) {
  // The prefix "detected Caller Id :" takes 20 characters, so 79 of the 200 digits remain. The
  // string lives until Event has returned, by which time the message has been handled.
  std::string number(200, '1');
  Event(DVE_CALLERID, 0, Ptr(number.c_str()));
  std::string line = ClientTrace()[0];
  EXPECT_EQ(line.size(), 99u);
  EXPECT_EQ(line, ("detected Caller Id :" + number).substr(0, 99));
}

// The debugger lines depend on FantelDebug alone: with 0 there are none, with 1 there is one from
// the client and one from each object.
TEST_F(FanOutTest, TheSpeechFeedEventWritesToTheDebuggerWhenTheBackendAsks) {
  for (int debug : {0, 1}) {
    FantelDebug = static_cast<INT16>(debug);
    desk.ClearObservations();
    Event(DVE_ASRACQCLOSED, 0, 0);
    std::vector<std::string> expected;
    if (debug)
      expected = {"TC_FantelClient::cbAsrAcqClosed called", "Kabloer \"KUI\" RmAsrAcqClosed called",
                  "Kabloer \"Vemra LL\" RmAsrAcqClosed called"};
    std::vector<std::string> got = desk.DebugLines();
    // The client's line must come first, so it is left out of the sorting. The objects' lines come
    // from separate tasks and may arrive in either order. With no lines at all the offset is 0,
    // because stepping past the end would be invalid.
    std::sort(got.begin() + (got.empty() ? 0 : 1), got.end());
    EXPECT_EQ(got, expected) << debug;
  }
}

// Derives directly from LineTest, because FanOutTest would already have started the programs, and
// with them the client, before the backend could be set up.
class OpenedBeforeReceivingTest : public LineTest {};

// CreateFantelClient calls dv_Open first and StartReceiving after it. An event sent during the
// open finds the client not yet receiving and leaves no trace; otherwise it is handled afterwards
// and traced.
TEST_F(OpenedBeforeReceivingTest, AnOpenedEventBeforeTheClientReceivesIsDropped) {
  struct Case {
    bool sentDuringOpen;
    std::vector<std::string> trace;
  } cases[] = {
      {true, {"StartReceiving ok"}},
      {false, {"StartReceiving ok", "Device Opened"}},
  };
  for (const Case& c : cases) {
    backend->Reset();
    // Set after the backend's reset and before the program starts, since starting it is what opens
    // the device.
    backend->sendOpenedDuringOpen = c.sentDuringOpen;
    ZorbClearSink();
    // Declared inside the loop, so the program ends with each case. The expected "StartReceiving
    // ok" in both cases needs a client created anew, and CreateFantelClient does that only when
    // none exists.
    LineProgram kui("KUI");
    kui.Start(desk);
    EXPECT_EQ(ClientTrace(), c.trace) << c.sentDuringOpen;
  }
}

}  // namespace
