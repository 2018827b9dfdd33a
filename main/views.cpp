// The views of the suite plugged into the controller: each service message's view, the add-or-merge dialog,
// the category dialog of the quick-dial panels, and the calls that keep open views in step with the call flow.
#include "main/views.h"

#include "calllog/logwindow.h"
#include "handset/davudview.h"
#include "main/kui.h"
#include "main/messages.h"
#include "phonebook/addtopbdlg.h"
#include "phonebook/pbookview.h"
#include "queue/callingqueue.h"
#include "quickdial/funselect.h"
#include "quickdial/zestra.h"

// Each maker and hook is plugged in only where none is: a test may have put its own there.
void InstallViews() {
  auto make = [](int command, TCKUI::TCViewMaker maker) {
    if (!TCKUI::HasViewMaker(command)) TCKUI::SetViewMaker(command, std::move(maker));
  };
  make(HC_LOG, [](TCKUI& kui) -> TWindow* { return new TCChronel(&kui, kui.LogDb()); });
  make(HC_PBOOK, [](TCKUI& kui) -> TWindow* { return new TCPBookView(&kui, kui.BookDb()); });
  make(HC_QUEUE, [](TCKUI& kui) -> TWindow* { return new TC_CallingQDialog(&kui); });
  if (!TCKUI::AddOrMerge()) {
    // The dialog looks the number up again itself; a full match adds nothing, no match adds it.
    TCKUI::AddOrMerge() = [](TCKUI& kui, const TCPhoneNumber&, const TCPhoneNumber& number, int) {
      OfferToPhoneBook(&kui, kui.BookDb(), dynamic_cast<TCPBookView*>(kui.View(HC_PBOOK)), number);
    };
  }
  if (!TCKUI::StopPowerDial()) {
    TCKUI::StopPowerDial() = [](TWindow& window, WPARAM flag) {
      if (auto* queue = dynamic_cast<TC_CallingQDialog*>(&window)) queue->StopPdOutOfPdJobs(static_cast<short>(flag));
    };
  }
  if (!TCKUI::FunSelect()) {
    TCKUI::FunSelect() = [](TCKUI& kui, std::vector<TSZestra>& panels, TCFunDb* funDb) {
      TCFunSelect(kui.Handset(), &kui, &panels, funDb).Execute();
    };
  }
}

void ConnectViews(TCKUI& kui) {
  kui.OnLogAppended([&kui](const TC_LogFileRow& row) {
    if (auto* log = dynamic_cast<TCChronel*>(kui.View(HC_LOG))) {
      TC_LogFileRow copy(row);
      log->LogFileAppend(&copy);
    }
  });
  kui.OnBookAppended([&kui](const TCPhoneNumber&) {
    if (auto* book = dynamic_cast<TCPBookView*>(kui.View(HC_PBOOK))) book->Refill();
  });
  kui.OnKillEditRemarks([&kui] {
    if (auto* log = dynamic_cast<TCChronel*>(kui.View(HC_LOG))) log->KillEditRemarksDialog();
  });
}
