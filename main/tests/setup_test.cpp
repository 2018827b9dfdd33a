// The controller's set-up: every step that can fail shows its text, and the set-up goes on or stops as it should; the clean-up's order.
#include "main/tests/kyotest.h"

#include "handset/davudview.h"
#include "queue/line.h"
#include "platform/user/menu.h"

#include <fstream>
#include <functional>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Starts and stops the whole program under prepared conditions and judges it from outside: by the
// message boxes, ini keys, files, trace lines and recorded backend calls it leaves. Conditions
// such as a missing backend, a damaged file or a scripted device answer have to be in place before
// StartKyo, because the set-up meets them during the start. The table-driven tests cover failing
// set-up steps; the later fixtures cover the dial mode, the clean-up, refused messages, the
// character table and closing from the handset. StopKyo or a posted close ends the run, after
// which Controller() is expected to be null.
constexpr const char* kNoPhone = "Unable to initialize phone interface.";
constexpr const char* kNoDatabase = "Cant open databasefile";
constexpr const char* kNoDesktop = "Unable to restore desktop.";
constexpr const char* kNoToneOrPulse = "Tone/Pulse-dialing not supported by hardware.";

// One start condition and its expected result. arrange runs before the program exists, so it can
// touch files, ini keys and the backend but not the controller. boxes is compared as a whole, so
// an extra text or a changed order fails just as a missing text does.
struct SetupCase {
  const char* name;
  std::function<void(KyoTest&)> arrange;
  Lines boxes;     // the texts shown, in order
  bool runSetup;   // UM_RUNSETUP asked the handset for the phone setup
};

class SetupTest : public KyoTest, public ::testing::WithParamInterface<SetupCase> {
 public:
  void Arrange() { GetParam().arrange(*this); }
};

// Replaces the file's whole content. Binary mode keeps the bytes exactly as given, with no
// line-end translation.
void WriteSuiteFile(KyoTest& t, const char* name, const std::string& bytes) {
  std::ofstream(t.desk.SuiteDir() + "/" + name, std::ios::binary) << bytes;
}

const SetupCase kCases[] = {
    {"AllThere", [](KyoTest& t) { t.UseTestBackend(); }, {}, false},
    {"NoBackend",
     [](KyoTest&) { WritePrivateProfileString("DLLs", "DllName", "NoSuchBackend.DLL", "Fantel.Ini"); },
     {kNoPhone}, true},
    {"NoLine",
     [](KyoTest& t) {
       t.UseTestBackend();
       // The backend itself loads here and the failure comes from its open call, unlike the case
       // above, where no backend is found; both must end in the same text.
       t.backend->answers["DV_OPEN"] = -1;
     },
     {kNoPhone}, true},
    {"NoDatabases",
     [](KyoTest& t) {
       t.UseTestBackend();
       WriteSuiteFile(t, "fun.db", std::string(300, '\x7f'));
     },
     {kNoDatabase}, true},
    {"NoPanels", [](KyoTest& t) { t.UseTestBackend(); }, {}, false},
    {"NoJobFile",
     [](KyoTest& t) {
       t.UseTestBackend();
       // The result of remove is ignored, so the case also holds when the file was not there to
       // begin with.
       std::remove((t.desk.SuiteDir() + "/dial2.job").c_str());
     },
     {}, false},
    {"BrokenJobFile",
     [](KyoTest& t) {
       t.UseTestBackend();
       // The hex escape ends at the g, which is no hex digit, so the file starts with the bytes 1
       // and 2 followed by plain text.
       WriteSuiteFile(t, "dial2.job", "\x01\x02garbage");
     },
     {}, false},
    {"BrokenDesktop",
     [](KyoTest& t) {
       t.UseTestBackend();
       WriteSuiteFile(t, "telva.dsk", "\xff\xff\xff\xffnot a desktop at all");
     },
     {kNoDesktop}, false},
    {"NeitherToneNorPulse",
     [](KyoTest& t) {
       t.UseTestBackend();
       t.backend->answers["DV_SETDIALMODE"] = -1;
     },
     {kNoToneOrPulse}, false},
    {"NoBackendAndBrokenDesktop",
     [](KyoTest& t) {
       // Two steps fail in one start: the phone text must come first and the desktop text second,
       // which shows that the first failure does not cut the set-up short.
       WritePrivateProfileString("DLLs", "DllName", "NoSuchBackend.DLL", "Fantel.Ini");
       WriteSuiteFile(t, "telva.dsk", "cut");
     },
     {kNoPhone, kNoDesktop}, true},
};

