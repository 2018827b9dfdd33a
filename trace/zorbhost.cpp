// The trace server Zorbhost: the MDI client that opens a child for every trace box it is told of, dumps, options, and the frame.
#include "trace/zorbhost.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/owl/commondialogs.h"
#include "platform/owl/module.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kIni = "Zorbal.Ini";
constexpr const char* kFilter = "Zorbal Dump (*.box)|*.box|All Files (*.*)|*.*|";
constexpr const char* kAppName = "Zorbal Server";

// The text is cut at 399 characters, so a very long path loses its end and the words after it.
std::string FormatUnableToRead(const char* path) {
  char text[400];
  std::snprintf(text, sizeof text, "Unable to read file %s from disk.", path);
  return text;
}

// The end of the longest piece of at most `max` bytes that ends at a character boundary.
std::size_t CutAt(const std::string& s, std::size_t from, std::size_t max) {
  // If the byte at `end` is a UTF-8 continuation byte (top bits 10), the cut would split a
  // character, so `end` steps back to the character's first byte. With `max` 254 and a two-byte
  // character in bytes 253 and 254, the piece ends at 253 and the character opens the next one.
  std::size_t end = std::min(s.size(), from + max);
  while (end > from && end < s.size() && (static_cast<unsigned char>(s[end]) >> 6) == 2) --end;
  // Stepping back to `from` would give an empty piece and the loop in ParseDump would never
  // advance, so the full length is taken instead.
  return end == from ? std::min(s.size(), from + max) : end;
}

}  // namespace

// --- The list --------------------------------------------------------------------------

TC_ZorbListBox::TC_ZorbListBox(TWindow* parent, int id, int x, int y, int w, int h, TC_Zorbal* box,
                               TModule* module)
    : TListBox(parent, id, x, y, w, h, module), box_(box) {
  // Without LBS_SORT the lines stay in the order they came, so index 0 is the oldest. AddString
  // depends on this when it drops lines from the front.
  Attr.Style = (Attr.Style & ~LBS_SORT) | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
  // The link runs both ways: the box finds its list through WindowLink, and ForgetBox takes both
  // ends apart.
  if (box_) box_->WindowLink = this;
}

TC_ZorbListBox::~TC_ZorbListBox() { ForgetBox(); }

// Clears the box's link only while it still points here, since another list may have been linked
// to the box later. It may be called repeatedly; after the first call there is no box left to
// touch.
void TC_ZorbListBox::ForgetBox() {
  if (box_ && box_->WindowLink == this) box_->WindowLink = nullptr;
  box_ = nullptr;
}

// Adds a line with its own more-info object and returns the line's final index, after any
// dropping. A null line is added as an empty one, and a negative result means nothing was added.
int TC_ZorbListBox::AddString(const char* line) {
  int index = TListBox::AddString(line ? line : "");
  if (index < 0) return index;
  auto* more = new TC_MoreInfo();
  // When the list does not take the pointer, nothing else would ever free the object; the line
  // then stays without more-info.
  if (SetItemData(index, reinterpret_cast<LPARAM>(more)) < 0) delete more;
  // Index 501 is the first to pass the limit: of 502 lines the oldest 100 go, 402 stay, and the
  // returned index becomes 401.
  if (index > kZorbMaxLines) {
    for (int i = 0; i < kZorbDropLines; ++i) DeleteString(0);
    index -= kZorbDropLines;
  }
  SetSelIndex(index);
  return index;
}

// The more-info must be fetched before the line goes, because afterwards the same index names the
// next line. The item data is zeroed so that no freed pointer stays behind if the base class fails
// to remove the line.
int TC_ZorbListBox::DeleteString(int index) {
  if (TC_MoreInfo* more = GetMoreInfo(index)) {
    delete more;
    SetItemData(index, 0);
  }
  return TListBox::DeleteString(index);
}

// Gives null without a window, for an index out of range and for a line without an object, so
// callers may pass any index. LB_ERR is sorted out because it would otherwise be taken for a
// pointer.
TC_MoreInfo* TC_ZorbListBox::GetMoreInfo(int index) {
  if (!HWindow || index < 0 || index >= GetCount()) return nullptr;
  LPARAM data = GetItemData(index);
  return data == LB_ERR ? nullptr : reinterpret_cast<TC_MoreInfo*>(data);
}

// The lines go one by one through DeleteString, since that is where their more-info objects are
// freed.
void TC_ZorbListBox::Clear() {
  MessageBeep(static_cast<UINT>(-1));
  while (GetCount() > 0) DeleteString(0);
  ClearList();
}

