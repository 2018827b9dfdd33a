// Class library printing: the printer of win.ini [windows] device, its setup dialog, and the "Printing" dialog while pages go out.
#pragma once

#include "platform/owl/dialog.h"

#include <string>
#include <string_view>
#include <vector>

/*
 * win.ini [windows] device = "name,driver,output" --> TPrinter --CreateDC--> PDF file (output)
 *                                                      |
 *   Setup(): the "Print Setup" dialog picks a printer of [devices]
 *            ("name=driver,output") or the file, writes device= back and
 *            tells every window (WM_WININICHANGE "windows").
 *   Print(): the "Printing" dialog (32599) shows the page going out; its
 *            Cancel ends the document; the parent is disabled meanwhile.
 */

// Controls of the "Printing" dialog 32599.
#define IDD_PRINTING 32599
#define ID_PRINTTITLE 32600
#define ID_PRINTDEVICE 32601
#define ID_PRINTPORT 32602
#define ID_PRINTPAGE 32603
// Controls of the "Print Setup" dialog.
#define ID_SETUPPRINTERS 32610
#define ID_SETUPOUTPUT 32611

// One printer as win.ini names it.
struct TPrinterDevice {
  std::string device, driver, output;
  bool operator==(const TPrinterDevice&) const = default;
};
// "name,driver,output": the fields up to the first two commas (blanks around
// them dropped); a missing field is empty.
TPrinterDevice ParsePrinterDevice(std::string_view text);
// The printer of win.ini [windows] device (the session's PDF printer when none).
TPrinterDevice DefaultPrinterDevice();
// The printers of win.ini [devices] ("name=driver,output"), the default first.
std::vector<TPrinterDevice> InstalledPrinters();

// What is printed: the pages and how each is drawn.
class TPrintout {
 public:
  explicit TPrintout(const char* title) : title_(title ? title : "") {}
  virtual ~TPrintout() = default;
  const char* GetTitle() const { return title_.c_str(); }
  // The DC and the page's size in its units, before the first page.
  virtual void SetPrintParams(HDC dc, SIZE pageSize) {
    dc_ = dc;
    pageSize_ = pageSize;
  }
  virtual bool HasPage(int page) { return page == 1; }
  virtual void PrintPage(int page, RECT& rect) = 0;
  HDC GetDC() const { return dc_; }
  SIZE GetPageSize() const { return pageSize_; }

 private:
  std::string title_;
  HDC dc_ = 0;
  SIZE pageSize_{0, 0};
};

class TPrinter {
 public:
  // The printer of win.ini now.
  TPrinter();
  explicit TPrinter(TPrinterDevice device) : device_(std::move(device)) {}
  const TPrinterDevice& GetDevice() const { return device_; }
  // Whether it can print at all (an output to write to).
  bool IsValid() const { return !device_.output.empty(); }

  // The setup dialog; on OK the chosen printer becomes win.ini's and this one's.
  bool Setup(TWindow* parent);
  // Prints every page the printout has, from 1, showing the "Printing" dialog
  // owned by the parent. False when the printer refused or Cancel was pressed
  // (the document is then abandoned).
  bool Print(TWindow* parent, TPrintout& printout);
  // Whether the last Print was cancelled.
  bool Cancelled() const { return cancelled_; }

 private:
  TPrinterDevice device_;
  bool cancelled_ = false;
};

// The "Printing" dialog, modeless: it names the document, the printer and
// the page going out; Cancel only marks the print as cancelled.
class TPrintingDialog : public TDialog {
 public:
  TPrintingDialog(TWindow* parent, const char* title, const TPrinterDevice& device);
  void SetPage(int page);
  bool CancelPressed() const { return cancel_; }

 protected:
  void SetupWindow() override;
  void CmCancel() override;

 private:
  std::string title_;
  TPrinterDevice device_;
  bool cancel_ = false;
};

// The "Print Setup" dialog over the printers of win.ini.
class TPrintSetupDialog : public TDialog {
 public:
  TPrintSetupDialog(TWindow* parent, TPrinterDevice& device);

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  void EvPrinterChosen();
  TPrinterDevice& device_;
  std::vector<TPrinterDevice> printers_;
  DECLARE_RESPONSE_TABLE(TPrintSetupDialog);
};
