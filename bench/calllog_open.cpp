// The time the call-log window takes to open on a long log (100 000 calls unless told), to scroll it end to end, and to add one more call.
#include "calllog/dblogfile.h"
#include "calllog/logwindow.h"
#include "main/messages.h"
#include "numbers/userprofile.h"
#include "platform/kernel/session.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstdlib>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Milliseconds since the given point. The steady clock does not jump when the system time is
// changed.
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// The controller's part the window asks: the dialing profile, Munich.
class TCBenchKui : public TWindow {
 public:
  TCBenchKui() : TWindow(nullptr, "Controller") {
    profile.Prefix = "0";
    profile.LongDistance = "0";
    profile.International = "00";
    profile.Country = "49";
    profile.Area = "89";
  }
  // The window receives a pointer to this member and no copy, so the controller has to outlive the
  // window that asks.
  TCUserProfile profile;
  DECLARE_RESPONSE_TABLE(TCBenchKui);

 protected:
  LRESULT UmGetUserProfile(WPARAM, LPARAM answer) {
    // The answer parameter is the address of a pointer to fill in; when it is 0, nothing is
    // written and the message is still answered with 1.
    if (answer) *reinterpret_cast<TCUserProfile**>(answer) = &profile;
    return 1;
  }
};

DEFINE_RESPONSE_TABLE1(TCBenchKui, TWindow)
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
END_RESPONSE_TABLE;

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, and max lifts that, like a negative count, to 1.
  const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  telva::TestDesktop desk;
  {
    // The log is written and closed in a block of its own, outside the measured time. The view
    // later works through a separate TCDbLogFile.
    TCDbLogFile db;
    db.DbOpen("", "logfile2.log");
    for (int n = 1; n <= calls; ++n) {
      TC_LogFileRow row;
      row.SetText(TC_LogFileRow::kName, "Caller " + std::to_string(n));
      row.SetText(TC_LogFileRow::kPhone, std::to_string(1000000 + n));
      row.SetText(TC_LogFileRow::kCountryCode, "49");
      row.SetText(TC_LogFileRow::kAreaCode, "30");
      row.SetText(TC_LogFileRow::kDate, "24.12.26");
      row.SetText(TC_LogFileRow::kComments, "A call of the long log");
      // Calls 7, 14, 21 and so on get a message file, so rows with and without one are mixed.
      if (n % 7 == 0) row.SetText(TC_LogFileRow::kMsgFile, "CALL" + std::to_string(n) + ".WAV");
      db.DbAppend(&row);
    }
    db.DbClose();
  }
  std::unique_ptr<TWindow> kui;
  std::unique_ptr<TCDbLogFile> logDb = std::make_unique<TCDbLogFile>();
  std::unique_ptr<TCChronel> view;
  double open = 0, scroll = 0, append = 0;
  desk.RunInTask([&] {
    kui = std::make_unique<TCBenchKui>();
    kui->Create();
    auto start = Clock::now();
    view = std::make_unique<TCChronel>(kui.get(), logDb.get());
    view->Create();
    view->Show(SW_SHOW);
    // Forces the painting to happen now, so that the time taken includes drawing the first page.
    UpdateWindow(view->HWindow);
    open = Ms(start);
    start = Clock::now();
    HWND list = view->List()->HWindow;
    // Steps of 20 lines, each drawn at once: 100000 calls make 5000 pages. The printed count
    // rounds up in the same way, so 45 calls give the tops 0, 20 and 40, three pages.
    for (int top = 0; top < calls; top += 20) {
      view->List()->SetTopIndex(top);
      UpdateWindow(list);
    }
    scroll = Ms(start);
    TC_LogFileRow row;
    row.SetText(TC_LogFileRow::kName, "One more");
    start = Clock::now();
    view->LogFileAppend(&row);
    UpdateWindow(list);
    append = Ms(start);
    std::printf("lines %d\n", view->List()->GetCount());
    // The view holds plain pointers to the controller and the log, so it goes first, still inside
    // the task. The log object lives until main returns.
    view.reset();
    kui.reset();
  });
  std::printf("open %d calls: %.1f ms\nscroll through them (%d pages, each drawn): %.1f ms\nappend one: %.2f ms\n",
              calls, open, (calls + 19) / 20, scroll, append);
  return 0;
}