// Copies every line, one entry per list index. A line whose length can't be read becomes an empty
// string rather than being left out, because DrawPage uses the same index for GetMoreInfo.
std::vector<std::string> TC_ZorbListBox::Lines() const {
  std::vector<std::string> out;
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    int len = GetStringLen(i);
    // The extra byte holds the terminating zero that GetString writes; the resize below takes it
    // off again.
    std::string s(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
    if (len >= 0) GetString(s.data(), i);
    s.resize(static_cast<std::size_t>(std::max(len, 0)));
    out.push_back(s);
  }
  return out;
}

namespace {

constexpr int kPageHeight = 1123;  // A4 at the printer's 96 units per inch
constexpr int kPageWidth = 793;

// Arial of height 12, the print font of a list without a font of its own.
struct TPrintFont {
  HDC dc;
  HFONT font, old;
  explicit TPrintFont(HDC d) : dc(d) {
    font = CreateFont(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    old = static_cast<HFONT>(SelectObject(dc, font));
  }
  ~TPrintFont() {
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

}  // namespace

// Measures with the same font that DrawPage uses, so the page count and the drawing agree. The
// result is always above zero, which LinesPerPage needs for its division.
int TC_ZorbListBox::LineHeight(HDC dc) const {
  TPrintFont font(dc);
  TEXTMETRIC tm;
  if (!GetTextMetrics(dc, &tm) || tm.tmHeight + tm.tmExternalLeading <= 0) return 10;
  return tm.tmHeight + tm.tmExternalLeading;
}

// With a line height of 12, a page of 1123 units holds 93 lines and leaves 7 units blank. A page
// lower than one line still counts as one line, so PageCount never divides by zero.
int TC_ZorbListBox::LinesPerPage(HDC dc, int pageHeight) const {
  return std::max(1, pageHeight / LineHeight(dc));
}

// At 93 lines to a page, 200 lines give 200 / 93 + 1 = 3 pages. An empty list has one page, so
// page 1 exists for the preview and the printer.
int TC_ZorbListBox::PageCount(HDC dc, int pageHeight) const {
  return GetCount() / LinesPerPage(dc, pageHeight) + 1;
}

void TC_ZorbListBox::DrawPage(HDC dc, int page, int pageHeight) {
  int perPage = LinesPerPage(dc, pageHeight), height = LineHeight(dc);
  std::vector<std::string> lines = Lines();
  TPrintFont font(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int first = (page - 1) * perPage;
  for (int i = first; i < first + perPage && i < static_cast<int>(lines.size()); ++i) {
    std::string text = lines[static_cast<std::size_t>(i)];
    // A line whose more-info has a text prints it beside the line.
    if (TC_MoreInfo* more = GetMoreInfo(i); more && *more->GetText()) text += std::string(" -- ") + more->GetText() + " --";
    TextOut(dc, 0, (i - first) * height, text.c_str(), -1);
  }
}

// The printout keeps the window handle and looks the list up anew each time, so a list closed
// during printing gives null instead of a stale pointer.
TC_ZorbListBox* TC_ZorbPrintout::List() const { return dynamic_cast<TC_ZorbListBox*>(GetWindowPtr(list_)); }

// The count is taken anew on each call, so lines that come or go during a print run change where
// it ends.
bool TC_ZorbPrintout::HasPage(int page) {
  TC_ZorbListBox* list = List();
  return list && page >= 1 && page <= list->PageCount(GetDC(), GetPageSize().cy);
}

// The page height comes from `rect` here but from GetPageSize in HasPage; the two must agree, or
// the page count won't fit the lines drawn.
void TC_ZorbPrintout::PrintPage(int page, RECT& rect) {
  if (TC_ZorbListBox* list = List()) list->DrawPage(GetDC(), page, rect.bottom - rect.top);
}

// --- The preview -----------------------------------------------------------------------

TC_ZorbPreview::TC_ZorbPreview(TC_ZorbListBox& list, TModule* module)
    : TWindow(nullptr, "Print Preview", module), list_(list) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  Attr.W = 420;
  Attr.H = 600;
}

// Measures on a memory DC with the same fixed page height that Paint uses. Nothing is kept, so the
// number follows the list as lines arrive.
int TC_ZorbPreview::Pages() const {
  HDC dc = CreateCompatibleDC(0);
  int pages = list_.PageCount(dc, kPageHeight);
  DeleteDC(dc);
  return pages;
}

void TC_ZorbPreview::SetupWindow() {
  TWindow::SetupWindow();
  GoTo(1);
}

void TC_ZorbPreview::GoTo(int page) {
  // Page Down on the last page and Page Up on the first stay where they are. Pages gives at least
  // 1, which keeps the range valid for std::clamp.
  page_ = std::clamp(page, 1, Pages());
  char title[64];
  std::snprintf(title, sizeof title, "Print Preview - Page %d", page_);
  SetCaption(title);
  InvalidateRect(HWindow, nullptr, TRUE);
}

void TC_ZorbPreview::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  RECT r;
  GetClientRect(HWindow, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_APPWORKSPACE));
  // The page drawn at the printer's size, then shown to fit.
  HDC page = CreateCompatibleDC(dc);
  // Made from the window's DC and not from `page`: a new memory DC holds a monochrome bitmap, and
  // a bitmap compatible with it would be monochrome too.
  HBITMAP bits = CreateCompatibleBitmap(dc, kPageWidth, kPageHeight);
  HGDIOBJ old = SelectObject(page, bits);
  RECT whole{0, 0, kPageWidth, kPageHeight};
  FillRect(page, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  list_.DrawPage(page, page_, kPageHeight);
  // The 16 pixels are a margin of 8 above and below. The width keeps the page's proportions: a
  // client height of 616 gives 600 high and 600 * 793 / 1123 = 423 wide. It multiplies first,
  // since 793 / 1123 alone is 0 in integers.
  int h = std::max(1L, static_cast<long>(r.bottom) - 16), w = h * kPageWidth / kPageHeight;
  StretchBlt(dc, (r.right - w) / 2, 8, w, h, page, 0, 0, kPageWidth, kPageHeight, SRCCOPY);
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(page, old);
  DeleteObject(bits);
  DeleteDC(page);
  EndPaint(HWindow, &ps);
}

// Keys and commands both go through GoTo, which holds the page in range, so nothing is checked
// here. Every WM_KEYDOWN and WM_COMMAND counts as handled, even one that matches no case, and
// never reaches TWindow.
bool TC_ZorbPreview::DispatchEvent(TEventInfo& e) {
  switch (e.message) {
    case WM_PAINT: Paint(); return true;
    case WM_KEYDOWN:
      if (e.wParam == VK_NEXT) GoTo(page_ + 1);
      if (e.wParam == VK_PRIOR) GoTo(page_ - 1);
      if (e.wParam == VK_ESCAPE) Destroy();
      return true;
    case WM_COMMAND:
      if (LOWORD(e.wParam) == CM_PREVIEWNEXT) GoTo(page_ + 1);
      if (LOWORD(e.wParam) == CM_PREVIEWPREVIOUS) GoTo(page_ - 1);
      if (LOWORD(e.wParam) == CM_PREVIEWCLOSE) Destroy();
      return true;
    default: return TWindow::DispatchEvent(e);
  }
}

// This has to run before the base class cleans up, because the more-info pointers are kept only in
// the list's item data. Forgetting the box here also stops it from reaching a list whose window is
// going.
void TC_ZorbListBox::CleanupWindow() {
  // Every more-info object goes with its line.
  while (GetCount() > 0) DeleteString(0);
  ForgetBox();
  TListBox::CleanupWindow();
}

void TC_ZorbListBox::EvDblClk() {
  int index = GetSelIndex();
  TC_MoreInfo* more = index >= 0 ? GetMoreInfo(index) : nullptr;
  if (!more) return;
  char caption[200];
  std::snprintf(caption, sizeof caption, "More (%s))", more->GetTitle());
  ::MessageBox(HWindow, more->GetText(), caption, MB_OK);
}

bool TC_ZorbListBox::DispatchEvent(TEventInfo& e) {
  if (e.message == WM_LBUTTONDBLCLK) {
    // The list's own handling comes first, so that the selection is on the clicked line when
    // EvDblClk reads it. Returning true keeps the message from being processed twice.
    e.result = DefaultProcessing(e.message, e.wParam, e.lParam);
    EvDblClk();
    return true;
  }
  return TListBox::DispatchEvent(e);
}

// --- The child -------------------------------------------------------------------------

TC_ZorbMDIChild::TC_ZorbMDIChild(TMDIClient& parent, const char* title, TC_ZorbListBox* list, TC_Zorbal* box,
                                 TModule* module)
    : TMDIChild(parent, title, list ? list : new TC_ZorbListBox(nullptr, 1, 0, 0, 100, 100, box, module), module) {
  // The base class was given either the caller's list or the one made above, and both are
  // TC_ZorbListBox, so the cast holds. `box` is used only when the list is made here.
  list_ = static_cast<TC_ZorbListBox*>(GetClientWindow());
}

// --- Dumps -----------------------------------------------------------------------------

TDumpRead ParseDump(std::string_view bytes, std::vector<std::string>* lines) {
  // Lines are appended as they pass the checks, so on damage the caller already has those before
  // it. Empty input is Ok with no lines.
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    std::string line(bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    // The list takes lines as C strings, so everything after a zero byte would be lost without
    // notice.
    if (line.find('\0') != std::string::npos) return TDumpRead::Damaged;
    // A last line without its line end: the file was cut.
    if (end == std::string_view::npos) return TDumpRead::Damaged;
    // Dumps with CR LF line ends read the same as those with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!IsUtf8(line)) return TDumpRead::Damaged;
    // A long line becomes several list lines.
    std::size_t from = 0;
    // The body runs at least once, so an empty line still gives one list line. A line of 600 plain
    // ASCII characters becomes pieces of 254, 254 and 92.
    do {
      std::size_t cut = CutAt(line, from, kDumpLineBytes);
      lines->push_back(line.substr(from, cut - from));
      from = cut;
    } while (from < line.size());
    // After the last line end `at` equals the size and the loop stops, so "a\nb\n" gives two lines
    // and no empty third one.
    at = end + 1;
  }
  return TDumpRead::Ok;
}

TDumpRead ReadDump(const char* path, TC_ZorbListBox& list) {
  // The old lines go before the file is opened, so the list is empty when the result is NoFile.
  list.Clear();
  std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return TDumpRead::NoFile;
  std::string bytes;
  char buf[8192];
  bool tooBig = false;
  while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) {
    // Tested before appending, so `bytes` never grows past the limit; a file of exactly
    // kDumpMaxBytes is still accepted. What was read up to then is parsed and shown.
    if (bytes.size() + n > kDumpMaxBytes) {
      tooBig = true;
      break;
    }
    bytes.append(buf, n);
  }
  // The error state has to be read before fclose, after which `f` is no longer valid.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  std::vector<std::string> lines;
  TDumpRead result = ParseDump(bytes, &lines);
  // AddString applies the list's limit, so a long dump ends up as its newest 402 to 501 lines.
  for (const std::string& line : lines) list.AddString(line.c_str());
  // A failed read or an oversized file counts as Damaged even if the part that was read parsed
  // well.
  return failed || tooBig ? TDumpRead::Damaged : result;
}

// Binary mode keeps each line end a single LF byte. Pieces that ParseDump split from a long line
// are written as separate lines and are not joined again.
bool WriteDump(const char* path, const std::vector<std::string>& lines) {
  std::FILE* f = path ? std::fopen(path, "wb") : nullptr;
  if (!f) return false;
  bool ok = true;
  for (const std::string& l : lines)
    ok = ok && std::fwrite(l.data(), 1, l.size(), f) == l.size() && std::fputc('\n', f) != EOF;
  // The file is closed even after a failed write. The result of fclose counts too, since buffered
  // bytes may only fail to reach the disk at that point.
  return (std::fclose(f) == 0) && ok;
}

// --- Options ---------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TC_ZorbOptionsDlg, TDialog)
  EV_COMMAND(IDC_CLEARNOW, CmClearNow),
END_RESPONSE_TABLE;

TC_ZorbOptionsDlg::TC_ZorbOptionsDlg(TWindow* parent, TC_ZorbListBox* list, TModule* module)
    : TDialog(parent, MAKEINTRESOURCE(300), module), list_(list) {}

void TC_ZorbOptionsDlg::SetupWindow() {
  TDialog::SetupWindow();
  // A dump or a kept window has no box; the controls then keep the state from the dialog template,
  // and CmOk stores nothing.
  TC_Zorbal* box = list_ ? list_->Box() : nullptr;
  if (!box) return;
  CheckDlgButton(HWindow, IDC_OUTPUT, box->Output ? 1 : 0);
  CheckDlgButton(HWindow, IDC_KEEPBOX, box->KeepBox ? 1 : 0);
  CheckDlgButton(HWindow, IDC_AUTOTRACKING, box->AutoTracking ? 1 : 0);
  SetDlgItemText(HWindow, IDC_LOGFILE, box->LogFileName);
}

void TC_ZorbOptionsDlg::CmOk() {
  if (TC_Zorbal* box = list_ ? list_->Box() : nullptr) {
    box->Output = IsDlgButtonChecked(HWindow, IDC_OUTPUT) ? 1 : 0;
    box->KeepBox = IsDlgButtonChecked(HWindow, IDC_KEEPBOX) ? 1 : 0;
    box->AutoTracking = IsDlgButtonChecked(HWindow, IDC_AUTOTRACKING) ? 1 : 0;
    // The edit takes 254 characters, the box keeps 100.
    char name[255] = "";
    GetDlgItemText(HWindow, IDC_LOGFILE, name, sizeof name);
    // Cuts the name to the box's array and always ends it with a zero. The "%s" keeps a percent
    // sign in the name from being read as a format.
    std::snprintf(box->LogFileName, sizeof box->LogFileName, "%s", name);
  }
  TDialog::CmOk();
}

// Ends through CmOk, so the other settings as they stand in the dialog are stored as well and the
// dialog closes.
void TC_ZorbOptionsDlg::CmClearNow() {
  if (list_) list_->Clear();
  CmOk();
}

// --- The MDI client --------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TC_ZorbhostMDIClient, TMDIClient)
  EV_COMMAND(CM_ZORBCHECK, CmCheck),
  EV_COMMAND(CM_FILEOPEN, CmFileOpen),
  EV_COMMAND(CM_FILESAVEAS, CmFileSaveAs),
  EV_COMMAND(CM_ZORBOPTIONS, CmOptions),
  EV_COMMAND(CM_MAKEUSEOFSERVER, CmMakeUseOfServer),
  EV_COMMAND(CM_HELPABOUT, CmAbout),
  EV_COMMAND(CM_FILEPRINT, CmPrint),
  EV_COMMAND(CM_FILEPRINTPREVIEW, CmPrintPreview),
  EV_COMMAND(CM_FILEPRINTERSETUP, CmPrinterSetup),
  EV_REGISTERED("ZorbCmd", EvZorbCmd),
END_RESPONSE_TABLE;

TC_ZorbhostMDIClient::TC_ZorbhostMDIClient(TModule* module) : TMDIClient(module) {
  // The same string gives the same message number throughout the system, which is how a sender and
  // the "ZorbCmd" entry of the table above meet.
  RegisterWindowMessage("ZorbCmd");
}

void TC_ZorbhostMDIClient::SetupWindow() {
  // The base class goes first, because the window handle registered below must exist by then.
  // CleanupWindow registers 0 again before the window goes.
  TMDIClient::SetupWindow();
  TC_Registry registry(kIni);
  registry.RegisterServer(HWindow);
  UpdateServerCheck();
  UpdatePrintItems();
}

// Print, preview and printer setup only while a child is active and the printer has an output.
void TC_ZorbhostMDIClient::UpdatePrintItems() {
  HWND frame = ::GetParent(HWindow);
  HMENU menu = frame ? GetMenu(frame) : 0;
  if (!menu) return;
  // Printer() makes the printer on first use, but only when a child is active, because the test
  // stops at the first false part.
  bool on = GetActiveMDIChild() && Printer().IsValid();
  for (UINT id : {UINT{CM_FILEPRINT}, UINT{CM_FILEPRINTPREVIEW}, UINT{CM_FILEPRINTERSETUP}}) {
    EnableMenuItem(menu, id, on ? MF_ENABLED : MF_GRAYED);
    // The speed bar's button of the item, when it has one.
    if (HWND button = GetDlgItem(frame, static_cast<int>(id))) EnableWindow(button, on);
  }
}

void TC_ZorbhostMDIClient::CmPrint() {
  TC_ZorbListBox* list = ActiveList();
  if (!list) return;
  TC_ZorbPrintout printout(*list, GetActiveMDIChild()->Title.c_str());
  // Called only to make sure that printer_ is set before it is copied. The copy keeps this printer
  // alive if WinIniChanged replaces printer_ during the run.
  Printer();
  std::shared_ptr<TPrinter> printer = printer_;  // win.ini may change while pages go out
  if (!printer->Print(this, printout) && !printer->Cancelled())
    ::MessageBox(HWindow, "Unable to print.", kAppName, MB_OK | MB_ICONEXCLAMATION);
}

void TC_ZorbhostMDIClient::CmPrintPreview() {
  TC_ZorbListBox* list = ActiveList();
  if (!list) return;
  // Owned by its window: it goes when the window is closed or the client goes.
  auto* preview = new TC_ZorbPreview(*list, GetModule());
  preview->SetParent(this);
  // The constructor's overlapped style is replaced by a popup one; this has to happen before
  // Create, which makes the window from these attributes.
  preview->Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
  preview->Create();
}

void TC_ZorbhostMDIClient::CmPrinterSetup() {
  Printer().Setup(this);
  // The setup dialog may have changed whether the printer has an output.
  UpdatePrintItems();
}

TPrinter& TC_ZorbhostMDIClient::Printer() {
  if (!printer_) printer_ = std::make_shared<TPrinter>();
  return *printer_;
}

void TC_ZorbhostMDIClient::WinIniChanged(const char* section) {
  // Nothing is done before a printer was made, as Printer() makes one when it is needed. A message
  // that names no section, or one other than "windows", is ignored.
  if (!printer_ || !section || !EqualNoCase(section, "windows")) return;
  if (DefaultPrinterDevice() == printer_->GetDevice()) return;
  printer_ = std::make_shared<TPrinter>();
  UpdatePrintItems();
}

void TC_ZorbhostMDIClient::CleanupWindow() {
  TC_Registry registry(kIni);
  registry.RegisterServer(0);
  TMDIClient::CleanupWindow();
}

void TC_ZorbhostMDIClient::UpdateServerCheck() {
  HWND frame = ::GetParent(HWindow);
  // A missing file or entry reads as 0, so the item is then unchecked.
  bool on = GetPrivateProfileInt("General", "MakeUseOfServer", 0, kIni) != 0;
  if (HMENU menu = frame ? GetMenu(frame) : 0) CheckMenuItem(menu, CM_MAKEUSEOFSERVER, on ? MF_CHECKED : MF_UNCHECKED);
}

TC_ZorbMDIChild* TC_ZorbhostMDIClient::FindChildOf(const TC_Zorbal* box) const {
  // Children showing a dump or a kept window have a null box too, so a search for null would find
  // one of them.
  if (!box) return nullptr;
  for (TMDIChild* c : MDIChildren())
    if (auto* z = dynamic_cast<TC_ZorbMDIChild*>(c); z && z->List() && z->List()->Box() == box) return z;
  return nullptr;
}

TC_ZorbMDIChild* TC_ZorbhostMDIClient::OpenBoxChild(TC_Zorbal* box) {
  bool maximized = false;
  // Asked before the new child is made, so that it is the previous child's state that is carried
  // over.
  GetActiveMDIChild(&maximized);
  auto* child = new TC_ZorbMDIChild(*this, box->Name.c_str(), nullptr, box, GetModule());
  child->Create();
  if (maximized) child->Maximize(true);
  UpdatePrintItems();
  return child;
}

void TC_ZorbhostMDIClient::CmCheck() {
  TC_Registry registry(kIni);
  for (int i = 1; i < registry.GetCount(); ++i) {
    TC_Zorbal* box = registry.GetEntry(i);
    // A box that already has a window is passed over, so repeating the command opens no second
    // one.
    if (box && !FindChildOf(box)) OpenBoxChild(box);
  }
  UpdateServerCheck();
}

LRESULT TC_ZorbhostMDIClient::EvZorbCmd(WPARAM w, LPARAM l) {
  // The message carries the box's address itself, so it is only usable when sender and server
  // share one address space.
  auto* box = reinterpret_cast<TC_Zorbal*>(l);
  switch (w) {
    case 1:
      if (!box) return 0;
      OpenBoxChild(box);
      return 1;
    case 2: {
      // A null box finds no child, so KeepBox below is never read through a null pointer. The box
      // must still be alive during this command, since both KeepBox and its WindowLink are
      // accessed.
      TC_ZorbMDIChild* child = FindChildOf(box);
      if (!child) return 0;
      // A kept window no longer knows its box: the box is going.
      if (box->KeepBox)
        child->List()->ForgetBox();
      else
        child->Destroy();
      return 1;
    }
    default: return 0;
  }
}

TC_ZorbListBox* TC_ZorbhostMDIClient::ActiveList() const {
  auto* child = dynamic_cast<TC_ZorbMDIChild*>(GetActiveMDIChild());
  return child ? child->List() : nullptr;
}

TC_ZorbMDIChild* TC_ZorbhostMDIClient::OpenDump(const char* path) {
  bool maximized = false;
  GetActiveMDIChild(&maximized);
  auto* child = new TC_ZorbMDIChild(*this, path, nullptr, nullptr, GetModule());
  // The list needs its window before ReadDump can add lines to it.
  child->Create();
  if (maximized) child->Maximize(true);
  UpdatePrintItems();
  // After a failure the child stays open: empty for a file that can't be opened, or with the lines
  // before the damage.
  if (ReadDump(path, *child->List()) != TDumpRead::Ok)
    ::MessageBox(HWindow, FormatUnableToRead(path).c_str(), kAppName, MB_OK | MB_ICONEXCLAMATION);
  return child;
}

void TC_ZorbhostMDIClient::CmFileOpen() {
  TOpenSaveDialog::TData data(0, kFilter);
  data.FileName[0] = '\0';
  if (TFileOpenDialog(this, data).Execute() != IDOK) return;
  OpenDump(data.FileName);
}

void TC_ZorbhostMDIClient::CmFileSaveAs() {
  TC_ZorbListBox* list = ActiveList();
  if (!list) return;
  TOpenSaveDialog::TData data(0, kFilter, nullptr, nullptr, "box");
  data.FileName[0] = '\0';
  if (TFileSaveDialog(this, data).Execute() != IDOK) return;
  if (!WriteDump(data.FileName, list->Lines())) {
    char text[400];
    std::snprintf(text, sizeof text, "Unable to write file %s to disk.", data.FileName);
    ::MessageBox(HWindow, text, kAppName, MB_OK | MB_ICONEXCLAMATION);
  }
}

void TC_ZorbhostMDIClient::CmOptions() {
  if (TC_ZorbListBox* list = ActiveList()) TC_ZorbOptionsDlg(this, list, GetModule()).Execute();
}

void TC_ZorbhostMDIClient::CmMakeUseOfServer() {
  // The setting is read from the file and not from the menu's check mark, so a change made
  // elsewhere is respected before it is flipped.
  bool on = GetPrivateProfileInt("General", "MakeUseOfServer", 0, kIni) != 0;
  WritePrivateProfileString("General", "MakeUseOfServer", on ? "0" : "1", kIni);
  UpdateServerCheck();
}

void TC_ZorbhostMDIClient::CmAbout() { TC_ZorbhostAbout(this, GetModule()).Execute(); }

// --- The about dialog ------------------------------------------------------------------

const TZorbhostVersion kZorbhostVersion{"Zorbal Server", "Version 1.0", "Copyright (c) Telvarion",
                                        "The trace server: every trace box in a window of its own"};

TC_ZorbhostAbout::TC_ZorbhostAbout(TWindow* parent, TModule* module)
    : TDialog(parent, MAKEINTRESOURCE(IDD_ZORBHOSTABOUT), module) {}

void TC_ZorbhostAbout::SetupWindow() {
  TDialog::SetupWindow();
  SetDlgItemText(HWindow, IDC_ABOUTNAME, kZorbhostVersion.name);
  SetDlgItemText(HWindow, IDC_ABOUTVERSION, kZorbhostVersion.version);
  SetDlgItemText(HWindow, IDC_ABOUTCOPYRIGHT, kZorbhostVersion.copyright);
  SetDlgItemText(HWindow, IDC_ABOUTDESCRIPTION, kZorbhostVersion.description);
}

// --- The decorated frame ---------------------------------------------------------------

namespace {

constexpr int kSpeedBarHeight = 30;   // pixels
constexpr int kStatusBarHeight = 22;
constexpr int kSpeedButtonWidth = 52;

struct TSpeedButton {
  UINT id;  // 0: a gap
  const char* text;
};
// Check, Open, Save | Cut, Copy, Paste | Undo | Find, Next | Print, Print Preview.
constexpr TSpeedButton kSpeedButtons[] = {
    {CM_ZORBCHECK, "Check"}, {CM_FILEOPEN, "Open"}, {CM_FILESAVE, "Save"}, {0, ""},
    {24322, "Cut"}, {24323, "Copy"}, {24324, "Paste"}, {0, ""},
    {24321, "Undo"}, {0, ""},
    {24351, "Find"}, {24353, "Next"}, {0, ""},
    {CM_FILEPRINT, "Print"}, {CM_FILEPRINTPREVIEW, "Preview"},
};

struct THint {
  UINT id;
  const char* text;
};
constexpr THint kHints[] = {
    {CM_ZORBCHECK, "Checks for existing Zorbes"},
    {CM_FILEOPEN, "Opens an existing document"},
    {CM_FILECLOSE, "Close this document"},
    {CM_FILESAVE, "Saves this document"},
    {CM_FILESAVEAS, "Saves this document with a new name"},
    {CM_FILEPRINTPREVIEW, "Display full pages as read-only"},
    {CM_FILEPRINT, "Print this document"},
    {CM_FILEPRINTERSETUP, "Setup this document print characteristics"},
    {CM_EXIT, "Quits TC_ZorbhostApp and prompts to save the documents"},
    {24321, "Reverses the last action"},
    {24322, "Cuts the selection and puts it on the Clipboard"},
    {24323, "Copies the selection and puts it on the Clipboard"},
    {24324, "Inserts the Clipboard contents at the insertion point"},
    {24325, "Deletes the selection"},
    {24326, "Clears the active document"},
    {24351, "Finds the specified text"},
    {24352, "Finds the specified text and changes it"},
    {24353, "Finds the next match"},
    {CM_ZORBOPTIONS, "Open the Zorb-Option Dialog"},
    {CM_MAKEUSEOFSERVER, "Enable use of the Zorbhost"},
    {CM_CASCADECHILDREN, "Cascades open windows"},
    {CM_TILECHILDREN, "Tiles open windows"},
    {CM_ARRANGEICONS, "Arranges iconic windows along bottom"},
    {CM_CLOSECHILDREN, "Closes all open windows"},
    {CM_HELPABOUT, "About the Zorbhost application"},
};

}  // namespace

TC_ZorbhostFrame::TC_ZorbhostFrame(const char* title, TMDIClient& client, TModule* module)
    : TMDIFrame(title, MAKEINTRESOURCE(200), client, module) {
  TopInset = kSpeedBarHeight;
  BottomInset = kStatusBarHeight;
}

const char* TC_ZorbhostFrame::Hint(UINT id) {
  for (const THint& h : kHints)
    if (h.id == id) return h.text;
  return "";
}

void TC_ZorbhostFrame::SetupWindow() {
  HINSTANCE instance = Module ? Module->GetInstance() : 0;
  speedBar_ = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, kSpeedBarHeight, HWindow, 0, instance, nullptr);
  // PlaceClient walks the table with the same steps, so change both together: start at 4, 54 per
  // button, 8 more for a gap. Check, Open and Save stand at 4, 58 and 112, and after the gap Cut
  // at 174.
  int x = 4;
  for (const TSpeedButton& b : kSpeedButtons) {
    if (!b.id) {
      x += 8;
      continue;
    }
    // The command id serves as the child window's id. That lets GetDlgItem find the button in
    // PlaceClient and UpdatePrintItems, and makes its click arrive as WM_COMMAND with that id.
    HWND button = CreateWindow("BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 3, kSpeedButtonWidth,
                               kSpeedBarHeight - 6, HWindow, static_cast<HMENU>(b.id),
                               instance, nullptr);
    x += kSpeedButtonWidth + 2;
    (void)button;
  }
  statusBar_ = CreateWindow("STATIC", "Ready", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 10, kStatusBarHeight,
                            HWindow, 0, instance, nullptr);
  // Comes after the bars and buttons are made, so that they exist for any placing or enabling that
  // the base class's setup sets off. Their first sizes are provisional until PlaceClient runs.
  TMDIFrame::SetupWindow();
}

