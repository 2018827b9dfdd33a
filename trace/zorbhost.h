// The trace server Zorbhost: one MDI child per trace box with the box's last lines, saved dumps opened and saved, the options of a box.
#pragma once

#include "platform/owl/dialog.h"
#include "platform/owl/listbox.h"
#include "platform/owl/mdi.h"
#include "platform/owl/printer.h"
#include "trace/zorb.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Commands of menu 200.
enum : UINT {
  CM_ZORBCHECK = 24331,
  CM_FILEOPEN = 24332,
  CM_FILESAVE = 24333,
  CM_FILESAVEAS = 24334,
  CM_FILEPRINT = 24337,
  CM_FILEPRINTERSETUP = 24338,
  CM_FILECLOSE = 24339,
  CM_FILEPRINTPREVIEW = 24340,
  CM_EXIT = 24310,
  CM_ZORBOPTIONS = 201,
  CM_MAKEUSEOFSERVER = 203,
  CM_HELPABOUT = 2009,
};

// The about dialog 22000 and its version texts.
enum : int {
  IDD_ZORBHOSTABOUT = 22000,
  IDC_ABOUTNAME = 22001,
  IDC_ABOUTVERSION = 22002,
  IDC_ABOUTCOPYRIGHT = 22003,
  IDC_ABOUTDESCRIPTION = 22004,
};

// Controls of the options dialog 300.
enum : int {
  IDC_OUTPUT = 301,
  IDC_CLEARNOW = 302,
  IDC_LOGFILE = 303,
  IDC_AUTOTRACKING = 304,
  IDC_KEEPBOX = 305,
};

constexpr unsigned IDS_UNABLETOREAD = 32551;
constexpr int kZorbMaxLines = 500;   // above this index the oldest 100 lines go
constexpr int kZorbDropLines = 100;
constexpr std::size_t kDumpLineBytes = 254;

// The list that shows one box (or a dump, without a box) and owns the
// more-info object of each of its lines.
class TC_ZorbListBox : public TListBox, public TC_ZorbList {
 public:
  TC_ZorbListBox(TWindow* parent, int id, int x, int y, int w, int h, TC_Zorbal* box, TModule* module = nullptr);
  ~TC_ZorbListBox() override;

  int AddString(const char* line) override;
  int DeleteString(int index) override;
  TC_MoreInfo* GetMoreInfo(int index) override;
  // A beep, then every line goes.
  void Clear();
  TC_Zorbal* Box() const { return box_; }
  // The box is going but its window stays: the list no longer knows it.
  void ForgetBox();
  std::vector<std::string> Lines() const;

  // Print drawing, on a printer's page or a preview's picture of one.
  // Line height: the font's height and external leading (10 without metrics).
  int LineHeight(HDC dc) const;
  int LinesPerPage(HDC dc, int pageHeight) const;
  // Lines / lines per page + 1, from page 1.
  int PageCount(HDC dc, int pageHeight) const;
  // The lines of one page (1 ...) from the top of the DC.
  void DrawPage(HDC dc, int page, int pageHeight);

 protected:
  void CleanupWindow() override;
  bool DispatchEvent(TEventInfo& event) override;

 private:
  void EvDblClk();
  TC_Zorbal* box_;
};

class TC_ZorbMDIChild : public TMDIChild {
 public:
  // Without a list it makes one for the box.
  TC_ZorbMDIChild(TMDIClient& parent, const char* title, TC_ZorbListBox* list, TC_Zorbal* box,
                  TModule* module = nullptr);
  TC_ZorbListBox* List() const { return list_; }

 private:
  TC_ZorbListBox* list_;
};

// How a dump was read.
enum class TDumpRead { Ok, NoFile, Damaged };
constexpr std::size_t kDumpMaxBytes = 16u << 20;  // far beyond any 500-line box
// The list lines of a dump's bytes, as ReadDump adds them; Damaged as below,
// with the lines before the damage.
TDumpRead ParseDump(std::string_view bytes, std::vector<std::string>* lines);
// Reads a *.box dump into the list (the list's limit applies); lines longer
// than kDumpLineBytes are split. Damaged: a zero byte, text that is not
// UTF-8, a last line without its line end, or more than kDumpMaxBytes;
// the lines before it stay.
TDumpRead ReadDump(const char* path, TC_ZorbListBox& list);
// Writes the lines, each ended by a line end; false when not every byte was written.
bool WriteDump(const char* path, const std::vector<std::string>& lines);

