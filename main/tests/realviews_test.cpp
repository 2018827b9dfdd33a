// The program's own views behind the service messages: each command opens its window, and an open phone book follows what the controller adds.
#include "main/tests/kyotest.h"

#include "calllog/logfilerow.h"
#include "calllog/logwindow.h"
#include "main/kui.h"
#include "main/messages.h"
#include "phonebook/pbookview.h"
#include "queue/callingqueue.h"

namespace {

using kyotest::KyoTest;

// Sends the controller real messages and checks the windows that result. Each test goes through
// Send, which runs SendMessage inside a desktop task and then lets the desktop go idle, so work
// posted by the handler is finished before the test looks. Views are fetched by their command code
// through View, and a dynamic_cast proves the concrete class behind the code.
class RealViewsTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    UseTestBackend();
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
  }
  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    LRESULT answer = 0;
    desk.RunInTask([&] { answer = SendMessage(Controller()->HWindow, msg, w, l); });
    desk.RunUntilIdle();
    return answer;
  }
};

TEST_F(RealViewsTest, EachHandsetCommandOpensItsOwnWindow) {
  Send(UM_HANDYCOMMAND, HC_LOG);
  Send(UM_HANDYCOMMAND, HC_PBOOK);
  Send(UM_HANDYCOMMAND, HC_QUEUE);
  EXPECT_NE(dynamic_cast<TCChronel*>(Controller()->View(HC_LOG)), nullptr);
  EXPECT_NE(dynamic_cast<TCPBookView*>(Controller()->View(HC_PBOOK)), nullptr);
  EXPECT_NE(dynamic_cast<TC_CallingQDialog*>(Controller()->View(HC_QUEUE)), nullptr);
  for (int command : {HC_LOG, HC_PBOOK, HC_QUEUE}) {
    TWindow* view = Controller()->View(command);
    ASSERT_NE(view, nullptr) << command;
    EXPECT_TRUE(IsWindowVisible(view->HWindow)) << command;
  }
}

TEST_F(RealViewsTest, ANumberTheControllerAddsShowsInTheOpenPhoneBook) {
  Send(UM_HANDYCOMMAND, HC_PBOOK);
  auto* book = dynamic_cast<TCPBookView*>(Controller()->View(HC_PBOOK));
  ASSERT_NE(book, nullptr);
  // The count is taken before the message and compared as a difference, so the test holds whatever
  // entries the book opened with.
  const int before = book->List()->GetCount();
  TC_LogFileRow row;
  row.SetText(TC_LogFileRow::kName, "Carl");
  row.SetText(TC_LogFileRow::kPhone, "999");
  row.SetText(TC_LogFileRow::kAreaCode, "89");
  row.SetText(TC_LogFileRow::kCountryCode, "49");
  // The row lives on this stack and travels as a bare pointer; that works because SendMessage
  // returns after the handler has finished with the call.
  EXPECT_EQ(Send(UM_ADDTOPHONEBOOK, 0, reinterpret_cast<LPARAM>(&row)), 0);
  EXPECT_EQ(book->List()->GetCount(), before + 1);
}

}  // namespace
