// The bridge library between a stand-in controller and the organiser stand-in: the bridge window, the dial's two steps, the show-record broadcast, the hook flag, and what it refuses.
#include "bridge/orbelrecords.h"
#include "bridge/tests/organiser.h"
#include "bridge/tlorbel.h"
#include "platform/kernel/globalmem.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The controller's side of the bridge: it starts the bridge window in its own
// task, as the main program does, and answers RmOrbelDial.
struct TController {
  HWND window = 0;
  HINSTANCE library = 0;
  // Only 0 lets the bridge go on to the dial record; with another value it beeps and refuses.
  LRESULT busyAnswer = 0;      // the answer to the readiness query
  LRESULT dialAnswer = 0;      // the answer to a dial record
  Lines heard;                 // "query", "record <number>|<name>", "refused record: <why>"
  std::vector<std::vector<std::uint8_t>> records;
  // No test expects -99, so an init command that never ran cannot pass for the answer 0.
  int initAnswer = -99;
};

// Shared by the window procedure, the controller's main function and the tests. SetUp replaces it,
// so nothing heard in one test is left for the next.
TController g_kui;
constexpr UINT kInitCommand = WM_USER + 1;
constexpr UINT kDoneCommand = WM_USER + 2;

// The caller names the function type, and the cast checks neither that type nor whether the name
// was found. It needs g_kui.library, so the controller must have loaded the library first.
template <class Proc>
Proc Export(const char* name) {
  return reinterpret_cast<Proc>(GetProcAddress(g_kui.library, name));
}

LRESULT CALLBACK ControllerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == RegisterWindowMessage(kRmOrbelDial)) {
    // One message serves both steps of a dial: w is 1 for the question whether the line is free,
    // and 0 when l points to a dial record.
    if (w == 1) {
      g_kui.heard.push_back("query");
      return g_kui.busyAnswer;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(l);
    // The record lives on the stack of the bridge's RmOrbelDial and is gone once this send
    // returns, so its bytes are copied. The message carries no length; the fixed record size is
    // taken.
    g_kui.records.emplace_back(bytes, bytes + kDialRecordBytes);
    TSOrbelDialRecord record;
    int error = ReadDialRecord(g_kui.records.back(), record);
    g_kui.heard.push_back(error ? std::string("refused record: ") + RecordErrorText(error)
                                : "record " + record.number + "|" + record.name);
    return g_kui.dialAnswer;
  }
  // Start and end of the bridge come as messages so that the library is called from the
  // controller's window procedure, which puts the bridge window in the controller's task.
  if (msg == kInitCommand) {
    g_kui.initAnswer = Export<int (*)(HWND)>("TlOrbelInit")(hwnd);
    return 0;
  }
  if (msg == kDoneCommand) return Export<int (*)()>("TlOrbelDone")();
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

int WINAPI ControllerMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Loaded before the window exists, since the window procedure looks up the library's functions
  // through this handle. It is freed only after the message loop has ended.
  g_kui.library = LoadLibrary("TLORBEL.DLL");
  g_kui.window = telva::TestDesktop::MakeStandInWindow("BridgeTestKui", "Kui", ControllerProc);
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  FreeLibrary(g_kui.library);
  return 0;
}

class BridgeTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a TELVA_BIN_DIR that is already set in the environment.
  static void SetUpTestSuite() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0); }

  void SetUp() override {
    // The reset comes before the programs start, because ControllerMain fills in the library and
    // the window.
    g_kui = TController{};
    RegisterProgram("BridgeKui", ControllerMain);
    organiser::Register();
    desk.Start("BridgeKui");
    desk.Start("Quorv");
    desk.RunUntilIdle();
    ASSERT_NE(g_kui.window, 0);
    // By the Windows convention, LoadLibrary answers an error code below 32 instead of a handle.
    ASSERT_GE(g_kui.library, 32u);
    ASSERT_TRUE(organiser::State().dialBound);
  }

  // The bridge is ended while the controller's window can still take the message; destroying that
  // window then posts the quit that ends its loop. A test that has already ended the bridge just
  // gets the answer 1 here, which is ignored.
  void TearDown() override {
    desk.RunInTask([] {
      if (organiser::State().window) DestroyWindow(organiser::State().window);
      if (g_kui.window) SendMessage(g_kui.window, kDoneCommand, 0, 0);
      DestroyWindow(g_kui.window);
    });
    desk.RunUntilIdle();
    organiser::Unregister();
    UnregisterProgram("BridgeKui");
  }

  // The command is posted, so the answer is found in g_kui.initAnswer after the desktop has become
  // idle.
  void Init() {
    PostMessage(g_kui.window, kInitCommand, 0, 0);
    desk.RunUntilIdle();
  }
  // Sent, not posted, so the answer comes straight back: 0 when a bridge was ended, 1 when there
  // was none.
  LRESULT Done() {
    LRESULT answer = 0;
    desk.RunInTask([&] { answer = SendMessage(g_kui.window, kDoneCommand, 0, 0); });
    return answer;
  }
  void Dial(const std::string& number) {
    organiser::Dial(number);
    desk.RunUntilIdle();
  }
  // The answer is taken before the desktop runs on and the bridge handles the posted request. A 0
  // therefore says that the request was accepted, not that any program was notified.
  int Show(const char* file, long a, long b, const char* key) {
    int answer = 0;
    desk.RunInTask([&] { answer = Export<int (*)(const char*, long, long, const char*)>("OrbelShowRecord")(file, a, b, key); });
    desk.RunUntilIdle();
    return answer;
  }
  void Hook(const char* name) {
    desk.RunInTask([&] { Export<void (*)()>(name)(); });
  }
  static HWND BridgeWindow() { return FindWindow(nullptr, "OrbelContextSwitcher"); }
  static std::string Wcsh() {
    char buf[32];
    GetPrivateProfileString("Orbel", "WCSH", "", buf, sizeof buf, "telva.ini");
    return buf;
  }

  telva::TestDesktop desk;
};

TEST_F(BridgeTest, TheBridgeWindowIsHiddenInTheControllersTaskAndPublishesItsHandle) {
  Init();
  EXPECT_EQ(g_kui.initAnswer, 0);
  HWND bridge = BridgeWindow();
  ASSERT_NE(bridge, 0);
  EXPECT_EQ(GetWindowTask(bridge), GetWindowTask(g_kui.window));
  EXPECT_FALSE(IsWindowVisible(bridge));
  EXPECT_EQ(GetParent(bridge), 0);
  constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // WS_CHILD is in the mask but not in the expected value, so a child window would fail here.
  // Style bits outside the mask are not compared.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(bridge, GWL_STYLE)) & (kPopup | WS_CHILD), kPopup);
  RECT r;
  GetWindowRect(bridge, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 100);
  char handle[16];
  // The same format as in SetupWindow: at least four hex digits, so a handle 0x1a2 is published as
  // "01a2".
  std::snprintf(handle, sizeof handle, "%04x", static_cast<unsigned>(bridge));
  EXPECT_EQ(Wcsh(), handle);

  // A second start keeps the first window.
  Init();
  // The answer 2 means that a bridge window was already there.
  EXPECT_EQ(g_kui.initAnswer, 2);
  EXPECT_EQ(BridgeWindow(), bridge);

  // Shown for a moment, for its picture.
  desk.RunInTask([&] { ShowWindow(bridge, SW_SHOWNORMAL); });
  desk.RunUntilIdle();
  desk.Screenshot(bridge, "bridge-window");
  desk.RunInTask([&] { ShowWindow(bridge, SW_HIDE); });

  EXPECT_EQ(Done(), 0);
  EXPECT_EQ(BridgeWindow(), 0);
  EXPECT_EQ(Wcsh(), "00");
  EXPECT_EQ(Done(), 1);
}

TEST_F(BridgeTest, TheOrganisersDialAsksWhetherTheLineIsFreeThenSendsTheRecord) {
  Init();
  Dial("0891234");
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{0}));
  EXPECT_EQ(g_kui.heard, (Lines{"query", "record 0891234|"}));
  ASSERT_EQ(g_kui.records.size(), 1u);
  // If the file cannot be read, the fixture stays all zeros and the comparison fails, since the
  // record has the number's digits from byte 279 on.
  std::vector<std::uint8_t> fixture(kDialRecordBytes, 0);
  std::ifstream in(std::string(TELVA_TEST_DATA) + "/dial-record-0891234.bin", std::ios::binary);
  in.read(reinterpret_cast<char*>(fixture.data()), static_cast<std::streamsize>(fixture.size()));
  EXPECT_EQ(g_kui.records[0], fixture);
}

