// The controller's service messages for views: opening on command with the placement rules, the view's end, the queue window, and a logged number offered to the phone book.
#include "main/tests/kyotest.h"

#include "calllog/logfilerow.h"
#include "numbers/phonenumber.h"
#include "phonebook/pbookdb.h"
#include "quickdial/zestra.h"

#include <map>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// A view as the view libraries will make it: a top-level window that tells
// the controller when it is gone.
class TTestView : public TWindow {
 public:
  // The place 600, 600 is none of those the tests expect, so a view found at the right place was
  // put there by the controller.
  TTestView(TCKUI& kui, const char* title, int w, int h) : TWindow(nullptr, title), kui_(kui) {
    Attr.Style = WS_POPUP | WS_CAPTION;
    Attr.X = 600;
    Attr.Y = 600;
    Attr.W = w;
    Attr.H = h;
  }
  DECLARE_RESPONSE_TABLE(TTestView);

 protected:
  // WM_NCDESTROY is the last message a window gets. The notice is posted, not sent, so the
  // controller handles it later from its queue and not in the middle of the destruction; lParam
  // tells it which view is gone.
  LRESULT EvNCDestroy(WPARAM w, LPARAM l) {
    ::PostMessage(kui_.HWindow, UM_CHILDDESTROYED, 0, reinterpret_cast<LPARAM>(this));
    return DefaultProcessing(WM_NCDESTROY, w, l);
  }

 private:
  TCKUI& kui_;
};

DEFINE_RESPONSE_TABLE1(TTestView, TWindow)
  EV_MESSAGE(WM_NCDESTROY, EvNCDestroy),
END_RESPONSE_TABLE;

// Each test puts its own makers or hooks into TCKUI, sends the controller a service message
// through Send and then checks the view it holds for that command.
class ViewsTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    UseTestBackend();
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    // The program plugs its real views in; these tests plug in their own.
    ClearViews();
  }
  // Makers and hooks belong to the class TCKUI and not to one controller, so they outlive StopKyo
  // and would reach the next test if they were not cleared.
  static void ClearViews() {
    for (int code : {HC_LOG, HC_PBOOK, HC_QUEUE}) TCKUI::SetViewMaker(code, nullptr);
    TCKUI::AddOrMerge() = nullptr;
    TCKUI::StopPowerDial() = nullptr;
    TCKUI::FunSelect() = nullptr;
  }
  // The makers capture this fixture, so they are taken out before it goes.
  void TearDown() override {
    ClearViews();
    KyoTest::TearDown();
  }

  void MakeViews(int w = 200, int h = 120) {
    for (auto [code, title] : {std::pair{HC_LOG, "Log view"}, std::pair{HC_PBOOK, "Book view"}, std::pair{HC_QUEUE, "Queue view"}}) {
      // Title and size are captured by value because the maker runs long after MakeViews has
      // returned. It only constructs the view; creating the window is left to the controller.
      TCKUI::SetViewMaker(code, [this, title, w, h](TCKUI& kui) -> TWindow* {
        ++made;
        return new TTestView(kui, title, w, h);
      });
    }
  }

  // Sends from within a task, then lets the desktop run idle, so that work the message has posted
  // is also done when the answer is returned.
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    LRESULT answer = 0;
    desk.RunInTask([&] { answer = SendMessage(Controller()->HWindow, msg, w, l); });
    desk.RunUntilIdle();
    return answer;
  }

  static RECT Rect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }

  void MoveHandset(int x, int y) {
    // The flags make the call ignore the zero size and the zero insert-after window, so only the
    // position changes.
    desk.RunInTask([&] { SetWindowPos(Handset(), 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); });
  }

  // Counts the maker calls, which tells a view that was made anew from one that was only
  // activated.
  int made = 0;
};

