// Line layer objects: registration, the single owner, every operation gated by ownership, and the fallbacks without a backend.
#include "line/tests/linetest.h"
#include "numbers/phonenumber.h"
#include "numbers/userprofile.h"

namespace {

using linetest::Heard;
using linetest::LineProgram;
using linetest::LineTest;
using linetest::TLoggingKabloer;

constexpr long long kHandle = 0x1000;  // device 0 as DV_OPEN answers it
// Five is neither a refusal nor a fallback in the table below, nor one of the state values 11 to
// 18, so a result of 5 can only have come from the backend.
constexpr long long kAnswer = 5;       // what the test backend answers every call

// These values stand at namespace scope because the lambdas of the table convert to plain function
// pointers and so cannot capture locals. Dialled without a profile, this number gives
// "49-89-1234".
TCPhoneNumber g_number("49", "89", "1234", 0, 0);
char g_wave[] = "C:\\temp\\sux.wav";
char g_speechIni[] = "\\DVL\\KYO\\MAIN\\BIN\\RHX.INI";
char g_data[] = "xy";
// Its size of 20 bytes is also an expected argument: the GetAddiInfoCaption row looks for
// {kHandle, 5, 20}.
char g_caption[20];

// One row describes an operation for three situations: called by a non-owner, called by the owner,
// and called with no backend loaded. A row with ownerOnly false still fills in refusal, but that
// value is not compared.
struct OpCase {
  const char* op;
  // The explicit long long result gives every lambda the same pointer type, whatever the wrapped
  // method returns.
  long long (*call)(TC_Kabloer& k);
  bool ownerOnly;
  long long refusal;   // a non-owner's answer to an owner-only operation
  long long answer;    // with the backend's answers below
  const char* entry;   // the backend call, null for none
  std::vector<long long> args;
  const char* text;
  long long fallback;  // with no backend in the system
};

// The device record the backend copies: a distinct value in every field.
TDvDeviceState DistinctState() {
  // Starts from the after-load record of device 0 and overwrites the eight fields that the state
  // queries read. The values 11 to 18 return as the answers of the rows GetDialMode to
  // GetMuteState, so a query that read a neighbouring field would give a wrong number.
  TDvDeviceState s = DvStateAfterLoad(0);
  s.DialMode = 11;
  s.HookState = 12;
  s.HandSetHookState = 13;
  s.Speaker = 14;
  s.SpeakerVolume = 15;
  s.BlasterIn = 16;
  s.BlasterOut = 17;
  s.Mute = 18;
  return s;
}

// The rows hold the expectations for both table tests, so a new operation needs its refusal,
// answer and fallback together. The arguments are what the backend must receive, not what the
// caller passed: Set(1, 0, 5, 0, -1) arrives as 2, 2, 1, 2, 1 after the handle, where in the last
// four places zero has become 2 and a nonzero value 1. CanDetect is the row whose backend call
// carries no handle.
const std::vector<OpCase>& Operations() {
  // Built on the first call and handed out by reference, so the tests share one table.
  static const std::vector<OpCase> ops = {
      {"Dial", [](TC_Kabloer& k) -> long long { return k.Dial(&g_number, nullptr); },
       true, -1, kAnswer, "DV_DIAL", {kHandle}, "49-89-1234", -1},
      {"SetDialMode", [](TC_Kabloer& k) -> long long { return k.SetDialMode(2); },
       true, -1, kAnswer, "DV_SETDIALMODE", {kHandle, 2}, "", -1},
      {"SendDtmf", [](TC_Kabloer& k) -> long long { return k.SendDtmf("123"); },
       true, -1, kAnswer, "DV_SENDDTMF", {kHandle}, "123", -1},
      {"Set", [](TC_Kabloer& k) -> long long { return k.Set(1, 0, 5, 0, -1); },
       false, 0, kAnswer, "DV_SET", {kHandle, 2, 2, 1, 2, 1}, "", -2},
      {"HookOn", [](TC_Kabloer& k) -> long long { return k.HookOn(); },
       true, -1, kAnswer, "DV_HOOKON", {kHandle}, "", -1},
      {"HookOff", [](TC_Kabloer& k) -> long long { return k.HookOff(); },
       true, -1, kAnswer, "DV_HOOKOFF", {kHandle}, "", -1},
      {"EnableMute", [](TC_Kabloer& k) -> long long { return k.EnableMute(1); },
       true, -1, kAnswer, "DV_ENABLEMUTE", {kHandle, 1}, "", -1},
      {"EnableSpeaker", [](TC_Kabloer& k) -> long long { return k.EnableSpeaker(0); },
       true, -1, kAnswer, "DV_ENABLESPEAKER", {kHandle, 0}, "", -1},
      {"EnableBlasterIn", [](TC_Kabloer& k) -> long long { return k.EnableBlasterIn(1); },
       true, -1, kAnswer, "DV_ENABLEBLASTERIN", {kHandle, 1}, "", -1},
      {"EnableBlasterOut", [](TC_Kabloer& k) -> long long { return k.EnableBlasterOut(0); },
       true, -1, kAnswer, "DV_ENABLEBLASTEROUT", {kHandle, 0}, "", -1},
      {"SetSpeakerVolume", [](TC_Kabloer& k) -> long long { return k.SetSpeakerVolume(60); },
       true, -1, kAnswer, "DV_SETSPEAKERVOLUME", {kHandle, 60}, "", -1},
      {"Reset", [](TC_Kabloer& k) -> long long { return k.Reset(); },
       true, -1, kAnswer, "DV_RESET", {kHandle}, "", -1},
      {"CanDetect", [](TC_Kabloer& k) -> long long { return k.CanDetect(CD_RINGBACK); },
       false, 0, kAnswer, "DV_CANDETECT", {CD_RINGBACK}, "", 0},
      {"GetDialMode", [](TC_Kabloer& k) -> long long { return k.GetDialMode(); },
       false, 0, 11, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetHookState", [](TC_Kabloer& k) -> long long { return k.GetHookState(); },
       false, 0, 12, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetHandSetHookState", [](TC_Kabloer& k) -> long long { return k.GetHandSetHookState(); },
       false, 0, 13, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetSpeakerState", [](TC_Kabloer& k) -> long long { return k.GetSpeakerState(); },
       false, 0, 14, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetSpeakerVolume", [](TC_Kabloer& k) -> long long { return k.GetSpeakerVolume(); },
       false, 0, 15, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetBlasterInState", [](TC_Kabloer& k) -> long long { return k.GetBlasterInState(); },
       false, 0, 16, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetBlasterOutState", [](TC_Kabloer& k) -> long long { return k.GetBlasterOutState(); },
       false, 0, 17, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetMuteState", [](TC_Kabloer& k) -> long long { return k.GetMuteState(); },
       false, 0, 18, "DV_GETSTATE", {kHandle}, "", -1},
      {"GetFastDialing", [](TC_Kabloer& k) -> long long { return k.GetFastDialing(); },
       false, 0, -1, nullptr, {}, "", -1},
      {"Setup", [](TC_Kabloer& k) -> long long { return k.Setup(0x77); },
       false, 0, kAnswer, "DV_SETUP", {kHandle, 0x77}, "", -2},
      {"PutData", [](TC_Kabloer& k) -> long long { return k.PutData(g_data, 2); },
       false, 0, kAnswer, "DV_PUTDATA", {kHandle, 2}, "xy", 1},
      {"GetAddiInfoCaption",
       [](TC_Kabloer& k) -> long long { return k.GetAddiInfoCaption(5, g_caption, sizeof g_caption); },
       false, 0, kAnswer, "DV_GETADDIINFOCAPTION", {kHandle, 5, 20}, "", 0},
      {"IsDataLover", [](TC_Kabloer& k) -> long long { return k.IsDataLover(); },
       false, 0, 1, nullptr, {}, "", 0},
      {"IsAddiInfoProvider", [](TC_Kabloer& k) -> long long { return k.IsAddiInfoProvider(); },
       false, 0, 1, nullptr, {}, "", 0},
      {"StartRecording", [](TC_Kabloer& k) -> long long { return k.StartRecording(g_wave); },
       true, 0, kAnswer, "DV_STARTRECORDING", {kHandle}, "C:\\temp\\sux.wav", 0},
      {"PauseRecording", [](TC_Kabloer& k) -> long long { return k.PauseRecording(9, 1); },
       true, -1, kAnswer, "DV_PAUSERECORDING", {kHandle, 9, 1}, "", -1},
      {"StopRecording", [](TC_Kabloer& k) -> long long { return k.StopRecording(9); },
       true, -1, kAnswer, "DV_STOPRECORDING", {kHandle, 9}, "", -1},
      {"IsRecording", [](TC_Kabloer& k) -> long long { return k.IsRecording(); },
       true, -1, kAnswer, "DV_ISRECORDING", {kHandle}, "", -1},
      {"StartPlaying", [](TC_Kabloer& k) -> long long { return k.StartPlaying(g_wave); },
       true, 0, kAnswer, "DV_STARTPLAYING", {kHandle}, "C:\\temp\\sux.wav", 0},
      {"ForwardPlaying", [](TC_Kabloer& k) -> long long { return k.ForwardPlaying(9, 100); },
       true, -1, kAnswer, "DV_FORWARDPLAYING", {kHandle, 9, 100}, "", -1},
      {"StopPlaying", [](TC_Kabloer& k) -> long long { return k.StopPlaying(9); },
       true, -1, kAnswer, "DV_STOPPLAYING", {kHandle, 9}, "", -1},
      {"IsPlaying", [](TC_Kabloer& k) -> long long { return k.IsPlaying(); },
       true, -1, kAnswer, "DV_ISPLAYING", {kHandle}, "", -1},
      {"AsrInit", [](TC_Kabloer& k) -> long long { return k.AsrInit(0x55, 1, g_speechIni); },
       false, 0, kAnswer, "DV_ASRINIT", {kHandle, 0x55, 1}, "\\DVL\\KYO\\MAIN\\BIN\\RHX.INI", 0},
      {"AsrDone", [](TC_Kabloer& k) -> long long { return k.AsrDone(0x1234); },
       false, 0, kAnswer, "DV_ASRDONE", {kHandle, 0x1234}, "", -2},
      {"AsrOpenAcq", [](TC_Kabloer& k) -> long long { return k.AsrOpenAcq(0x1234); },
       true, -1, kAnswer, "DV_ASROPENACQ", {kHandle, 0x1234}, "", -1},
      {"AsrCloseAcq", [](TC_Kabloer& k) -> long long { return k.AsrCloseAcq(0x1234); },
       true, -1, kAnswer, "DV_ASRCLOSEACQ", {kHandle, 0x1234}, "", -1},
      {"EnableSignalInfo", [](TC_Kabloer& k) -> long long { return k.EnableSignalInfo(1); },
       true, -1, kAnswer, "DV_ENABLESIGNALINFO", {kHandle, 1}, "", -1},
      {"UsesSoundcard", [](TC_Kabloer& k) -> long long { return k.UsesSoundcard(); },
       false, 0, kAnswer, "DV_USESSOUNDCARD", {kHandle}, "", 0},
  };
  return ops;
}

class KabloerTest : public LineTest {
 protected:
  // Every entry point answers kAnswer; the state record has distinct fields.
  void AnswerEverything() {
    // The null check has to come first, since a std::string cannot be made from a null entry.
    // DV_GETSTATE is left out because a fixed answer there stands for a refused record, as the
    // test with DVERR_NOTOPEN shows; the state queries need the record itself.
    for (const OpCase& op : Operations())
      if (op.entry && std::string(op.entry) != "DV_GETSTATE") backend->answers[op.entry] = kAnswer;
    backend->state[0] = DistinctState();
  }