// Two limits apply in turn: the dial buffer holds at most 100 of the 120 digits, and the record's
// 50-byte number field then keeps 49.
TEST_F(BridgeTest, ANumberOf120CharactersReachesTheControllerAs49) {
  Init();
  Dial(std::string(120, '3'));
  EXPECT_EQ(g_kui.heard, (Lines{"query", "record " + std::string(49, '3') + "|"}));
}

TEST_F(BridgeTest, WithoutABridgeWindowDialAsksToStartTheProgramAndANullNumberIsRefused) {
  Dial("0891234");
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{2}));
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Bitte starten Sie telvarion, um zu wählen.");
  EXPECT_EQ(desk.Boxes()[0].caption, "Fehler");
  organiser::State().dialNull = true;
  PostMessage(organiser::State().window, organiser::kDialCommand, 0, 0);
  desk.RunUntilIdle();
  // The null number is answered with 1 and without a second box, although there is still no bridge
  // window.
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{2, 1}));
  EXPECT_EQ(desk.Boxes().size(), 1u);
  EXPECT_TRUE(g_kui.heard.empty());

  // After the bridge has ended, the same.
  Init();
  EXPECT_EQ(Done(), 0);
  Dial("0891234");
  EXPECT_EQ(organiser::State().dialAnswers.back(), 2);
  EXPECT_EQ(desk.Boxes().size(), 2u);
}

TEST_F(BridgeTest, ABusyControllerGetsNoRecordAndTheBridgeBeeps) {
  Init();
  // The bridge stops at the query's answer and posts nothing to itself, so no record can follow.
  g_kui.busyAnswer = 1;
  Dial("0891234");
  EXPECT_EQ(g_kui.heard, (Lines{"query"}));
  EXPECT_EQ(desk.BeepTypes(), (std::vector<UINT>{static_cast<UINT>(-1)}));
  // DIAL only sends: its answer does not tell.
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{0}));
}

TEST_F(BridgeTest, OffHookTheBridgeRefusesToDialAndToShowWithoutAskingTheController) {
  Init();
  Hook("TlOrbelCbHookOff");
  Dial("0891234");
  // Not even the query is heard, because the bridge checks its hook flag before it asks the
  // controller.
  EXPECT_TRUE(g_kui.heard.empty());
  EXPECT_EQ(Show("org.dat", 0, 0, "0891234"), -1);
  EXPECT_TRUE(organiser::State().notified.empty());
  Hook("TlOrbelCbHookOn");
  Dial("0891234");
  // One query and one record: the number refused while off hook was not kept for later.
  EXPECT_EQ(g_kui.heard, (Lines{"query", "record 0891234|"}));
  EXPECT_EQ(Show("org.dat", 0, 0, "0891234"), 0);
  EXPECT_EQ(organiser::State().notified, (Lines{"0891234"}));
}

TEST_F(BridgeTest, TwoDialsBeforeTheFirstIsDialledDialTheFirstOnceAndRefuseTheSecond) {
  Init();
  organiser::State().repeat = 2;
  organiser::State().toDial = "111";
  PostMessage(organiser::State().window, organiser::kDialCommand, 0, 0);
  desk.RunUntilIdle();
  // The first dial is answered by the query and leaves its post waiting. The second finds that
  // dial pending and is refused with a beep before the controller is asked, so there is one query
  // and the buffer still holds 111.
  EXPECT_EQ(g_kui.heard, (Lines{"query", "record 111|"}));
  EXPECT_EQ(desk.Beeps(), 1);
}

TEST_F(BridgeTest, AShowRequestReachesEveryProgramAsACallNotification) {
  // Before the bridge is started, a show request is answered with 1.
  EXPECT_EQ(Show("org.dat", 0, 0, "0891234"), 1);
  Init();
  // A missing file is refused, whereas a missing key below is accepted and arrives as an empty
  // text.
  EXPECT_EQ(Show(nullptr, 0, 0, "0891234"), -1);
  EXPECT_EQ(Show("org.dat", 5, 6, "+49 89 1234"), 0);
  EXPECT_EQ(Show("org.dat", 0, 0, nullptr), 0);
  // The 100 digits fit the show record's 255-byte key field; the 32-byte notification is what cuts
  // them to 31.
  EXPECT_EQ(Show("org.dat", 0, 0, std::string(100, '7').c_str()), 0);
  EXPECT_EQ(organiser::State().notified, (Lines{"+49 89 1234", "", std::string(31, '7')}));
  // Every receiver has returned: the block is freed.
  EXPECT_EQ(telva::GlobalMemoryInUse(), 0u);
}