void TC_ZorbhostFrame::PlaceClient() {
  TMDIFrame::PlaceClient();
  RECT r;
  GetClientRect(HWindow, &r);
  int bar = telva::MenuBarHeight(HWindow);
  if (speedBar_) MoveWindow(speedBar_, 0, bar, r.right, kSpeedBarHeight, TRUE);
  int x = 4;
  for (const TSpeedButton& b : kSpeedButtons) {
    if (!b.id) {
      x += 8;
      continue;
    }
    if (HWND button = GetDlgItem(HWindow, static_cast<int>(b.id))) {
      MoveWindow(button, x, bar + 3, kSpeedButtonWidth, kSpeedBarHeight - 6, TRUE);
      // The buttons are siblings of the speed bar and lie over it, so they must be above it in the
      // window order to be seen and clicked.
      BringWindowToTop(button);
      // A button is usable when its menu item is.
      HMENU menu = GetMenu(HWindow);
      UINT state = menu ? GetMenuState(menu, b.id, MF_BYCOMMAND) : 0;
      // GetMenuState gives -1 for an id that the menu doesn't have, and such a button is disabled.
      // Without any menu the state is 0 and the buttons are enabled.
      EnableWindow(button, state != static_cast<UINT>(-1) && !(state & MF_GRAYED));
    }
    x += kSpeedButtonWidth + 2;
  }
  if (statusBar_) MoveWindow(statusBar_, 4, r.bottom - kStatusBarHeight, r.right - 8, kStatusBarHeight, TRUE);
}