  // Runs one row in the task of the given program. The starting value 0x7FFF occurs nowhere in the
  // table, so a step that did not run cannot pass for a right answer.
  long long Run(LineProgram& p, const OpCase& op) {
    long long result = 0x7FFF;
    p.Do([&] { result = op.call(*p.layer); });
    return result;
  }
};

// KUI registers and opens, which makes it the owner; Vemra LL only registers. Both then run every
// row, and the calls recorded by the backend are compared as well as the answer. For Dial, Vemra
// LL must get -1 with no call recorded, while KUI must get 5 and one DV_DIAL with the handle
// 0x1000.
TEST_F(KabloerTest, EveryOperationIsGatedByOwnershipOrOpenToAll) {
  auto& kui = Program("KUI");
  auto& vemra = Program("Vemra LL");
  kui.Do([&] {
    ASSERT_EQ(kui.layer->RegisterMe(), 0);
    ASSERT_EQ(kui.layer->Open(), 0);
  });
  vemra.Do([&] { ASSERT_EQ(vemra.layer->RegisterMe(), 0); });
  AnswerEverything();
  for (const OpCase& op : Operations()) {
    SCOPED_TRACE(op.op);
    std::vector<TestBackendCall> expected;
    // Without an entry point the list stays empty, and the comparison then demands that no backend
    // call was made at all, as for GetFastDialing.
    if (op.entry) expected.push_back(TestBackendCall{op.entry, op.args, op.text});
    // ASSERT_EQ returns from the enclosing function, so this has to be a lambda without a result.
    // Leaving at a size mismatch also keeps the loop from indexing past the end of expected.
    auto same = [&](const std::vector<TestBackendCall>& calls) {
      ASSERT_EQ(calls.size(), expected.size());
      for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].name, expected[i].name);
        EXPECT_EQ(calls[i].args, expected[i].args);
        EXPECT_EQ(calls[i].text, expected[i].text);
      }
    };

    // The record of calls keeps growing, so it is emptied before each run; otherwise the set-up or
    // the previous run would be counted in.
    backend->calls.clear();
    long long notOwner = Run(vemra, op);
    if (op.ownerOnly) {
      EXPECT_EQ(notOwner, op.refusal) << "the non-owner";
      // The answer alone would not prove the gate, because the call could have reached the device
      // before being refused.
      EXPECT_TRUE(backend->calls.empty()) << "the backend saw the non-owner's call";
    } else {
      // An operation open to all gives the non-owner the same answer and the same backend call as
      // the owner.
      EXPECT_EQ(notOwner, op.answer) << "the non-owner";
      same(backend->calls);
    }

    backend->calls.clear();
    EXPECT_EQ(Run(kui, op), op.answer) << "the owner";
    same(backend->calls);
  }
}

