// The quick-dial panels over any fun.db: records read within their fields, a refused button changes nothing, a
// taken one reads back behind the records that were there.
#include "fuzz/records.h"
#include "quickdial/fundb.h"
#include "quickdial/funrow.h"

using namespace fuzzing;

namespace {

std::string Whole(const TCFunRow& row) {
  std::string text;
  for (int n = 0; n < row.GetNumberOfEntries(); ++n) text += row.AsString(n) + "|";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  TCFunDb db;
  const TCFunRow fresh("FuzzNeu", 12, "Neu", "49", "30", "1234567", 1, 0x00C0C0C0, LOGFONT{});
  Wrapper w;
  w.open = [&] { db.Open("", "fun.db"); };
  w.close = [&] { db.Close(); };
  w.list = [&] {
    std::vector<std::string> records;
    TCFunRow row;
    for (int read = db.GetFirst(row), guard = 0; read != 0 && guard < 100000; read = db.GetNext(row), ++guard)
      records.push_back(Whole(row));
    // The keys walk ends too.
    std::string category;
    for (int read = db.GetFirstKey(category), guard = 0; read != 0 && guard < 100000; read = db.GetNextKey(category), ++guard) {
    }
    return records;
  };
  bool there = false;
  w.add = [&] {
    TCFunRow old;
    // A button of that name already there is written over: not what this checks.
    there = db.Get("FuzzNeu", 12, old) != 0;
    if (there) return false;
    return db.Set(fresh) != 0;
  };
  w.added = [&] { return Whole(fresh); };
  CheckWrapper(SuitePath("fun.db"), Text(data, size), w);
  return 0;
}