LRESULT TC_ZorbhostFrame::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_WININICHANGE)
    if (auto* client = dynamic_cast<TC_ZorbhostMDIClient*>(GetMDIClient()))
      client->WinIniChanged(reinterpret_cast<const char*>(l));
  if (msg == WM_MENUSELECT && statusBar_) {
    // Windows reports a closed menu with all flag bits set and no menu handle; the status bar then
    // returns to "Ready", as it does for an item without a hint.
    bool closed = LOWORD(l) == 0xFFFF && HIWORD(l) == 0;
    const char* hint = closed ? "Ready" : Hint(LOWORD(w));
    SetWindowText(statusBar_, *hint ? hint : "Ready");
  }
  // A speed bar button's click is its menu command.
  if (msg == WM_COMMAND && LOWORD(l) != 0 && HIWORD(l) == BN_CLICKED) {
    for (const TSpeedButton& b : kSpeedButtons)
      if (b.id && b.id == LOWORD(w)) {
        // Passed on with a zero lParam, as a menu item sends it, so that button and menu item take
        // the same path.
        LRESULT result = TMDIFrame::WindowProc(WM_COMMAND, b.id, 0);
        PlaceClient();
        return result;
      }
  }
  LRESULT result = TMDIFrame::WindowProc(msg, w, l);
  // Done after the base class has handled the message, because that handling may enable or gray
  // the menu items whose state PlaceClient copies to the buttons.
  if (msg == WM_INITMENUPOPUP || msg == WM_COMMAND) PlaceClient();  // the buttons follow their items
  return result;
}

// --- The program -----------------------------------------------------------------------

namespace {

class TC_ZorbhostApp : public TApplication {
 public:
  TC_ZorbhostApp() : TApplication(kAppName) {}

  void InitMainWindow() override {
    auto* client = new TC_ZorbhostMDIClient(ZorbhostModule());
    auto* frame = new TC_ZorbhostFrame(GetName(), *client, ZorbhostModule());
    frame->Attr.W = 720;
    frame->Attr.H = 480;
    SetMainWindow(frame);
  }
};

}  // namespace

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TC_ZorbhostApp app;
  // Run calls InitMainWindow and then handles messages until the program ends; its result is the
  // exit code.
  return app.Run();
}