TEST_F(ViewsTest, AViewThatCannotBeCreatedLeavesNothingAndTheNextCommandTriesAgain) {
  // SetUp has cleared the makers, so there is nothing to make this view with.
  EXPECT_EQ(Send(UM_HANDYCOMMAND, HC_PBOOK), 0);
  EXPECT_EQ(Controller()->View(HC_PBOOK), nullptr);
  EXPECT_EQ(Trace("view 4 cannot be created").size(), 1u);
  Send(UM_HANDYCOMMAND, HC_PBOOK);
  EXPECT_EQ(Trace("view 4 cannot be created").size(), 2u);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ViewsTest, TheViewsOpenBelowTheHandsetWithTheirOffsetsAndASecondCommandOnlyActivates) {
  MakeViews();
  MoveHandset(10, 20);
  RECT hs = Rect(Handset());
  struct Case {
    int code;
    int dx, dy;  // from the handset's left and bottom
  };
  // With the handset's left edge at 10, the phone book is expected at 10, the log at 60 and the
  // queue at 35; the tops are shifted down from the handset's bottom by the same amounts.
  for (const Case& c : {Case{HC_PBOOK, 0, 0}, Case{HC_LOG, 50, 50}, Case{HC_QUEUE, 25, 25}}) {
    Send(UM_HANDYCOMMAND, c.code);
    TWindow* view = Controller()->View(c.code);
    ASSERT_NE(view, nullptr) << c.code;
    EXPECT_TRUE(IsWindowVisible(view->HWindow)) << c.code;
    RECT r = Rect(view->HWindow);
    EXPECT_EQ(r.left, hs.left + c.dx) << c.code;
    EXPECT_EQ(r.top, hs.bottom + c.dy) << c.code;
  }
  EXPECT_EQ(made, 3);
  TWindow* book = Controller()->View(HC_PBOOK);
  // Minimized first, so that the second command has something to restore.
  ShowWindow(book->HWindow, SW_MINIMIZE);
  desk.RunUntilIdle();
  Send(UM_HANDYCOMMAND, HC_PBOOK);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(Controller()->View(HC_PBOOK), book);
  EXPECT_FALSE(IsIconic(book->HWindow));
  EXPECT_EQ(GetActiveWindow(), book->HWindow);
}

TEST_F(ViewsTest, WithNoRoomBelowTheHandsetAViewGoesBesideAnotherOrToItsFixedPlace) {
  MakeViews(200, 300);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  RECT hs = Rect(Handset());
  // Leaves 10 pixels below the handset, far too few for a view 300 high. A handset 400 high on a
  // desktop 768 high goes to 358 and ends at 758.
  MoveHandset(300, desktop.bottom - (hs.bottom - hs.top) - 10);
  Send(UM_HANDYCOMMAND, HC_PBOOK);
  ASSERT_NE(Controller()->View(HC_PBOOK), nullptr);
  RECT book = Placed(Controller()->View(HC_PBOOK)->HWindow);
  // (0, 100), as far left as the platform keeps a captioned window's frame on the screen.
  EXPECT_LE(book.left, 2);
  EXPECT_EQ(book.top, 100);
  // The call log then stands 50 right and below the phone book.
  Send(UM_HANDYCOMMAND, HC_LOG);
  RECT log = Placed(Controller()->View(HC_LOG)->HWindow);
  EXPECT_EQ(log.left, book.left + 50);
  EXPECT_EQ(log.top, book.top + 50);
}

TEST_F(ViewsTest, AViewThatIsGoneIsForgottenAndOpensAgain) {
  MakeViews();
  Send(UM_HANDYCOMMAND, HC_LOG);
  TWindow* log = Controller()->View(HC_LOG);
  ASSERT_NE(log, nullptr);
  desk.RunInTask([&] { DestroyWindow(log->HWindow); });
  // Delivers the UM_CHILDDESTROYED that the dying view posted; until then the controller still
  // holds the old pointer.
  desk.RunUntilIdle();
  EXPECT_EQ(Controller()->View(HC_LOG), nullptr);
  Send(UM_HANDYCOMMAND, HC_LOG);
  EXPECT_NE(Controller()->View(HC_LOG), nullptr);
  EXPECT_EQ(made, 2);
}