// Covers a library that lacks a needed entry point and one that does not exist. Both leave
// FantelClient null, so the answers must be the same fallbacks.
TEST_F(KabloerTest, EveryOperationAnswersItsFallbackWithoutABackend) {
  for (const char* dll : {"TestBackendMissing.DLL", "NoSuchBackend.DLL"}) {
    SCOPED_TRACE(dll);
    UseBackend(dll);
    // A local program instead of Program(), so that its object is destroyed at the end of the
    // pass. That closes the stand-by program, and the next pass starts a new one with its own
    // DllName.
    LineProgram kui("KUI");
    kui.Start(desk);
    ASSERT_EQ(FantelClient, nullptr);
    // Even an object that holds the line reaches no backend.
    TC_Kabloer::Owner = kui.layer;
    for (const OpCase& op : Operations()) EXPECT_EQ(Run(kui, op), op.fallback) << op.op;
    // The line is made free again so that the -2 expected from Open below is the answer for a
    // missing backend, not the -1 for a line somebody holds.
    TC_Kabloer::Owner = nullptr;
    int reg = 0, unreg = 0, open = 0, isOpen = 0;
    kui.Do([&] {
      reg = kui.layer->RegisterMe();
      unreg = kui.layer->UnRegisterMe();
      open = kui.layer->Open();
      isOpen = kui.layer->IsOpen();
    });
    EXPECT_EQ(reg, -1);
    EXPECT_EQ(unreg, -1);
    EXPECT_EQ(open, -2);
    EXPECT_EQ(isOpen, 0);
  }
}

