// Class library printing: the printer from win.ini, its setup dialog, and a print run with the "Printing" dialog.
#include "platform/owl/printer.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/private/sessionstate.h"
#include "platform/kernel/profile.h"
#include "platform/owl/inputdialog.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

#include <cstdio>
#include <cstring>

namespace {

// Used when win.ini has no device line; it has the same three fields, so ParsePrinterDevice reads
// it like any other.
constexpr const char* kSessionPrinter = "Telvarion PDF,pdf,zorbhost.pdf";

// The result is a view into the caller's text, valid only as long as that text is; a text of
// blanks alone becomes empty.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string Describe(const TPrinterDevice& p) { return p.device + " on " + p.output; }

}  // namespace

// Everything after the second comma belongs to the output, further commas included: "A, b ,c,d"
// gives device "A", driver "b" and output "c,d".
TPrinterDevice ParsePrinterDevice(std::string_view text) {
  TPrinterDevice p;
  std::size_t a = text.find(',');
  p.device = std::string(Trimmed(text.substr(0, a)));
  if (a == std::string_view::npos) return p;
  std::size_t b = text.find(',', a + 1);
  // In "PDF,pdf,out.pdf" the commas are at 3 and 7, so the driver is the 7 - 3 - 1 = 3 characters
  // from index 4. Without a second comma the driver takes the rest.
  p.driver = std::string(Trimmed(text.substr(a + 1, b == std::string_view::npos ? b : b - a - 1)));
  if (b != std::string_view::npos) p.output = std::string(Trimmed(text.substr(b + 1)));
  return p;
}

TPrinterDevice DefaultPrinterDevice() {
  return ParsePrinterDevice(ProfileString("windows", "device", kSessionPrinter, "win.ini"));
}

std::vector<TPrinterDevice> InstalledPrinters() {
  std::vector<TPrinterDevice> out{DefaultPrinterDevice()};
  char keys[4096] = "";
  // A null key asks for the names of all keys in the section, each ended by a zero byte, with an
  // empty name closing the list.
  GetProfileString("devices", nullptr, "", keys, sizeof keys);
  for (const char* k = keys; *k; k += std::strlen(k) + 1) {
    if (std::strchr(k, ',')) continue;  // a name with a comma cannot stand in a device line
    // The key is the name and its value is "driver,output", so joining them with a comma gives the
    // form that ParsePrinterDevice takes.
    TPrinterDevice p = ParsePrinterDevice(std::string(k) + "," + ProfileString("devices", k, "", "win.ini"));
    if (p.device.empty()) continue;
    bool known = false;
    // All three fields are compared, so the default printer is not listed twice, while one name
    // with two different outputs stays as two entries.
    for (const TPrinterDevice& q : out) known = known || q == p;
    if (!known) out.push_back(p);
  }
  return out;
}

// --- The printer -----------------------------------------------------------------------

TPrinter::TPrinter() : device_(DefaultPrinterDevice()) {}

bool TPrinter::Setup(TWindow* parent) {
  // The dialog writes through a reference, so it gets a copy, and device_ changes only after OK.
  TPrinterDevice chosen = device_;
  if (TPrintSetupDialog(parent, chosen).Execute() != IDOK) return false;
  device_ = chosen;
  // The same field order that ParsePrinterDevice reads, so a TPrinter made later by default can
  // start with this choice.
  std::string line = device_.device + "," + device_.driver + "," + device_.output;
  WriteProfileString("windows", "device", line.c_str());
  // Every program hears that the printer changed.
  ::SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("windows"));
  return true;
}

