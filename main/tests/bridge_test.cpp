// The automation bridge loader: without a library every call answers -1; a library's entry points bind by name whatever their letter case.
#include "main/tests/kyotest.h"

#include "main/tests/testbridge.h"
#include "main/tlorbel.h"

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Runs the bridge loader against small test libraries and checks both its answers and the calls
// that arrive. The fixture loads TestBridge.dll itself and gets a pointer to the record inside it,
// where a test sets the answers and reads back the calls in order. Each test writes the ini
// settings first and only then makes a loader or starts the program.
class BridgeTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    control_ = LoadLibrary("TestBridge.dll");
    // A handle below 32 is an error code of LoadLibrary, not a library.
    ASSERT_GE(control_, 32u);
    bridge = reinterpret_cast<TestBridgeControlProc>(GetProcAddress(control_, "TestBridge_Control"))();
    *bridge = TestBridge{};
  }
  // The library is released last, since bridge points to its record.
  void TearDown() override {
    KyoTest::TearDown();
    if (control_) FreeLibrary(control_);
  }

  static void Configure(const char* dll, const char* show = "0") {
    WritePrivateProfileString("Orbel", "TlOrbelDllName", dll, "telva.ini");
    WritePrivateProfileString("Orbel", "ShouldShowRecord", show, "telva.ini");
  }

  TestBridge* bridge = nullptr;

 private:
  HINSTANCE control_ = 0;
};

// Showing is switched on, so the -1 from ShowRecord comes from the absent library and not from the
// setting. The hook calls must do nothing, and no message box may appear.
TEST_F(BridgeTest, WithoutALibraryEveryCallAnswersMinusOne) {
  for (const char* name : {"", "NoSuchBridge.dll"}) {
    SCOPED_TRACE(name);
    Configure(name, "1");
    TCTlOrbelModule loader("telva.ini");
    EXPECT_FALSE(loader.Loaded());
    EXPECT_EQ(loader.Init(1234), -1);
    EXPECT_EQ(loader.ShowRecord("file", 0, 0, "text"), -1);
    EXPECT_EQ(loader.Done(), -1);
    loader.CbHookOn();
    loader.CbHookOff();
  }
  EXPECT_TRUE(desk.Boxes().empty());
}

// Init gets 0x1234, which the bridge notes as decimal 4660. ShowRecord's -1 is also the answer of
// an unbound entry, so only the "show" line in the calls proves that it arrived. The inner block
// ends the loader before the check, so a second "done" from its destruction would be noticed.
TEST_F(BridgeTest, EveryEntryPointBindsByNameWhateverItsCase) {
  Configure("TestBridge.dll", "1");
  bridge->initAnswer = 2;
  bridge->doneAnswer = 1;
  bridge->showAnswer = -1;
  {
    TCTlOrbelModule loader("telva.ini");
    ASSERT_TRUE(loader.Loaded());
    EXPECT_TRUE(loader.HookBound());
    EXPECT_EQ(loader.Init(0x1234), 2);
    EXPECT_EQ(loader.ShowRecord("org.dat", 0, 0, "+49 89 123"), -1);
    loader.CbHookOn();
    loader.CbHookOff();
    EXPECT_EQ(loader.Done(), 1);
  }
  // The line's hook reaches the bridge through its own two entry points.
  EXPECT_EQ(bridge->calls, (Lines{"init 4660", "show org.dat|0|0|+49 89 123", "hook on", "hook off", "done"}));
}

// The answer 0 tells a switched-off record from a failed one, which gives -1.
TEST_F(BridgeTest, ShowRecordOffAnswersZeroWithoutAskingTheBridge) {
  Configure("TestBridge.dll", "0");
  TCTlOrbelModule loader("telva.ini");
  EXPECT_EQ(loader.Init(7), 0);
  EXPECT_EQ(loader.ShowRecord("org.dat", 0, 0, "text"), 0);
  EXPECT_EQ(bridge->calls, (Lines{"init 7"}));
}

TEST_F(BridgeTest, ALibraryWithoutAnEntryPointLeavesOnlyThatOneUnbound) {
  Configure("TestBridgeNoShow.dll", "1");
  TCTlOrbelModule loader("telva.ini");
  ASSERT_TRUE(loader.Loaded());
  EXPECT_EQ(loader.ShowRecord("org.dat", 0, 0, "text"), -1);
  EXPECT_EQ(loader.Init(7), 0);
  EXPECT_EQ(loader.Done(), 0);
}

// The window handle is kept in kui because it is still needed after StopKyo for the expected
// "init" line. The file name is written only after the start, so the program has to read it when
// the record is asked for.
TEST_F(BridgeTest, TheProgramStartsTheBridgeWithItsControllerAndEndsItAtCleanUp) {
  UseTestBackend();
  Configure("TestBridge.dll", "1");
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  HWND kui = Controller()->HWindow;
  ASSERT_EQ(bridge->calls.size(), 1u);
  EXPECT_EQ(bridge->calls[0], "init " + std::to_string(kui));
  // A caller's record goes to the bridge with the organiser's file.
  WritePrivateProfileString("Orbel", "Filename", "org.dat", "telva.ini");
  static const char text[] = "Caller 0891234";
  desk.RunInTask([&] { SendMessage(kui, UM_ORBELSHOWRECORD, 0, reinterpret_cast<LPARAM>(text)); });
  StopKyo();
  EXPECT_EQ(bridge->calls, (Lines{"init " + std::to_string(kui), "show org.dat|0|0|Caller 0891234", "done"}));
}

}  // namespace