TEST_F(KabloerTest, RegistrationAnswersOnceEach) {
  auto& kui = Program("KUI");
  std::vector<int> answers;
  kui.Do([&] {
    TC_Kabloer& k = *kui.layer;
    // A braced list is evaluated from left to right, so the five calls run in the order written.
    // Unregistering first fails, registering works once and is refused the second time, and
    // unregistering follows the same pattern.
    answers = {k.UnRegisterMe(), k.RegisterMe(), k.RegisterMe(), k.UnRegisterMe(), k.UnRegisterMe()};
  });
  EXPECT_EQ(answers, (std::vector<int>{-1, 0, -1, 0, -1}));
}

// The steps form one sequence: each starts with the owner that the step before left behind, so
// rows cannot be moved or removed alone. After every step both the answer and the static Owner are
// checked, which shows that a refused call leaves the owner as it was.
TEST_F(KabloerTest, OneOwnerAtATime) {
  auto& kui = Program("KUI");
  auto& vemra = Program("Vemra LL");
  TC_Kabloer& a = *kui.layer;
  TC_Kabloer& b = *vemra.layer;
  struct Step {
    TC_Kabloer* who;
    int (TC_Kabloer::*op)();
    int answer;
    TC_Kabloer* ownerAfter;
  } steps[] = {
      {&b, &TC_Kabloer::Close, -1, nullptr},  // nobody owns it
      {&a, &TC_Kabloer::Open, 0, &a},
      {&b, &TC_Kabloer::Open, -1, &a},
      {&a, &TC_Kabloer::Open, -1, &a},   // the owner again: refused, still the owner
      {&b, &TC_Kabloer::Close, -1, &a},  // a non-owner cannot close
      {&a, &TC_Kabloer::IsOpen, 1, &a},
      {&b, &TC_Kabloer::IsOpen, 0, &a},  // registered or not, the device is not its own
      {&a, &TC_Kabloer::Close, 0, nullptr},
      {&a, &TC_Kabloer::Close, -1, nullptr},
      {&a, &TC_Kabloer::IsOpen, 0, nullptr},
      {&b, &TC_Kabloer::Open, 0, &b},
  };
  // Only b registers. Since a opens the line all the same, ownership does not depend on
  // registration.
  vemra.Do([&] { b.RegisterMe(); });
  for (const Step& s : steps) {
    int answer = 0;
    // Every step runs in the task of KUI, even those on the object of Vemra LL: ownership goes by
    // the object, not by the calling task.
    kui.Do([&] { answer = (s.who->*s.op)(); });
    // The pointer difference is the index of the row, printed when a check fails.
    EXPECT_EQ(answer, s.answer) << &s - steps;
    EXPECT_EQ(TC_Kabloer::Owner, s.ownerAfter) << &s - steps;
  }
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == b);
  std::vector<std::string> trace = KabloerTrace();
  // The table calls Open four times, twice by each object. Two of these are refused, b while a
  // owns the line and a when it already does, which gives the two failure lines below. The
  // comparison is for whole lines, so the trailing blank counts.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "About to open "), 4);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "open failed return -1"), 2);
}

