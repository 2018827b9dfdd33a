// Class library printing: the printer named by win.ini, the "Printing" dialog of a print run and its Cancel, the "Print Setup" dialog.
#include "platform/gdi/gdi.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/owl/printer.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splits at the first two commas and trims blanks around the fields. Further commas stay in the
// output, so "Name,drv,out,more" gives the output "out,more", and missing fields come out empty.
TEST(PrinterTest, ADeviceLineSplitsIntoNameDriverAndOutput) {
  struct Case {
    const char* text;
    TPrinterDevice want;
  };
  const Case cases[] = {
      {"Telvarion PDF,pdf,out.pdf", {"Telvarion PDF", "pdf", "out.pdf"}},
      {" Office , pdf , C:\\print\\a.pdf ", {"Office", "pdf", "C:\\print\\a.pdf"}},
      {"Only a name", {"Only a name", "", ""}},
      {"Name,drv", {"Name", "drv", ""}},
      {"Name,drv,out,more", {"Name", "drv", "out,more"}},
      {"", {"", "", ""}},
      {",,", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParsePrinterDevice(c.text), c.want);
  }
}

TEST(PrinterTest, ThePrintersAreWinIniDevicesWithTheDefaultFirst) {
  telva::TestDesktop desk;
  // Nothing has been written yet, so this is the printer used when win.ini names none.
  EXPECT_EQ(DefaultPrinterDevice(), (TPrinterDevice{"Telvarion PDF", "pdf", "zorbhost.pdf"}));
  // Makes Second the default, which has to move it ahead of First although First is written
  // earlier to the devices section.
  WriteProfileString("windows", "device", "Second,pdf,b.pdf");
  WriteProfileString("devices", "First", "pdf,a.pdf");
  WriteProfileString("devices", "Second", "pdf,b.pdf");
  WriteProfileString("devices", "Comma,Name", "pdf,c.pdf");  // cannot stand in a device line
  // "Comma,Name" is left out: as a device line it would read "Comma,Name,pdf,c.pdf" and split into
  // the name Comma and the driver Name. That leaves two of the three.
  std::vector<TPrinterDevice> all = InstalledPrinters();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (TPrinterDevice{"Second", "pdf", "b.pdf"}));
  EXPECT_EQ(all[1], (TPrinterDevice{"First", "pdf", "a.pdf"}));
  // A device without an output has nowhere to write, while the default one made without arguments
  // is usable.
  EXPECT_FALSE(TPrinter(TPrinterDevice{"No output", "pdf", ""}).IsValid());
  EXPECT_TRUE(TPrinter().IsValid());
}

// Three pages; the second asks for the dialog's Cancel, as a person pressing it would.
class TThreePages : public TPrintout {
 public:
  explicit TThreePages(bool cancelOnSecond) : TPrintout("three.box"), cancel_(cancelOnSecond) {}
  bool HasPage(int page) override { return page >= 1 && page <= 3; }
  void PrintPage(int page, RECT&) override {
    printed.push_back(page);
    // The dialog is looked up by its title while the page is being drawn. A text is kept just when
    // it is found, so three texts also prove that it was up for the three pages.
    HWND dialog = FindWindow(nullptr, "Printing");
    if (dialog) pageTexts.push_back(telva::TestDesktop::Text(GetDlgItem(dialog, ID_PRINTPAGE)));
    // Posted, not sent: the Cancel waits in the queue while this page finishes drawing, and the
    // run notices it before page 3.
    if (page == 2 && cancel_ && dialog) PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    std::string line = "page " + std::to_string(page);
    TextOut(GetDC(), 20, 20, line.c_str(), -1);
  }
  // Page numbers in the order they were asked for, which shows how far a run got.
  std::vector<int> printed;
  std::vector<std::string> pageTexts;

 private:
  bool cancel_;
};