TEST_F(ViewsTest, TheQueueWindowIsHandedOutAndAStopOfThePowerDialOpensIt) {
  MakeViews();
  WORD message = 0;
  // Deliberately not null, so that the null checked below must have been written by the
  // controller.
  TWindow* queue = reinterpret_cast<TWindow*>(1);
  // wParam 2 asks for the window itself. The answer is 2 while there is none and 1 once it is
  // open, as the last query shows.
  EXPECT_EQ(Send(UM_GETQUEUEDIALOG, 2, reinterpret_cast<LPARAM>(&queue)), 2);
  EXPECT_EQ(queue, nullptr);
  std::vector<WPARAM> stops;
  TCKUI::StopPowerDial() = [&](TWindow& window, WPARAM flag) {
    EXPECT_EQ(&window, Controller()->View(HC_QUEUE));
    stops.push_back(flag);
  };
  // No queue window is open yet, so the controller has to open one before it can call the hook
  // with it.
  EXPECT_EQ(Send(UM_STOPPOWERDIAL, 1), 0);
  EXPECT_EQ(stops, (std::vector<WPARAM>{1}));
  // wParam 1 asks for a message number instead, written to a WORD.
  EXPECT_EQ(Send(UM_GETQUEUEDIALOG, 1, reinterpret_cast<LPARAM>(&message)), 1);
  EXPECT_EQ(message, UM_UPDATELISTBOX);
  EXPECT_EQ(Send(UM_GETQUEUEDIALOG, 2, reinterpret_cast<LPARAM>(&queue)), 1);
  EXPECT_EQ(queue, Controller()->View(HC_QUEUE));
}

TEST_F(ViewsTest, ALoggedNumberIsAddedToThePhoneBookOrOfferedToTheAddOrMergeDialog) {
  {
    TCPBookDb db;
    db.DbOpen();
    TCPhoneNumber anna("49", "89", "1234", 0, 0);
    anna.Name = "Anna";
    ASSERT_EQ(db.DbInsert(anna), 0);
    db.DbClose();
  }
  std::vector<int> asked;
  // This hook only records the call and adds nothing, so "Annie" must be missing from the book at
  // the end.
  TCKUI::AddOrMerge() = [&](TCKUI&, const TCPhoneNumber& found, const TCPhoneNumber&, int result) {
    EXPECT_EQ(found.Name, "Anna");
    asked.push_back(result);
  };
  auto Row = [](const char* name, const char* number) {
    TC_LogFileRow row;
    row.SetText(TC_LogFileRow::kName, name);
    row.SetText(TC_LogFileRow::kPhone, number);
    row.SetText(TC_LogFileRow::kAreaCode, "89");
    row.SetText(TC_LogFileRow::kCountryCode, "49");
    return row;
  };
  // One row for each outcome: the same name and number changes nothing, a known number under
  // another name goes to the hook with TF_NUMBER, and an unknown number is inserted directly.
  TC_LogFileRow same = Row("Anna", "1234"), renamed = Row("Annie", "1234"), fresh = Row("Carl", "999");
  EXPECT_EQ(Send(UM_ADDTOPHONEBOOK, 0, reinterpret_cast<LPARAM>(&same)), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Send(UM_ADDTOPHONEBOOK, 0, reinterpret_cast<LPARAM>(&renamed)), 0);
  EXPECT_EQ(asked, (std::vector<int>{TF_NUMBER}));
  EXPECT_EQ(Send(UM_ADDTOPHONEBOOK, 0, reinterpret_cast<LPARAM>(&fresh)), 0);
  TCPBookDb db;
  db.DbOpen();
  Lines names;
  TCPhoneNumber n;
  // Both calls answer 1 as long as they deliver a record.
  for (int more = db.DbGetFirst(n); more == 1; more = db.DbGetNext(n)) names.push_back(n.Name);
  db.DbClose();
  EXPECT_EQ(names, (Lines{"Anna", "Carl"}));
}