TEST_P(SetupTest, EachFailingStepShowsItsTextAndTheRestGoesOn) {
  Arrange();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  // The texts are compared in the order shown, and an empty list demands a start without a single
  // box.
  EXPECT_EQ(BoxTexts(), GetParam().boxes);
  for (const auto& box : desk.Boxes()) EXPECT_EQ(box.caption, "Error") << box.text;
  // Every step ran: the set-up reached its end, the handset shows, the splash is gone.
  EXPECT_EQ(Trace("setup: done"), Lines{"setup: done"});
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(IsWindowVisible(Handset()));
  char handle[16];
  // The key holds the window handle as at least four lower-case hex digits without a prefix: a
  // handle of 0x1a2 is expected as 01a2. The clean-up later writes 0x0000, with the prefix.
  std::snprintf(handle, sizeof handle, "%04x", static_cast<unsigned>(Controller()->HWindow));
  EXPECT_EQ(Ini("other", "KuiHandle"), handle);
  // UM_RUNSETUP writes ReRun before the handset opens the phone setup.
  EXPECT_EQ(Ini("TelvaCheck", "ReRun") == "1", GetParam().runSetup);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Steps, SetupTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class KuiTest : public KyoTest {};

TEST_F(KuiTest, TheDialModeProbeFollowsThePulseKeyAndWhatTheHardwareTakes) {
  struct Case {
    const char* pulseKey;
    int toneAnswer, pulseAnswer;
    LONG flags;
    const char* keyAfter;
  };
  // Flag bit 0 set means tone. In the second row the key asks for tone, the hardware refuses it
  // with -1, and the program falls back to pulse: the bit is 0 and the key is rewritten to 1. The
  // last row is the mirror image, from pulse to tone.
  const Case cases[] = {
      {"0", 0, 0, 1, "0"}, {"0", -1, 0, 0, "1"}, {"1", 0, 0, 0, "1"}, {"1", 0, -1, 1, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Pulse=") + c.pulseKey + " tone " + std::to_string(c.toneAnswer) + " pulse " +
                 std::to_string(c.pulseAnswer));
    UseTestBackend();
    WritePrivateProfileString("Dialing", "Pulse", c.pulseKey, "telva.ini");
    // One fixed answer cannot tell the two modes apart, so the callback sets the answer from the
    // mode in the second argument, where 1 is tone. It takes c by value and this by pointer.
    backend->onCall = [this, c](const TestBackendCall& call) {
      if (call.name == "DV_SETDIALMODE" && call.args.size() >= 2)
        backend->answers["DV_SETDIALMODE"] = call.args[1] == 1 ? c.toneAnswer : c.pulseAnswer;
    };
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->DialModeFlags() & 1, c.flags);
    EXPECT_EQ(Ini("Dialing", "Pulse"), c.keyAfter);
    // The program is stopped inside the loop so that the next row starts afresh with its own key;
    // the callback stays in place until the stop is over.
    StopKyo();
    backend->onCall = nullptr;
    desk.ClearBoxes();
  }
}