class TC_ZorbOptionsDlg : public TDialog {
 public:
  TC_ZorbOptionsDlg(TWindow* parent, TC_ZorbListBox* list, TModule* module = nullptr);

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  void CmClearNow();
  TC_ZorbListBox* list_;
  DECLARE_RESPONSE_TABLE(TC_ZorbOptionsDlg);
};

class TC_ZorbhostMDIClient : public TMDIClient {
 public:
  explicit TC_ZorbhostMDIClient(TModule* module = nullptr);

  TC_ZorbMDIChild* OpenBoxChild(TC_Zorbal* box);
  TC_ZorbMDIChild* FindChildOf(const TC_Zorbal* box) const;
  // Opens a dump in a new child, as the Open command does after its dialog.
  TC_ZorbMDIChild* OpenDump(const char* path);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

 private:
  void CmCheck();
  void CmFileOpen();
  void CmFileSaveAs();
  void CmOptions();
  void CmMakeUseOfServer();
  void CmAbout();
  void CmPrint();
  void CmPrintPreview();
  void CmPrinterSetup();
  LRESULT EvZorbCmd(WPARAM w, LPARAM l);
  void UpdatePrintItems();
  void UpdateServerCheck();
  TC_ZorbListBox* ActiveList() const;

  DECLARE_RESPONSE_TABLE(TC_ZorbhostMDIClient);

 public:
  // The printer, made when first needed; null before.
  TPrinter* GetPrinter() const { return printer_.get(); }
  TPrinter& Printer();
  // win.ini changed: a printer other than the one made is made anew.
  void WinIniChanged(const char* section);

 private:
  // Shared with a print run, which keeps the printer it began with.
  std::shared_ptr<TPrinter> printer_;
};

// The page commands of the preview window.
enum : UINT { CM_PREVIEWNEXT = 24500, CM_PREVIEWPREVIOUS = 24501, CM_PREVIEWCLOSE = 24505 };

// The list's lines as printed pages.
class TC_ZorbPrintout : public TPrintout {
 public:
  TC_ZorbPrintout(TC_ZorbListBox& list, const char* title) : TPrintout(title), list_(list.HWindow) {}
  // No more pages once the list's window is gone (its box closed it meanwhile).
  bool HasPage(int page) override;
  void PrintPage(int page, RECT& rect) override;

 private:
  TC_ZorbListBox* List() const;
  HWND list_;
};

// The about dialog: the program's name, version, copyright and description.
class TC_ZorbhostAbout : public TDialog {
 public:
  explicit TC_ZorbhostAbout(TWindow* parent, TModule* module = nullptr);

 protected:
  void SetupWindow() override;
};
// The version texts of the program.
struct TZorbhostVersion {
  const char* name;
  const char* version;
  const char* copyright;
  const char* description;
};
extern const TZorbhostVersion kZorbhostVersion;

// A window that shows one page of the list as the printer would print it.
class TC_ZorbPreview : public TWindow {
 public:
  TC_ZorbPreview(TC_ZorbListBox& list, TModule* module = nullptr);
  int Page() const { return page_; }
  int Pages() const;

 protected:
  void SetupWindow() override;
  bool DispatchEvent(TEventInfo& event) override;

 private:
  void Paint();
  void GoTo(int page);
  TC_ZorbListBox& list_;
  int page_ = 1;
};

// The decorated frame: the speed bar under the menu bar, the status bar at
// the bottom with the hint of the menu item under the mouse.
class TC_ZorbhostFrame : public TMDIFrame {
 public:
  TC_ZorbhostFrame(const char* title, TMDIClient& client, TModule* module = nullptr);
  HWND SpeedBar() const { return speedBar_; }
  HWND StatusBar() const { return statusBar_; }
  // The hint of a command, "" for none.
  static const char* Hint(UINT id);

 protected:
  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
  void PlaceClient() override;

 private:
  HWND speedBar_ = 0;
  HWND statusBar_ = 0;
};

TModule* ZorbhostModule();