// Both queries come from the owner with no Close between them. Only the answer of DV_ISOPEN
// changes, so the second result of 0 must come from the backend and not from the ownership test.
TEST_F(KabloerTest, IsOpenAsksTheBackendForDeviceZero) {
  auto& kui = Program("KUI");
  int open = 0, closed = 0;
  kui.Do([&] {
    kui.layer->Open();
    open = kui.layer->IsOpen();
    backend->answers["DV_ISOPEN"] = 0;
    closed = kui.layer->IsOpen();
  });
  EXPECT_EQ(open, 1);
  EXPECT_EQ(closed, 0);
  // The query passes the device number 0, not the handle 0x1000 that the other device calls carry.
  EXPECT_EQ(backend->calls.back().args, (std::vector<long long>{0}));
}

TEST_F(KabloerTest, DestroyingTheOwnerLeavesNoOwner) {
  auto& kui = Program("KUI");
  auto& vemra = Program("Vemra LL");
  kui.Do([&] { kui.layer->Open(); });
  // Quitting deletes the object in its own task without a Close before it, so the destructor has
  // to give up the ownership. Vemra LL is still there, which keeps the stand-by program running
  // for the Open that follows.
  kui.Quit();
  EXPECT_EQ(TC_Kabloer::Owner, nullptr);
  int open = 0;
  vemra.Do([&] { open = vemra.layer->Open(); });
  EXPECT_EQ(open, 0);
}