TEST_F(KuiTest, TheCleanUpRunsInItsOrderAndLeavesItsFiles) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  Controller()->SetLastNumber(TCPhoneNumber("49", "89", "123456", 0, 0));
  // Emptied between start and stop, so the trace compared below comes from the clean-up alone.
  ZorbClearSink();
  StopKyo();
  EXPECT_EQ(Controller(), nullptr);
  EXPECT_EQ(Trace("cleanup:"), (Lines{"cleanup: KuiHandle", "cleanup: telva.lpn", "cleanup: hook on",
                                      "cleanup: dial2.job", "cleanup: windows", "cleanup: line",
                                      "cleanup: objects", "cleanup: bridge", "cleanup: done"}));
  EXPECT_EQ(Ini("other", "KuiHandle"), "0x0000");
  EXPECT_TRUE(desk.FileExists(SuiteFile("telva.dsk")));
  EXPECT_TRUE(desk.FileExists(SuiteFile("dial2.job")));
  // telva.lpn holds the one record of the last number, and the next start reads it.
  std::FILE* f = std::fopen(SuiteFile("telva.lpn").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  TCPhoneNumber number;
  // A successful load followed at once by end of file shows that the file holds exactly one
  // record.
  EXPECT_EQ(number.Load(f), 0);
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);
  EXPECT_EQ(number.GetWholeNumber(), TCPhoneNumber("49", "89", "123456", 0, 0).GetWholeNumber());
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(Controller()->LastNumber().GetWholeNumber(), number.GetWholeNumber());
  // The hook went on and the line was reset on the way out.
  EXPECT_GE(backend->Count("DV_RESET"), 1);
}

TEST_F(KuiTest, TheLineOffHookKeepsTheProgramRunning) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  // The hook state is changed in the backend's own record, so CanClose has to look at the line's
  // present state and cannot rely on what it saw at the start.
  backend->state[0].HookState = DV_OFFHOOK;
  EXPECT_FALSE(Controller()->CanClose());
  PostMessage(Controller()->HWindow, UM_CLOSEAPP, 0, 0);
  desk.RunUntilIdle();
  EXPECT_NE(Controller(), nullptr);
  backend->state[0].HookState = DV_ONHOOK;
  EXPECT_TRUE(Controller()->CanClose());
}

TEST_F(KuiTest, WithoutABackendTheProgramStillCloses) {
  WritePrivateProfileString("DLLs", "DllName", "NoSuchBackend.DLL", "Fantel.Ini");
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_TRUE(Controller()->CanClose());
  StopKyo();
  EXPECT_EQ(Controller(), nullptr);
}

TEST_F(KuiTest, MessagesWithoutTheirArgumentsAnswerTheirRefusalsAndBreakNothing) {
  UseTestBackend();
  StartKyo();
  TCKUI* kui = Controller();
  ASSERT_NE(kui, nullptr);
  desk.RunInTask([&] {
    // These command codes must all answer 0, without a box or a dial call, as the checks after the
    // task confirm.
    for (WPARAM code : {9, 15, 17, 18, 19, 20, 99}) EXPECT_EQ(SendMessage(kui->HWindow, UM_HANDYCOMMAND, code, 0), 0);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_LINEALLOC, 3, 0), 2);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_JOBDIAL, 0, 0), 2);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_LOGCALL, 1, 0), 2);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_LOGCALL, 2, 0), 2);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_APPENDLOGROW, 0, 0), 0);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_PUTLINESTATUS, LS_LAST, 0), 2);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_GETRHXSTATE, 0, 0), 2);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_ADDTOPHONEBOOK, 0, 0), 1);
    EXPECT_EQ(SendMessage(kui->HWindow, RegisterWindowMessage("DialMessageString"), 1, 0), 0);
    EXPECT_EQ(SendMessage(kui->HWindow, RegisterWindowMessage("RmOrbelDial"), 0, 0), -1);
    WORD message = 0;
    // The answer is 2, yet the message number is still written through the pointer, so a caller
    // can learn it even from this answer.
    EXPECT_EQ(SendMessage(kui->HWindow, UM_GETQUEUEDIALOG, 1, reinterpret_cast<LPARAM>(&message)), 2);
    EXPECT_EQ(message, UM_UPDATELISTBOX);
    TCUserProfile* profile = nullptr;
    EXPECT_EQ(SendMessage(kui->HWindow, UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile)), 1);
    EXPECT_EQ(profile, kui->Profile());
    EXPECT_EQ(SendMessage(kui->HWindow, UM_GETUSERPROFILE, 0, 0), 1);
    EXPECT_EQ(SendMessage(kui->HWindow, UM_SETTINGSCHANGED, 0, 0), 1);
    // A settings change keeps the same profile object, so a pointer obtained earlier through
    // UM_GETUSERPROFILE still matches.
    EXPECT_EQ(kui->Profile(), profile);
  });
  EXPECT_TRUE(desk.Boxes().empty());
  EXPECT_EQ(backend->Count("DV_DIAL"), 0);
}

}  // namespace

