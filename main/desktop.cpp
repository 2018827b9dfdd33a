// The desktop file telva.dsk: the handset's placement and which views were open, saved at close and restored at start.
#include "main/kui.h"
#include "main/desktop.h"
#include "main/messages.h"

#include "handset/davudview.h"
#include "lang/languagemanager.h"
#include "quickdial/zestra.h"
#include "ui/basedialog.h"
#include "platform/kernel/kernel.h"
#include "trace/zorb.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

namespace {

constexpr std::size_t kClassNameBytes = 50;  // at most 49 characters, as the views read it

// The views' names in the desktop file.
constexpr const char* kLogName = "LOGFILE";
constexpr const char* kBookName = "PBOOK";
constexpr const char* kQueueName = "Marlo";

}  // namespace

namespace desktopfile {

int ReadPanels(ipstream& is, std::vector<TCPanelRecord>& records) {
  DWORD count = is.readWord();
  for (DWORD i = 0; i < count && is.good(); ++i) {
    DWORD flag = is.readWord();
    if (is.bad() || flag > 1) return 5;
    if (flag == 0) continue;
    TCPanelRecord panel;
    panel.category = is.readString();
    DWORD length = is.readWord();
    if (is.bad() || length > kMaxPanelRecordBytes) return 5;
    panel.record.resize(length);
    is.readBytes(panel.record.data(), length);
    if (is.bad()) return 5;
    records.push_back(std::move(panel));
  }
  return is.good() ? 0 : 5;
}

void WritePanels(opstream& os, const TSZestraList& list, const std::vector<TCPanelRecord>& kept) {
  auto write = [&os](const std::string& category, const std::string& record) {
    os.writeWord(1);
    os.writeString(category.c_str());
    os.writeWord(static_cast<DWORD>(record.size()));
    os.writeBytes(record.data(), record.size());
  };
  os.writeWord(static_cast<DWORD>(list.size() + kept.size()));
  for (const TSZestra& entry : list) {
    if (entry.panel && entry.panel->HWindow)
      write(entry.name, PanelRecordOf(*entry.panel));
    else
      os.writeWord(0);
  }
  for (const TCPanelRecord& panel : kept) write(panel.category, panel.record);
}

std::vector<TCPanelToOpen> PanelsToOpen(const TSZestraList& list, const std::vector<TCPanelRecord>& records,
                                        std::vector<std::string>* dropped) {
  std::vector<TCPanelToOpen> open;
  std::set<std::size_t> taken;
  for (const TCPanelRecord& record : records) {
    std::size_t entry = 0;
    while (entry < list.size() && list[entry].name != record.category) ++entry;
    // One panel per category: a category gone from fun.db, or one named twice, opens nothing.
    if (entry == list.size() || !taken.insert(entry).second) {
      if (dropped) dropped->push_back(record.category);
      continue;
    }
    open.push_back(TCPanelToOpen{entry, &record});
  }
  return open;
}

int ApplyPanelRecord(TCBaseDialog& panel, const std::string& record) {
  std::istringstream in(record);
  ipstream is(in);
  return panel.RestoreParams(is) == 1 ? 1 : 0;
}

std::string PanelRecordOf(TCBaseDialog& panel) {
  std::ostringstream out;
  opstream os(out);
  panel.SaveParams(os);
  return out.str();
}

}  // namespace desktopfile

int TCKeptPlacement::Read(ipstream& is, const char* expectedClass) {
  char name[kClassNameBytes];
  is.readString(name, sizeof name);
  if (is.bad() || std::strcmp(name, expectedClass) != 0) return 0;
  for (DWORD& w : words) w = is.readWord();
  if (is.bad()) return 0;
  className = name;
  present = true;
  return 1;
}

void TCKeptPlacement::Write(opstream& os) const {
  os.writeString(className.c_str());
  for (DWORD w : words) os.writeWord(w);
}

// An open view's record: its class name and the 11 words of its placement.
TCKeptPlacement TCKeptPlacement::Of(HWND window, const char* className) {
  TCKeptPlacement kept;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!window || !GetWindowPlacement(window, &wp)) return kept;
  auto s = [](int v) { return static_cast<DWORD>(static_cast<LONG>(static_cast<INT16>(v))); };
  kept.words = {static_cast<WORD>(wp.length), static_cast<WORD>(wp.flags), static_cast<WORD>(wp.showCmd),
                s(wp.ptMinPosition.x), s(wp.ptMinPosition.y), s(wp.ptMaxPosition.x), s(wp.ptMaxPosition.y),
                s(wp.rcNormalPosition.left), s(wp.rcNormalPosition.top), s(wp.rcNormalPosition.right),
                s(wp.rcNormalPosition.bottom)};
  kept.className = className;
  kept.present = true;
  return kept;
}

void TCKeptPlacement::ApplyTo(HWND window) const {
  if (!present || !window) return;
  auto s = [](DWORD w) { return static_cast<int>(static_cast<INT16>(w)); };
  WINDOWPLACEMENT wp{};
  wp.length = static_cast<WORD>(words[0]);
  wp.flags = static_cast<WORD>(words[1]);
  wp.showCmd = static_cast<WORD>(words[2]);
  wp.ptMinPosition = POINT{s(words[3]), s(words[4])};
  wp.ptMaxPosition = POINT{s(words[5]), s(words[6])};
  wp.rcNormalPosition = RECT{s(words[7]), s(words[8]), s(words[9]), s(words[10])};
  ApplySavedPlacement(window, wp);
}