TEST_F(BridgeTest, TwoShowRequestsBeforeTheFirstIsHandledTellTheLaterCallerOnce) {
  Init();
  int first = 0, second = 0;
  auto show = Export<int (*)(const char*, long, long, const char*)>("OrbelShowRecord");
  // Both calls run in one go, before the bridge can handle the first post. They share one block,
  // so the second key overwrites the first and a single notification carries 222.
  desk.RunInTask([&] {
    first = show("org.dat", 0, 0, "111");
    second = show("org.dat", 0, 0, "222");
  });
  desk.RunUntilIdle();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(organiser::State().notified, (Lines{"222"}));
  // A further request gets through only if handling the earlier one cleared the pending mark.
  EXPECT_EQ(Show("org.dat", 0, 0, "333"), 0);
  EXPECT_EQ(organiser::State().notified, (Lines{"222", "333"}));
}

TEST_F(BridgeTest, WithoutMemoryForTheNotificationTheBridgeBeeps) {
  Init();
  // The notification needs 32 bytes, so a limit of 16 makes its allocation fail. The caller still
  // gets 0, because the broadcast happens after its call has returned.
  telva::SetGlobalMemoryLimit(16);
  EXPECT_EQ(Show("org.dat", 0, 0, "0891234"), 0);
  telva::SetGlobalMemoryLimit(0);
  EXPECT_TRUE(organiser::State().notified.empty());
  EXPECT_EQ(desk.BeepTypes(), (std::vector<UINT>{MB_ICONHAND}));
}

// Only DIAL speaks to the bridge window, and the bridge window only hears its own post and block.
TEST_F(BridgeTest, MessagesThatDidNotComeThroughTheBridgeAreRefused) {
  Init();
  HWND bridge = BridgeWindow();
  // A proper number at the wrong address: the bridge compares pointers, not texts, so even a valid
  // text is refused when it is not the one DIAL is sending or the library's own buffer.
  static char number[] = "0891234";
  // The block has the right size, yet it is refused by its address before any of it is read.
  static std::uint8_t block[kShowRecordBytes] = {};
  LRESULT internal = 0, dial = 0, show = 0;
  desk.RunInTask([&] {
    internal = SendMessage(bridge, RegisterWindowMessage(kRmOrbelDialInternal), 0, reinterpret_cast<LPARAM>(number));
    dial = SendMessage(bridge, RegisterWindowMessage(kRmOrbelDial), 0, reinterpret_cast<LPARAM>(number));
    show = SendMessage(bridge, RegisterWindowMessage(kRmOrbelShowRecord), 0, reinterpret_cast<LPARAM>(block));
  });
  desk.RunUntilIdle();
  EXPECT_EQ(internal, -1);
  EXPECT_EQ(dial, -1);
  EXPECT_EQ(show, -1);
  EXPECT_TRUE(g_kui.heard.empty());
  EXPECT_TRUE(organiser::State().notified.empty());

  // A handle in WCSH that is not the bridge window's is not followed.
  WritePrivateProfileString("Orbel", "WCSH", "7fff", "telva.ini");
  Dial("0891234");
  // The same answer as without a bridge window: DIAL does not send to a handle that is not the
  // bridge's.
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{2}));
  EXPECT_TRUE(g_kui.heard.empty());
  // The bridge also answers -1 when off hook or already dialling, so these lines show that each
  // message was refused for its own reason, in the order sent.
  EXPECT_EQ(desk.DebugLines(), (Lines{"TLORBEL: RmOrbelDialInternal not sent by DIAL, refused",
                                      "TLORBEL: RmOrbelDial not posted by the bridge window, refused",
                                      "TLORBEL: RmOrbelShowRecord with another block than the bridge's, refused",
                                      "TLORBEL: WCSH names no bridge window, nothing sent"}));
}

}  // namespace