namespace {

class CharTableTest : public kyotest::KyoTest {};

TEST_F(CharTableTest, TheTranslationTableTakesTheIniAndKeepsTheDigits) {
  UseTestBackend();
  WritePrivateProfileString("CHARACTERTABLE", "a", "2", "translat.ini");
  WritePrivateProfileString("CHARACTERTABLE", "5", "", "translat.ini");
  WritePrivateProfileString("CHARACTERTABLE", "7", "9", "translat.ini");
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  const char* table = Controller()->CharTable();
  // The cast keeps the index from going negative for codes above 127 where char is signed.
  EXPECT_EQ(table[static_cast<unsigned char>('a')], '2');
  EXPECT_EQ(table[static_cast<unsigned char>('A')], '2');  // keys ignore case
  EXPECT_EQ(table[static_cast<unsigned char>('5')], '5');
  EXPECT_EQ(table[static_cast<unsigned char>('7')], '9');
  EXPECT_EQ(table[static_cast<unsigned char>('b')], 0);
  EXPECT_EQ(table[0], 0);
}

TEST_F(CharTableTest, WithoutTheIniOnlyTheDigitsStand) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  const char* table = Controller()->CharTable();
  // Walks all 256 codes: 53, the digit 5, must map to itself, while 98, the letter b, must map to
  // 0.
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(table[code], code >= '0' && code <= '9' ? static_cast<char>(code) : 0) << code;
}

}  // namespace

namespace {

class CloseTest : public kyotest::KyoTest {};

TEST_F(CloseTest, ClosingTheHandsetEndsTheProgramAndTheNextStartRestoresIt) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Handset(), 0);
  ZorbClearSink();
  // Posted rather than sent, so the close runs from the program's own message loop while the
  // desktop runs to idle.
  PostMessage(Handset(), WM_SYSCOMMAND, SC_CLOSE, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(Controller(), nullptr);
  EXPECT_EQ(Handset(), 0);
  EXPECT_EQ(Trace("cleanup: done"), kyotest::Lines{"cleanup: done"});
  EXPECT_TRUE(desk.FileExists(SuiteFile("telva.dsk")));
  EXPECT_TRUE(desk.FileExists(SuiteFile("telva.lpn")));
  EXPECT_TRUE(desk.FileExists(SuiteFile("dial2.job")));
  EXPECT_EQ(Ini("other", "KuiHandle"), "0x0000");
  EXPECT_TRUE(desk.Boxes().empty());
  StartKyo();
  EXPECT_NE(Handset(), 0);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(CloseTest, ClosingTheHandsetWhileTheLineIsOffHookIsRefused) {
  UseTestBackend();
  StartKyo();
  ASSERT_NE(Handset(), 0);
  backend->state[0].HookState = DV_OFFHOOK;
  PostMessage(Handset(), WM_SYSCOMMAND, SC_CLOSE, 0);
  desk.RunUntilIdle();
  EXPECT_NE(Controller(), nullptr);
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(IsWindowVisible(Handset()));
  // Back on hook, the state in which CanClose agrees again, so the program is able to end after
  // the test.
  backend->state[0].HookState = DV_ONHOOK;
}

}  // namespace
