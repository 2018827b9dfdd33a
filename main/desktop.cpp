// The desktop file telva.dsk: the handset's placement and which views were open, saved at close and restored at start.
#include "main/kui.h"
#include "main/messages.h"

#include "handset/davudview.h"
#include "lang/languagemanager.h"
#include "quickdial/zestra.h"
#include "platform/kernel/kernel.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kClassNameBytes = 50;  // at most 49 characters, as the views read it

// The views' names in the desktop file.
constexpr const char* kLogName = "LOGFILE";
constexpr const char* kBookName = "PBOOK";
constexpr const char* kQueueName = "Marlo";
constexpr const char* kPanelName = "FUN";

}  // namespace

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
  wp.length = sizeof wp;
  wp.flags = static_cast<WORD>(words[1]);
  wp.showCmd = static_cast<WORD>(words[2]);
  wp.ptMinPosition = POINT{s(words[3]), s(words[4])};
  wp.ptMaxPosition = POINT{s(words[5]), s(words[6])};
  wp.rcNormalPosition = RECT{s(words[7]), s(words[8]), s(words[9]), s(words[10])};
  SetWindowPlacement(window, &wp);
}

/*
 * The file, word by word (each word widened to 32 bits by the stream):
 *   the handset's record
 *   flag, [record]   call log, phone book, calling queue
 *   count, then per panel entry: flag, [record]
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
  os.writeWord(static_cast<DWORD>(panels_.size()));
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    TWindow* panel = panels_[i].panel;
    TCKeptPlacement record = panel && panel->HWindow ? TCKeptPlacement::Of(panel->HWindow, kPanelName)
                             : i < panelRecords_.size() ? panelRecords_[i]
                                                        : TCKeptPlacement{};
    os.writeWord(record.present ? 1 : 0);
    if (record.present) record.Write(os);
  }
  os.close();
  if (os.bad() || std::rename(temp.c_str(), kDesktopFile) != 0) {
    std::remove(temp.c_str());
    std::string text = Text(IDS_DESKTOPNOTWRITTEN);
    ::MessageBox(HWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
}

/*
 * 0 restored; -1 the file cannot be opened; 1 the handset's record, 2 the
 * call log's, 3 the phone book's, 4 the calling queue's failed; 5 a panel's
 * record failed or the file names more panels than the list holds; -2 the
 * stream broke. After a failure nothing more is opened, and records read
 * from then on are dropped.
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
    // The view itself is not part of this program yet: its record is kept
    // and written back at the next save.
    if (flag == 1 && answer == 0 && view.kept->Read(is, view.name) == 0) {
      *view.kept = TCKeptPlacement{};
      answer = view.failure;
    }
  }

  panelRecords_.assign(panels_.size(), TCKeptPlacement{});
  DWORD count = is.readWord();
  for (DWORD i = 0; i < count && !is.bad(); ++i) {
    if (i >= panels_.size()) {
      if (answer == 0) answer = 5;
      break;
    }
    DWORD flag = is.readWord();
    if (flag == 1 && answer == 0 && panelRecords_[i].Read(is, kPanelName) == 0) {
      panelRecords_[i] = TCKeptPlacement{};
      answer = 5;
    }
  }
  is.close();
  if (is.bad()) answer = -2;
  if (answer != 0) {
    // Half a desktop is no desktop: the views' records start over empty.
    logRecord_ = bookRecord_ = queueRecord_ = TCKeptPlacement{};
    panelRecords_.assign(panels_.size(), TCKeptPlacement{});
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
  return answer;
}