TEST_F(ViewsTest, AnOpenViewIsSavedInTheDesktopAndOpensThereAgainAtTheNextStart) {
  MakeViews();
  Send(UM_HANDYCOMMAND, HC_PBOOK);
  TWindow* book = Controller()->View(HC_PBOOK);
  ASSERT_NE(book, nullptr);
  desk.RunInTask([&] { SetWindowPos(book->HWindow, 0, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER); });
  RECT was = Placed(book->HWindow);
  StopKyo();
  ASSERT_EQ(Controller(), nullptr);
  // The makers are still in place after the stop, so a count of 1 after the restart is the saved
  // view being opened again without a command.
  made = 0;
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(made, 1);
  ASSERT_NE(Controller()->View(HC_PBOOK), nullptr);
  EXPECT_EQ(Controller()->View(HC_LOG), nullptr);
  RECT now = Placed(Controller()->View(HC_PBOOK)->HWindow);
  EXPECT_EQ(now.left, was.left);
  EXPECT_EQ(now.top, was.top);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ViewsTest, QuickDialPanelsStandSideBySideRightOfTheHandsetTopAligned) {
  // Without the FunSelect hook the command is only traced as not served.
  EXPECT_EQ(Send(UM_HANDYCOMMAND, HC_FUNKEYS), 0);
  EXPECT_FALSE(Trace("UM_HANDYCOMMAND 2: not served").empty());
  MoveHandset(10, 20);
  RECT hs = Rect(Handset());
  // Takes the place of the selection dialog: it creates three panels and enters them in the
  // controller's list, and the controller then places them.
  TCKUI::FunSelect() = [](TCKUI& kui, std::vector<TSZestra>& panels, TCFunDb* funDb) {
    for (const char* name : {"Family", "Office", "Shops"}) {
      auto* panel = new TCZestra(name, &kui, funDb);
      panel->Create();
      panels.push_back(TSZestra{name, panel});
    }
  };
  Send(UM_HANDYCOMMAND, HC_FUNKEYS);
  const std::vector<TSZestra>& panels = Controller()->Panels();
  ASSERT_EQ(panels.size(), 3u);
  // Side by side when all fit right of the handset, else 25 pixels apart down and right.
  const RECT first = Placed(panels[0].panel->HWindow);
  const int w = first.right - first.left;
  RECT screen{};
  GetWindowRect(GetDesktopWindow(), &screen);
  // With panels 200 wide and the handset's right edge at 250, 850 is below 1024, so the lefts are
  // 250, 450 and 650. On a screen 800 wide they do not fit, and the lefts are 250, 275 and 300.
  const bool sideBySide = 3 * w + hs.right < screen.right;
  int k = 0;
  for (const TSZestra& entry : panels) {
    ASSERT_NE(entry.panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(entry.panel->HWindow)) << entry.name;
    EXPECT_TRUE(IsWindowEnabled(entry.panel->HWindow)) << entry.name;
    RECT r = Placed(entry.panel->HWindow);
    EXPECT_EQ(r.left, hs.right + k * (sideBySide ? w : 25)) << entry.name;
    EXPECT_EQ(r.top, hs.top + (sideBySide ? 0 : 25 * k)) << entry.name;
    ++k;
  }
  // A panel that is gone leaves its entry, without a panel.
  TCZestra* office = panels[1].panel;
  desk.RunInTask([&] { DestroyWindow(office->HWindow); });
  desk.RunUntilIdle();
  EXPECT_EQ(Controller()->Panels()[1].panel, nullptr);
  EXPECT_EQ(Controller()->Panels()[1].name, "Office");
}

}  // namespace