// Vemra LL registers before KUI and is expected to hear of the opening first. The third program
// has a line layer object too but does not register, so it must not appear in the list.
TEST_F(KabloerTest, OpenTellsEveryRegisteredObjectBeforeItReturns) {
  auto& kui = Program("KUI");
  auto& vemra = Program("Vemra LL");
  auto& other = Program("unregistered");
  (void)other;
  vemra.Do([&] { vemra.layer->RegisterMe(); });
  std::vector<std::string> heardByThen;
  kui.Do([&] {
    kui.layer->RegisterMe();
    // Emptied after the registration, so that what follows holds just the effects of Open.
    Heard().clear();
    ZorbClearSink();
    kui.layer->Open();
    // The copy is taken inside the step, directly after Open returns. Reading the list after Do
    // would also accept notices that were delivered later, while the session ran idle.
    heardByThen = Heard();
  });
  // For each object the window message comes before its callback, and 4096 is the handle 0x1000 in
  // decimal.
  EXPECT_EQ(heardByThen, (std::vector<std::string>{
                             "Vemra LL dv_DeviceOpened 0 4096", "Vemra LL cbDeviceOpened(4096)",
                             "KUI dv_DeviceOpened 0 4096", "KUI cbDeviceOpened(4096)"}));
  EXPECT_EQ(ClientTrace(), (std::vector<std::string>{"Device Opened", "Layer 'Vemra LL' notified",
                                                     "Layer 'KUI' notified"}));
}

// Without a profile the number is dialled whole. With one, the country 49 matches and the area 30
// differs from 89, so "0 030-777" is made of the prefix 0, the long-distance 0 with the area 30,
// and the number; the international 00 is not used.
TEST_F(KabloerTest, DialPassesTheWholeNumberOrTheDialStringCutTo199) {
  auto& kui = Program("KUI");
  kui.Do([&] { kui.layer->Open(); });
  TCUserProfile profile;
  profile.Prefix = "0";
  profile.LongDistance = "0";
  profile.International = "00";
  profile.Country = "49";
  profile.Area = "89";
  TCPhoneNumber berlin("49", "30", "777", 0, 0);
  // Country and area are empty so that the dial string consists of sevens alone and the cut can be
  // checked by its length.
  TCPhoneNumber longNumber("", "", std::string(250, '7'), 0, 0);
  struct Case {
    TCPhoneNumber* number;
    TCUserProfile* profile;
    int answer;
    const char* dialled;  // null: no call
  } cases[] = {
      {&berlin, nullptr, 0, "49-30-777"},
      {&berlin, &profile, 0, "0 030-777"},
      {&longNumber, nullptr, 0, nullptr},  // 199 sevens, below
      {nullptr, &profile, -1, nullptr},
  };
  for (const Case& c : cases) {
    backend->calls.clear();
    // Seven is neither of the expected answers, so it shows up if Dial was not reached.
    int answer = 7;
    kui.Do([&] { answer = kui.layer->Dial(c.number, c.profile); });
    EXPECT_EQ(answer, c.answer);
    // This case is picked by its pointer, before the test of dialled, because its null there does
    // not mean that no call is made.
    if (c.number == &longNumber) {
      ASSERT_EQ(backend->calls.size(), 1u);
      EXPECT_EQ(backend->calls[0].text, std::string(199, '7'));
    } else if (c.dialled) {
      ASSERT_EQ(backend->calls.size(), 1u);
      EXPECT_EQ(backend->calls[0].text, c.dialled);
    } else {
      EXPECT_TRUE(backend->calls.empty());
    }
  }
}

