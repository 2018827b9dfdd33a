// The call log over any logfile2.log: records read within their fields, a refused append changes nothing, a taken
// one reads back behind the records that were there.
#include "calllog/dblogfile.h"
#include "calllog/logfilerow.h"
#include "fuzz/records.h"

using namespace fuzzing;

namespace {

std::string Whole(const TC_LogFileRow& row) {
  std::string text;
  for (int n = 0; n < row.GetNumberOfEntries(); ++n) text += row.AsString(n) + "|";
  return text + "#" + std::to_string(row.Isn());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  TCDbLogFile log;
  TC_LogFileRow fresh;
  fresh.SetText(TC_LogFileRow::kName, "Fuzz Neu");
  fresh.SetText(TC_LogFileRow::kPhone, "49-30-1234567");
  fresh.SetInternalFlag(1);
  Wrapper w;
  w.open = [&] { log.DbOpen("", "logfile2.log"); };
  w.close = [&] { log.DbClose(); };
  w.list = [&] {
    std::vector<std::string> records;
    std::vector<std::pair<LONG, std::string>> numbered;
    TC_LogFileRow row;
    for (int read = log.DbGetFirst(row), guard = 0; read != 0 && guard < 100000; read = log.DbGetNext(row), ++guard) {
      records.push_back(Whole(row));
      numbered.emplace_back(row.Isn(), Whole(row));
    }
    // Read again by its record number (a row whose number is not its place
    // is not found), each is one listed under that number.
    for (const auto& [isn, whole] : numbered) {
      TC_LogFileRow again;
      if (log.ReadRow(isn, again) == 0) {
        bool listed = false;
        for (const auto& [n, w] : numbered) listed = listed || (n == isn && w == Whole(again));
        FUZZ_CHECK(listed, "record " + std::to_string(isn) + " reads as none listed under its number");
      }
    }
    return records;
  };
  w.add = [&] { return log.DbAppend(&fresh) == 0; };
  w.added = [&] { return Whole(fresh); };
  CheckWrapper(SuitePath("logfile2.log"), Text(data, size), w);
  return 0;
}
