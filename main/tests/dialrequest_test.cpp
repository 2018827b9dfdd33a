// Dial requests from outside the handset: "DialMessageString", the bridge's RmOrbelDial, an outside program's atom; and the numbers that are refused.
#include "main/tests/kyotest.h"
#include "handset/davudview.h"

#include "numbers/phonenumber.h"
#include "queue/dialjob.h"
#include "queue/line.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Sends the controller the registered window messages by which other programs ask for a call, then
// checks the answer, the backend's calls, the message boxes and the trace. The fixture starts the
// suite and clears everything recorded during the start, so what a test sees comes from its own
// requests. A request that dials leaves a job on the line, and tests that dial end by giving it up
// through ForgetTheJob.
class DialRequestTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    UseTestBackend();
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    backend->calls.clear();
    desk.ClearObservations();
    desk.ClearBoxes();
  }

  // RegisterWindowMessage gives the same number for the same name throughout a Windows session, so
  // sender and receiver need to share only the name. Running to idle lets the work started by the
  // message reach the backend before the test looks.
  LRESULT SendRegistered(const char* name, WPARAM w, LPARAM l) {
    LRESULT answer = 0;
    desk.RunInTask([&] { answer = SendMessage(Controller()->HWindow, RegisterWindowMessage(name), w, l); });
    desk.RunUntilIdle();
    return answer;
  }

  // Gives the text of the first dial call, or an empty string when there was none.
  std::string Dialled() const {
    for (const TestBackendCall& c : backend->calls)
      if (c.name == "DV_DIAL") return c.text;
    return "";
  }

  bool Debugged(const std::string& prefix) const {
    // rfind with position 0 compares only at the start of the line, which makes it a begins-with
    // test.
    return std::any_of(desk.DebugLines().begin(), desk.DebugLines().end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  // The line's job dialled; its call is given up so the next test starts idle.
  void ForgetTheJob() {
    // The pointer is fetched before the line is released and used afterwards, so the job has to
    // outlive the handling of UM_LINEALLOC.
    TC_DialJob* job = Controller()->Line()->GetCurrentDialJob();
    if (!job) return;
    desk.RunInTask([&] {
      SendMessage(Controller()->HWindow, UM_LINEALLOC, 2, 0);
      job->Forget();
    });
  }
};

TEST_F(DialRequestTest, AnOutsideProgramsAtomIsDialledAsTheHandsetWould) {
  ATOM atom = GlobalAddAtom("0891234");
  EXPECT_EQ(SendRegistered("RmExternalDialRequest", 0, atom), 1);
  EXPECT_NE(Dialled().find("0891234"), std::string::npos);
  EXPECT_EQ(desk.Beeps(), 1);
  // The 7 is the length of "0891234", without the closing zero.
  EXPECT_TRUE(Debugged("RmExternalDialRequest received: Bytes: 7 , ID=" + std::to_string(atom) + ", Phone#=0891234"));
  // The atom is its owner's.
  char name[16] = "";
  // Reading the name back shows that the receiver did not delete the atom; the sender does that on
  // the next line.
  EXPECT_EQ(GlobalGetAtomName(atom, name, sizeof name), 7u);
  GlobalDeleteAtom(atom);
  ForgetTheJob();
}

TEST_F(DialRequestTest, AnAtomThatNamesNothingDialsNothing) {
  // Zero is no atom at all; 0xC7FF lies in the range of string atoms, but this test has added none
  // there.
  for (LPARAM atom : {LPARAM{0}, LPARAM{0xC7FF}}) {
    backend->calls.clear();
    // The answer is 1 here too, so a sender cannot tell from it whether a number was dialled.
    EXPECT_EQ(SendRegistered("RmExternalDialRequest", 0, atom), 1);
    EXPECT_EQ(backend->Count("DV_DIAL"), 0) << atom;
    EXPECT_TRUE(Debugged("RmExternalDialRequest: the atom names no number")) << atom;
  }
  EXPECT_EQ(Controller()->Line()->GetCurrentDialJob(), nullptr);
}

TEST_F(DialRequestTest, ARequestDuringACallSendsItsDigitsIntoTheCallAndDuringARingDoesNothing) {
  // Off hook stands for a call in progress, so the number goes out as tones instead of a new dial.
  backend->state[0].HookState = DV_OFFHOOK;
  TCPhoneNumber number("", "", "4711", 0, 0);
  EXPECT_EQ(SendRegistered("DialMessageString", 1, reinterpret_cast<LPARAM>(&number)), 0);
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  ASSERT_EQ(backend->Count("DV_SENDDTMF"), 1);
  EXPECT_EQ(backend->calls.back().text, "4711");

  // Back on hook first, so that the ring alone can be what holds the request off.
  backend->state[0].HookState = DV_ONHOOK;
  backend->calls.clear();
  backend->Send(DVE_ICCRING, 0, 1);
  desk.RunUntilIdle();
  EXPECT_EQ(SendRegistered("DialMessageString", 1, reinterpret_cast<LPARAM>(&number)), 0);
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  EXPECT_EQ(backend->Count("DV_SENDDTMF"), 0);
}

TEST_F(DialRequestTest, TheBridgeAsksWhetherTheLineIsFreeAndDialsItsRecord) {
  // With WPARAM 1 the message only asks: 0 means the line is free, 1 that it is taken. The answer
  // turns to 1 with the ring and back to 0 when the ring stops.
  EXPECT_EQ(SendRegistered("RmOrbelDial", 1, 0), 0);
  backend->Send(DVE_ICCRING, 0, 1);
  desk.RunUntilIdle();
  EXPECT_EQ(SendRegistered("RmOrbelDial", 1, 0), 1);
  backend->state[0].HookState = DV_ONHOOK;
  backend->Send(DVE_ICCRINGSTOPPED, 0, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(SendRegistered("RmOrbelDial", 1, 0), 0);

  // The 379-byte record: the number at 279, the name at 329.
  std::array<char, 379> record{};
  // Each text has 50 bytes: 279 to 328 for the number, 329 to 378 for the name, which ends the
  // record. The array starts zeroed, so both texts are terminated.
  std::strcpy(record.data() + 279, "17");
  std::strcpy(record.data() + 329, "Desk");
  EXPECT_EQ(SendRegistered("RmOrbelDial", 0, reinterpret_cast<LPARAM>(record.data())), 0);
  EXPECT_FALSE(Trace("Received OrbelDial (17:Desk)").empty());
  TC_DialJob* job = Controller()->Line()->GetCurrentDialJob();
  ASSERT_NE(job, nullptr);
  // No longer than ExternCount (3): an internal number.
  EXPECT_EQ(job->Number.Internal, 1);
  ForgetTheJob();
  // A dial request without a record is answered with -1, not 0.
  EXPECT_EQ(SendRegistered("RmOrbelDial", 0, 0), -1);
}

TEST_F(DialRequestTest, ABridgeRecordWithABrokenTextIsRefusedAndDialsNothing) {
  struct Case {
    const char* what;
    std::size_t at;
    std::size_t count;
    char fill;
  } cases[] = {
      {"a number that fills its field without its end", 279, 50, '5'},
      {"a name that fills its field without its end", 329, 50, 'N'},
      {"a number that is no UTF-8", 279, 1, '\xC3'},
  };
  for (const Case& c : cases) {
    std::array<char, 379> record{};
    std::strcpy(record.data() + 279, "17");
    // Overwrites part of a good record. Fifty fives fill 279 to 328 and leave no closing zero;
    // fifty Ns do the same up to the record's last byte, so reading on would leave the array. The
    // single C3 begins a two-byte UTF-8 character, but the "7" that follows cannot complete it.
    std::fill_n(record.data() + c.at, c.count, c.fill);
    EXPECT_EQ(SendRegistered("RmOrbelDial", 0, reinterpret_cast<LPARAM>(record.data())), -1) << c.what;
    EXPECT_EQ(Controller()->Line()->GetCurrentDialJob(), nullptr) << c.what;
  }
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  // Two lines for the two unterminated rows, one below for the bad UTF-8; the "Received" line must
  // not appear for a refused record.
  EXPECT_EQ(Trace("OrbelDial record refused: a text fills its field without its end").size(), 2u);
  EXPECT_EQ(Trace("OrbelDial record refused: a text is not UTF-8").size(), 1u);
  EXPECT_TRUE(Trace("Received OrbelDial").empty());
}

TEST_F(DialRequestTest, ANumberTooLongForTheDialBufferIsRefusedWholeWithAMessage) {
  const std::string longNumber(40, '5');
  TCPhoneNumber number("", "", longNumber, 0, 0);
  // The answer is 0 although the number is refused; only the message box tells the person.
  EXPECT_EQ(SendRegistered("DialMessageString", 1, reinterpret_cast<LPARAM>(&number)), 0);
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  EXPECT_EQ(BoxTexts(), (Lines{"The number is too long to dial: at most 29 characters."}));
  EXPECT_EQ(Controller()->Line()->GetCurrentDialJob(), nullptr);

  // Typed into the handset, the same.
  desk.ClearBoxes();
  desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), longNumber);
  // This way goes through the handset's own button, so the limit has to hold on both paths.
  desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
  desk.RunUntilIdle();
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
  EXPECT_EQ(BoxTexts(), (Lines{"The number is too long to dial: at most 29 characters."}));

  // A dial string of 29 characters still goes: here the blank in front of
  // the number (no outside-line prefix) and 28 digits.
  TCPhoneNumber longest("", "", std::string(28, '5'), 0, 0);
  desk.ClearBoxes();
  EXPECT_EQ(SendRegistered("DialMessageString", 1, reinterpret_cast<LPARAM>(&longest)), 0);
  EXPECT_EQ(BoxTexts(), Lines{});
  // The calls were not cleared since the start of the test, so this one is the 29-character string
  // and the refused numbers added none.
  EXPECT_EQ(backend->Count("DV_DIAL"), 1);
  ForgetTheJob();
}

TEST_F(DialRequestTest, ADialMessageWithoutItsNumberFlagShowsItsBoxAndDialsNothing) {
  TCPhoneNumber number("", "", "4711", 0, 0);
  // The pointer is a good one; the zero flag in WPARAM alone decides that it is not used.
  EXPECT_EQ(SendRegistered("DialMessageString", 0, reinterpret_cast<LPARAM>(&number)), 0);
  EXPECT_EQ(BoxTexts(), (Lines{"You should pass a pointer to an instance of TC_PhoneNumber"}));
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
}

}  // namespace