// Of 150 digits, 99 must arrive. A null string still leads to a backend call, with an empty text,
// so two calls are expected in all.
TEST_F(KabloerTest, TouchTonesAreCutTo99Digits) {
  auto& kui = Program("KUI");
  std::string digits(150, '5');
  kui.Do([&] {
    kui.layer->Open();
    kui.layer->SendDtmf(digits.c_str());
    kui.layer->SendDtmf(nullptr);
  });
  ASSERT_EQ(backend->Count("DV_SENDDTMF"), 2);
  EXPECT_EQ(backend->calls[backend->calls.size() - 2].text, std::string(99, '5'));
  EXPECT_EQ(backend->calls.back().text, "");
}

// The answer is the low word taken as a signed number, except that a nonzero value with a low word
// of zero becomes 1. So 0x00020005 gives 5 and 0xFFFF gives -1, while 0x00010000, which would be
// cut to 0 and look idle, gives 1.
TEST_F(KabloerTest, BusyQueriesKeepABusyAnswerWhoseLowWordIsZero) {
  auto& kui = Program("KUI");
  struct Case {
    long long backendAnswer;
    int answer;
  } cases[] = {{0, 0}, {1, 1}, {0x00010000, 1}, {0x00020005, 5}, {-16, -16}, {0xFFFF, -1}};
  kui.Do([&] { kui.layer->Open(); });
  for (const Case& c : cases) {
    backend->answers["DV_ISRECORDING"] = c.backendAnswer;
    backend->answers["DV_ISPLAYING"] = c.backendAnswer;
    int recording = 7, playing = 7;
    kui.Do([&] {
      recording = kui.layer->IsRecording();
      playing = kui.layer->IsPlaying();
    });
    EXPECT_EQ(recording, c.answer) << c.backendAnswer;
    EXPECT_EQ(playing, c.answer) << c.backendAnswer;
  }
}

TEST_F(KabloerTest, StateQueriesAnswerMinusOneForARefusedRecord) {
  auto& kui = Program("KUI");
  // An answer set for DV_GETSTATE makes the backend refuse the record, and the query must then
  // return -1 instead of a field value.
  backend->answers["DV_GETSTATE"] = DVERR_NOTOPEN;
  int hook = 0;
  kui.Do([&] { hook = kui.layer->GetHookState(); });
  EXPECT_EQ(hook, -1);
}

// This library loads and gives a client, but lacks the optional entry points. The expected answers
// are the fallbacks of the table without a backend, in contrast to the 1 that IsDataLover and
// IsAddiInfoProvider give with the full test backend.
TEST_F(KabloerTest, WithoutTheOptionalEntryPointsNothingIsCalled) {
  UseBackend("TestBackendPlain.DLL");
  auto& kui = Program("KUI");
  ASSERT_NE(FantelClient, nullptr);
  int lover = 7, provider = 7, put = 7, caption = 7;
  kui.Do([&] {
    lover = kui.layer->IsDataLover();
    provider = kui.layer->IsAddiInfoProvider();
    put = kui.layer->PutData(g_data, 2);
    caption = kui.layer->GetAddiInfoCaption(1, g_caption, sizeof g_caption);
  });
  EXPECT_EQ(lover, 0);
  EXPECT_EQ(provider, 0);
  EXPECT_EQ(put, 1);
  EXPECT_EQ(caption, 0);
  // A missing optional entry point is no binding failure, which would have been heard as beeps.
  EXPECT_EQ(desk.Beeps(), 0);
}

// The answer is set before the program starts, and the program ends with the pass, so each start
// meets its own setting.
TEST_F(KabloerTest, TheDebugSwitchOfTheBackendWritesTheSpeechStartToTheDebugger) {
  for (int debug : {0, 1}) {
    backend->answers["DV_ISDEBUGENABLED"] = debug;
    LineProgram kui("KUI");
    kui.Start(desk);
    // Drops whatever the start wrote. The comparison below is for the whole list, so AsrInit must
    // write exactly one line with the switch on and none with it off.
    desk.ClearObservations();
    kui.Do([&] { kui.layer->AsrInit(1, 0, g_speechIni); });
    std::vector<std::string> expected;
    if (debug) expected.push_back("TC_Kabloer::AsrInit called");
    EXPECT_EQ(desk.DebugLines(), expected) << debug;
  }
}

}  // namespace