TEST(PrinterTest, APrintRunShowsThePrintingDialogPageByPageAndWritesTheDocument) {
  telva::TestDesktop desk;
  std::string out = desk.SuiteDir() + "/three.pdf";
  TThreePages pages(false);
  bool ok = false;
  bool dialogGone = false;
  // Windows and the print run need a task with a message queue. The results go out through the
  // captured references and are checked after the task.
  desk.RunInTask([&] {
    TWindow owner(nullptr, "Owner");
    owner.Create();
    TPrinter printer(TPrinterDevice{"Telvarion PDF", "pdf", out});
    ok = printer.Print(&owner, pages);
    // Asked right after Print returns, while the task still lives, so the end of the task cannot
    // be what removed the dialog.
    dialogGone = FindWindow(nullptr, "Printing") == 0;
    EXPECT_TRUE(IsWindowEnabled(owner.HWindow));  // given back after the run
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(dialogGone);
  EXPECT_EQ(pages.printed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(pages.pageTexts, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
  std::string pdf = telva::TestDesktop::ReadFile(out);
  ASSERT_GE(pdf.size(), 4u);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
}

TEST(PrinterTest, CancelInThePrintingDialogAbandonsTheDocument) {
  telva::TestDesktop desk;
  std::string out = desk.SuiteDir() + "/cancelled.pdf";
  TThreePages pages(true);
  // Both start at the opposite of what is expected, so the test fails if the task does not run.
  bool ok = true, cancelled = false;
  desk.RunInTask([&] {
    TPrinter printer(TPrinterDevice{"Telvarion PDF", "pdf", out});
    ok = printer.Print(nullptr, pages);
    cancelled = printer.Cancelled();
  });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(cancelled);
  // Page 2 counts as printed because its drawing was finished before the Cancel was handled.
  EXPECT_EQ(pages.printed, (std::vector<int>{1, 2}));
  // An abandoned run leaves no partial file behind.
  EXPECT_FALSE(telva::TestDesktop::FileExists(out));
}

TEST(PrinterTest, ThePrintingDialogNamesTheDocumentThePrinterAndThePage) {
  telva::TestDesktop desk;
  HWND dialog = 0;
  bool cancelled = false;
  // A program that keeps the dialog up until its Cancel is pressed.
  telva::StartTask("Printing", [&] {
    TPrintingDialog d(nullptr, "Kabloer-Test", TPrinterDevice{"Telvarion PDF", "pdf", "zorbhost.pdf"});
    d.Create();
    d.SetPage(2);
    // Handed to the test body, which reads and presses the dialog from outside this task.
    dialog = d.HWindow;
    MSG msg;
    // CancelPressed is asked before GetMessage, since waiting for one more message after the
    // Cancel could block for good. GetMessage ends the loop by itself on WM_QUIT.
    while (!d.CancelPressed() && GetMessage(&msg, 0, 0, 0))
      if (!IsDialogMessage(d.HWindow, &msg)) DispatchMessage(&msg);
    cancelled = d.CancelPressed();
    d.Destroy();
    return 0;
  });
  // Lets the task run until it waits for a message. By then the dialog is created and its handle
  // stored.
  desk.RunUntilIdle();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(telva::TestDesktop::Text(dialog), "Printing");
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(dialog, ID_PRINTTITLE)), "Kabloer-Test");
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(dialog, ID_PRINTDEVICE)), "on the Telvarion PDF");
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(dialog, ID_PRINTPORT)), "on zorbhost.pdf");
  EXPECT_EQ(telva::TestDesktop::Text(GetDlgItem(dialog, ID_PRINTPAGE)), "Page 2");
  desk.Screenshot(dialog, "printing-dialog");
  desk.Press(dialog, IDCANCEL);
  desk.RunUntilIdle();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST(PrinterTest, PrintSetupChoosesAPrinterOfWinIniAndTellsEveryWindow) {
  telva::TestDesktop desk;
  // Adds a second printer beside the default one, so the list has something to choose.
  WriteProfileString("devices", "Office", "pdf,office.pdf");
  std::vector<std::string> heard;
  bool chosen = false;
  TPrinterDevice now;
  telva::StartTask("Setup", [&] {
    // A window of another program that hears of the change.
    struct TListener : TWindow {
      std::vector<std::string>* heard;
      TListener(std::vector<std::string>* h) : TWindow(nullptr, "Listener"), heard(h) {}
      bool DispatchEvent(TEventInfo& e) override {
        // lParam carries the name of the changed section. The text is copied at once, as the
        // pointer is the sender's, and the event still goes on to the base class.
        if (e.message == WM_WININICHANGE) heard->push_back(reinterpret_cast<const char*>(e.lParam));
        return TWindow::DispatchEvent(e);
      }
    } listener(&heard);
    listener.Create();
    TPrinter printer;
    // Returns when the dialog closes, so it runs in a task of its own and leaves the test body
    // free to press the buttons.
    chosen = printer.Setup(nullptr);
    now = printer.GetDevice();
    return 0;
  });
  desk.RunUntilIdle();
  HWND dialog = FindWindow(nullptr, "Print Setup");
  ASSERT_NE(dialog, 0);
  desk.Screenshot(dialog, "print-setup-dialog");
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(dialog, ID_SETUPOUTPUT)), "zorbhost.pdf");
  // Entry 0 is the default printer, so 1 is Office.
  desk.SelectItem(desk.Control(dialog, ID_SETUPPRINTERS), 1);
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(dialog, ID_SETUPOUTPUT)), "office.pdf");  // follows the choice
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  EXPECT_TRUE(chosen);
  EXPECT_EQ(now, (TPrinterDevice{"Office", "pdf", "office.pdf"}));
  // OK stores the choice as the full device line in win.ini and tells the windows once, naming the
  // section that changed.
  EXPECT_EQ(ProfileString("windows", "device", "", "win.ini"), "Office,pdf,office.pdf");
  EXPECT_EQ(heard, (std::vector<std::string>{"windows"}));
}

TEST(PrinterTest, PrintSetupCancelledChangesNothing) {
  telva::TestDesktop desk;
  bool chosen = true;
  telva::StartTask("Setup", [&] {
    TPrinter printer;
    chosen = printer.Setup(nullptr);
    return 0;
  });
  desk.RunUntilIdle();
  HWND dialog = FindWindow(nullptr, "Print Setup");
  ASSERT_NE(dialog, 0);
  // Changes a field first, so that Cancel has something to discard.
  desk.TypeInto(desk.Control(dialog, ID_SETUPOUTPUT), "x");
  desk.Press(dialog, IDCANCEL);
  desk.RunUntilIdle();
  EXPECT_FALSE(chosen);
  // Read with an empty default: the answer shows that no device line was stored.
  EXPECT_EQ(ProfileString("windows", "device", "", "win.ini"), "");
}

}  // namespace