/*
 * The file, word by word (each word widened to 32 bits by the stream):
 *   the handset's record
 *   flag, [record]   call log, phone book, calling queue
 *   count, then per panel entry: flag, [category, record length, record]
 *                    (main/desktop.h)
 * It is written beside the old file and put in its place once whole, so a
 * failed write keeps the desktop saved last.
 */
void TCKUI::SaveDesktop() {
  std::string temp = std::string(kDesktopFile) + ".new";
  std::string caption = Text(IDS_DISKERROR);
  ofpstream os(temp.c_str());
  if (os.bad()) {
    std::string text = Text(IDS_NODESKTOPFILE);
    ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (handset_) {
    handset_->SaveParams(os);
  } else {
    // No handset to ask: an empty record that no view takes.
    os.writeString("");
  }
  // An open view is saved as it stands now; a record kept for a view this
  // program cannot open is written back unchanged.
  const std::pair<TWindow*, const TCKeptPlacement*> views[] = {
      {logWindow_, &logRecord_}, {bookWindow_, &bookRecord_}, {queueWindow_, &queueRecord_}};
  const char* names[] = {kLogName, kBookName, kQueueName};
  for (std::size_t i = 0; i < 3; ++i) {
    auto [view, kept] = views[i];
    TCKeptPlacement record = view && view->HWindow ? TCKeptPlacement::Of(view->HWindow, names[i]) : *kept;
    os.writeWord(record.present ? 1 : 0);
    if (record.present) record.Write(os);
  }
  desktopfile::WritePanels(os, panels_, unreadPanelRecords_);
  os.close();
  if (os.bad() || std::rename(temp.c_str(), kDesktopFile) != 0) {
    std::remove(temp.c_str());
    std::string text = Text(IDS_DESKTOPNOTWRITTEN);
    ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
}

/*
 * 0 restored; -1 the file cannot be opened; 1 the handset's record, 2 the
 * call log's, 3 the phone book's, 4 the calling queue's failed; 5 the panels'
 * part or a panel's record is broken; -2 the stream broke. After a failure among the views nothing
 * more is opened. The panels' part comes last: a break there keeps the views
 * and the panels whose records were read whole before it.
 */
int TCKUI::RestoreDesktop() {
  ifpstream is(kDesktopFile);
  if (is.bad()) return -1;
  int answer = 0;
  if (!handset_ || handset_->RestoreParams(is) == 0) answer = 1;

  struct View {
    TCKeptPlacement* kept;
    const char* name;
    int failure;
  };
  const View views[] = {{&logRecord_, kLogName, 2}, {&bookRecord_, kBookName, 3}, {&queueRecord_, kQueueName, 4}};
  for (const View& view : views) {
    *view.kept = TCKeptPlacement{};
    DWORD flag = is.readWord();
    if (flag == 1 && answer == 0 && view.kept->Read(is, view.name) == 0) {
      *view.kept = TCKeptPlacement{};
      answer = view.failure;
    }
  }
  const bool viewsWhole = answer == 0 && is.good();

  std::vector<TCPanelRecord> panelRecords;
  if (desktopfile::ReadPanels(is, panelRecords) != 0 && answer == 0) answer = 5;
  is.close();
  if (is.bad()) answer = -2;
  if (!viewsWhole) {
    // Half a desktop is no desktop: the views' records start over empty.
    logRecord_ = bookRecord_ = queueRecord_ = TCKeptPlacement{};
    return answer;
  }
  // The views that can be made open where they were.
  const std::pair<int, TCKeptPlacement*> open[] = {{HC_LOG, &logRecord_}, {HC_PBOOK, &bookRecord_}, {HC_QUEUE, &queueRecord_}};
  for (auto [command, kept] : open) {
    if (!kept->present) continue;
    OpenView(command);
    if (TWindow* view = this->View(command); view && view->HWindow) {
      kept->ApplyTo(view->HWindow);
      *kept = TCKeptPlacement{};
    }
  }
  if (RestorePanels(panelRecords) != 0 && answer == 0) answer = 5;
  return answer;
}

// Each panel of the saved desktop as its own window, in the order saved: its
// category, placement and edit mode. A record that cannot be applied leaves
// the panel open where the panel rule puts it, and answers 5.
int TCKUI::RestorePanels(const std::vector<TCPanelRecord>& records) {
  if (!panelListRead_) {
    // Without fun.db no category is known: the panels wait for a start that can read it.
    unreadPanelRecords_ = records;
    return 0;
  }
  int answer = 0;
  std::vector<std::string> dropped;
  for (const desktopfile::TCPanelToOpen& open : desktopfile::PanelsToOpen(panels_, records, &dropped)) {
    TSZestra& entry = panels_[open.entry];
    auto* panel = new TCZestra(entry.name.c_str(), this, funDb_.get());
    if (!panel->Create()) {
      delete panel;
      Step("desktop: a panel's window cannot be made");
      continue;
    }
    entry.panel = panel;
    if (desktopfile::ApplyPanelRecord(*panel, open.record->record) != 1) {
      if (trace_) trace_->Printf("desktop: the record of panel \"%.40s\" is broken; placed beside the handset", entry.name.c_str());
      PlacePanel(panel);
      panel->Show(SW_SHOW);
      answer = 5;
    }
  }
  for (const std::string& category : dropped)
    if (trace_) trace_->Printf("desktop: panel record of \"%.40s\" dropped: no such category, or named twice", category.c_str());
  return answer;
}