namespace {

// Between pages every other task that can run has its turn (not waiting for
// the clock, as a poll would), then the dialog takes its input.
void LetOthersRun(TPrintingDialog& dialog) {
  telva::Waiter turn;
  turn.kind = telva::WaitKind::Until;
  turn.condition = [] { return true; };
  telva::Wait(turn);
  MSG msg;
  // PM_NOYIELD, because the turn was already given up by the Wait above.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    if (msg.message == WM_QUIT) {
      // The quit message is posted again for the program's own message loop. The return must
      // follow at once, or this loop would fetch the same message again without end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // The dialog is modeless, so its keyboard handling, such as Tab and Escape, works only if its
    // messages pass through IsDialogMessage.
    if (dialog.HWindow && IsDialogMessage(dialog.HWindow, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

bool TPrinter::Print(TWindow* parent, TPrintout& printout) {
  cancelled_ = false;
  HDC dc = CreateDC(device_.driver.c_str(), device_.device.c_str(), device_.output.c_str(), nullptr);
  if (!dc) return false;
  HWND owner = parent ? parent->HWindow : 0;
  // Climbs from a child window to the window that holds it, since disabling only the child would
  // leave the rest of the frame open to input during the run.
  HWND top = owner;
  while (top && GetParent(top) && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  TPrintingDialog dialog(parent, printout.GetTitle(), device_);
  dialog.Create();
  // Remembered so that a window that was already disabled before the run is not enabled by it.
  bool wasEnabled = top && IsWindowEnabled(top);
  if (wasEnabled) EnableWindow(top, FALSE);

  DOCINFO info;
  info.lpszDocName = printout.GetTitle();
  SIZE page{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  bool ok = StartDoc(dc, &info) > 0;
  // Comes before the first HasPage, so a printout can work out its page count from the page size.
  if (ok) printout.SetPrintParams(dc, page);
  for (int n = 1; ok && printout.HasPage(n); ++n) {
    dialog.SetPage(n);
    LetOthersRun(dialog);
    // Cancel is dispatched inside LetOthersRun, so the flag is tested right after it and before
    // StartPage; the page just announced is then not begun.
    if (dialog.CancelPressed()) {
      cancelled_ = true;
      ok = false;
      break;
    }
    ok = StartPage(dc) > 0;
    // Made anew for each page, because PrintPage takes it by reference and may change it.
    RECT rect{0, 0, page.cx, page.cy};
    if (ok) printout.PrintPage(n, rect);
    ok = ok && EndPage(dc) > 0;
  }
  if (ok) ok = EndDoc(dc) > 0;
  else AbortDoc(dc);
  DeleteDC(dc);

  // Enabled before the dialog goes away, as otherwise the system could not activate the disabled
  // owner and might bring another program forward. IsWindow is asked because messages dispatched
  // during the run may have destroyed the window.
  if (wasEnabled && IsWindow(top)) EnableWindow(top, TRUE);
  if (dialog.HWindow) dialog.Destroy();
  return ok;
}

// --- The "Printing" dialog ---------------------------------------------------------------

TPrintingDialog::TPrintingDialog(TWindow* parent, const char* title, const TPrinterDevice& device)
    : TDialog(parent, MAKEINTRESOURCE(IDD_PRINTING), ClassLibraryModule()),
      title_(title ? title : ""),
      device_(device) {}

void TPrintingDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetDlgItemText(HWindow, ID_PRINTTITLE, title_.c_str());
  SetDlgItemText(HWindow, ID_PRINTDEVICE, ("on the " + device_.device).c_str());
  SetDlgItemText(HWindow, ID_PRINTPORT, ("on " + device_.output).c_str());
}

void TPrintingDialog::SetPage(int page) {
  char text[32];
  std::snprintf(text, sizeof text, "Page %d", page);
  if (HWindow) SetDlgItemText(HWindow, ID_PRINTPAGE, text);
}

void TPrintingDialog::CmCancel() {
  // The print run sees it between pages and closes the dialog itself.
  cancel_ = true;
  // The dialog stays open until the run reaches its next check, so the greyed button shows that
  // the press was taken.
  if (HWND b = GetDlgItem(HWindow, IDCANCEL)) EnableWindow(b, FALSE);
}

// --- The "Print Setup" dialog ------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPrintSetupDialog, TDialog)
  EV_CHILD_NOTIFY(ID_SETUPPRINTERS, CBN_SELCHANGE, EvPrinterChosen),
END_RESPONSE_TABLE;

// device_ is a reference to the caller's object, which must outlive the dialog; only CmOk writes
// to it.
TPrintSetupDialog::TPrintSetupDialog(TWindow* parent, TPrinterDevice& device)
    : TDialog(parent, "PRINTSETUP", ClassLibraryModule()), device_(device) {}

void TPrintSetupDialog::SetupWindow() {
  TDialog::SetupWindow();
  printers_ = InstalledPrinters();
  // The printer in use is offered even when win.ini no longer names it.
  bool known = false;
  for (const TPrinterDevice& p : printers_) known = known || p == device_;
  // Added before the list is filled, so that list index i always means printers_[i].
  if (!known && !device_.device.empty()) printers_.insert(printers_.begin(), device_);
  HWND list = GetDlgItem(HWindow, ID_SETUPPRINTERS);
  int current = 0;
  for (std::size_t i = 0; i < printers_.size(); ++i) {
    ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Describe(printers_[i]).c_str()));
    if (printers_[i] == device_) current = static_cast<int>(i);
  }
  ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
  SetDlgItemText(HWindow, ID_SETUPOUTPUT, device_.output.c_str());
}

void TPrintSetupDialog::EvPrinterChosen() {
  LRESULT sel = SendDlgItemMessage(ID_SETUPPRINTERS, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers a negative value when nothing is selected, and the output field then
  // keeps its text. Otherwise the printer's own output replaces whatever was typed.
  if (sel >= 0 && static_cast<std::size_t>(sel) < printers_.size())
    SetDlgItemText(HWindow, ID_SETUPOUTPUT, printers_[static_cast<std::size_t>(sel)].output.c_str());
}

void TPrintSetupDialog::CmOk() {
  LRESULT sel = SendDlgItemMessage(ID_SETUPPRINTERS, CB_GETCURSEL, 0, 0);
  // Stays the choice if the list has no selection.
  TPrinterDevice chosen = device_;
  if (sel >= 0 && static_cast<std::size_t>(sel) < printers_.size()) chosen = printers_[static_cast<std::size_t>(sel)];
  char output[260] = "";
  GetDlgItemText(HWindow, ID_SETUPOUTPUT, output, sizeof output);
  // The file typed is the chosen printer's output; commas would break win.ini's line.
  std::string typed(Trimmed(output));
  // A blank field or one with a comma leaves the output that came with the chosen printer.
  if (!typed.empty() && typed.find(',') == std::string::npos) chosen.output = typed;
  // A comma in the name would shift the fields when the line is parsed again: "A,B" as a name
  // would come back as device "A" and driver "B". Returning without the base CmOk keeps the dialog
  // open.
  if (chosen.device.empty() || chosen.output.empty() || chosen.device.find(',') != std::string::npos) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  device_ = chosen;
  TDialog::CmOk();
}
