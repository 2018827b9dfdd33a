// The desktop file's records from any bytes (`telva.dsk`): the kept view records (a class name and the 11 words of a
// placement), taken only whole and of the class asked for, writing back into a record that reads back the same; and
// the quick-dial panels' part (flag, category, framed panel record per entry), read as the controller's restore
// reads it, each record it would open applied to a real panel, whose record writes and reads back.
//
// Input: a byte choosing the class asked for, then the bytes, read both as a view record and as a panel part.
#include "fuzz/fuzzing.h"
#include "fuzz/taskhost.h"
#include "main/desktop.h"
#include "main/kui.h"
#include "platform/owl/objstrm.h"
#include "quickdial/fundb.h"
#include "quickdial/zestra.h"

#include <functional>
#include <set>
#include <sstream>

using namespace fuzzing;

namespace {

void KeptRecord(const char* expected, const std::string& bytes) {
  std::istringstream in(bytes);
  ipstream is(in);
  TCKeptPlacement kept;
  const int taken = kept.Read(is, expected);
  FUZZ_CHECK(taken == 0 || taken == 1, "an answer a record read does not have");
  FUZZ_CHECK(taken == 1 || !kept.present, "a refused record counts as present");
  if (!taken) return;
  FUZZ_CHECK(kept.className == expected, "a record of another class was taken: " + Shown(kept.className));
  std::ostringstream out;
  opstream os(out);
  kept.Write(os);
  const std::string written = out.str();
  std::istringstream again(written);
  ipstream is2(again);
  TCKeptPlacement back;
  FUZZ_CHECK(back.Read(is2, expected) == 1, "a written record does not read back: " + Shown(written));
  FUZZ_CHECK(back.words == kept.words, "a written record reads back other words: " + Shown(written));
}

// Two panels of the category "Familie" in a task of their own, as the controller holds them.
struct Host {
  TaskHost task{"DesktopFuzz"};
  TCFunDb funDb;
  TCZestra* panels[2] = {};

  Host() {
    task.InTask([&] {
      for (auto*& panel : panels) {
        panel = new TCZestra("Familie", nullptr, &funDb);
        if (!panel->Create()) {
          delete panel;
          panel = nullptr;
        }
      }
    });
  }
  void InTask(const std::function<void()>& fn) const { task.InTask(fn); }
};

Host& TheHost() {
  static Host* host = [] {
    Desk();
    return new Host();
  }();
  return *host;
}

void PanelPart(const std::string& bytes) {
  std::istringstream in(bytes);
  ipstream is(in);
  std::vector<TCPanelRecord> records;
  const int answer = desktopfile::ReadPanels(is, records);
  FUZZ_CHECK(answer == 0 || answer == 5, "the panel part answered " + std::to_string(answer));
  for (const TCPanelRecord& record : records)
    FUZZ_CHECK(record.record.size() <= desktopfile::kMaxPanelRecordBytes, "a record longer than any panel's");

  // One panel per category the list holds, nothing for the others.
  const TSZestraList list = {TSZestra{"Familie", nullptr}, TSZestra{"Work", nullptr}};
  std::vector<std::string> dropped;
  const auto open = desktopfile::PanelsToOpen(list, records, &dropped);
  FUZZ_CHECK(open.size() + dropped.size() == records.size(), "a record neither opened nor dropped");
  std::set<std::size_t> entries;
  for (const auto& o : open) {
    FUZZ_CHECK(o.entry < list.size(), "a panel for an entry the list does not have");
    FUZZ_CHECK(entries.insert(o.entry).second, "two panels for one category");
    FUZZ_CHECK(o.record->category == list[o.entry].name, "a panel for another category: " + Shown(o.record->category));
  }

  // The real restore path for the records that open Familie's panel.
  Host& host = TheHost();
  TCZestra* panel = host.panels[0];
  TCZestra* other = host.panels[1];
  if (!panel || !other) return;
  for (const auto& o : open) {
    if (o.entry != 0) continue;
    int applied = -1;
    std::string saved;
    host.InTask([&] {
      panel->SetEditMode(0);
      applied = desktopfile::ApplyPanelRecord(*panel, o.record->record);
    });
    FUZZ_CHECK(applied == 0 || applied == 1, "a panel record applied with the answer " + std::to_string(applied));
    if (applied != 1) continue;
    // Saved once the desktop has settled: a window applied at the screen's
    // edge may be pushed by its frame.
    host.InTask([&] { saved = desktopfile::PanelRecordOf(*panel); });
    // What the panel saves applies to a panel again, in the same mode, and
    // goes through the desktop's panel part unchanged.
    int again = -1;
    host.InTask([&] {
      other->SetEditMode(0);
      again = desktopfile::ApplyPanelRecord(*other, saved);
    });
    FUZZ_CHECK(again == 1, "a saved panel record does not apply: " + Shown(saved));
    FUZZ_CHECK(other->EditMode() == panel->EditMode(), "a saved panel record gives another mode");
    std::string part;
    host.InTask([&] {
      std::ostringstream out;
      opstream os(out);
      desktopfile::WritePanels(os, TSZestraList{TSZestra{"Familie", panel}, TSZestra{"Work", nullptr}});
      part = out.str();
    });
    std::istringstream back(part);
    ipstream is2(back);
    std::vector<TCPanelRecord> read;
    FUZZ_CHECK(desktopfile::ReadPanels(is2, read) == 0, "a written panel part does not read back: " + Shown(part));
    FUZZ_CHECK(read.size() == 1 && read[0].category == "Familie" && read[0].record == saved,
               "a written panel part reads back another record: " + Shown(part));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  NewInput();
  static const char* const kClasses[] = {"LOGFILE", "PBOOK", "Marlo", "FUN"};
  const std::string bytes = Text(data + 1, size - 1);
  KeptRecord(kClasses[data[0] % 4], bytes);
  PanelPart(bytes);
  return 0;
}
