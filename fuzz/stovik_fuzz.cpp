// The record database kernel on any file: reads stay inside the rows, a file it cannot use or will not change
// stays byte for byte, an append that is taken reads back with every row before it.
#include "db/stovik.h"
#include "db/tests/dbtest.h"
#include "fuzz/fuzzing.h"

using namespace fuzzing;

namespace {

// The walk starts at Isn 1 and follows MoveToNextRow until a call answers non-zero. Each row
// becomes its Entries text, a # and its Isn, so comparing two walks also catches a row that kept
// its text but changed its number.
std::vector<std::string> LiveRows(TC_Stovik& db, TestRow& work, std::int16_t* stop) {
  std::vector<std::string> rows;
  auto code = db.ReadIsn(1);
  for (int guard = 0; code == 0 && guard < 100000; ++guard, code = db.MoveToNextRow()) {
    TestRow row;
    FUZZ_CHECK(db.GetCurrent(&row) == 0, "GetCurrent after a good read");
    FUZZ_CHECK(row.Name().size() <= 8 && row.Number().size() <= 6, Entries(row));
    // The kernel got work by address when it was constructed, so a good read must leave it on the
    // row that GetCurrent copies out.
    FUZZ_CHECK(work.Isn() == row.Isn(), "the work row and the copy disagree");
    rows.push_back(Entries(row) + "#" + std::to_string(row.Isn()));
  }
  // Zero here means that the guard ended the walk after 100000 rows.
  if (stop) *stop = code;
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string path = SuitePath("fuzz.db");
  const std::string input = Text(data, size);
  Put(path, input);

  TestRow work, compare;
  std::vector<std::string> before;
  std::string opened;
  bool appended = false;
  {
    TC_Stovik db("", "fuzz.db", &work, &compare, nullptr);
    const auto open = db.OpenExistingFile();
    // Taken after the open, because a usable file is allowed to change while it is opened; later
    // comparisons use this copy.
    opened = Get(path);
    if (open == kStovikNotUsable) FUZZ_CHECK(opened == input, "a file the kernel cannot use was changed");

    std::int16_t stop = 0;
    before = LiveRows(db, work, &stop);
    for (int i = 0; i < 3; ++i) db.MoveToPreviousRow();
    db.ReadCurrent();
    if (db.GetNumberOfRows() > 0) db.ReadIsn(db.GetNumberOfRows());
    FUZZ_CHECK(Get(path) == opened, "reading changed the file");

    TestRow dora("Dora", "444", 7);
    const auto answer = db.Append(&dora);
    if (answer != kStovikChanged) {
      FUZZ_CHECK(Get(path) == opened, "a refused append changed the file (answer " + std::to_string(answer) + ")");
      // Nor do the other changes touch a file the kernel will not write.
      if (db.ReadIsn(1) == 0) {
        TestRow row;
        db.GetCurrent(&row);
        db.DeleteCurrent();
        db.MoveTo(1);
        db.Write(&row);
      }
      // After a refusal with another answer the deletion and the write above may rightly have
      // changed the file, so nothing is compared.
      if (open == kStovikNotUsable || answer == kStovikNotChanged) {
        db.Consolidate();
        db.Clear();
        FUZZ_CHECK(Get(path) == opened, "a damaged or foreign file was changed");
      }
    } else {
      appended = true;
    }
  }
  if (appended) {
    // The first db has gone out of scope by now, so these rows come from the file.
    TC_Stovik again("", "fuzz.db", &work, &compare, nullptr);
    FUZZ_CHECK(again.OpenExistingFile() == 0, "a file with a row appended does not open");
    std::vector<std::string> after = LiveRows(again, work, nullptr);
    // The new row's Isn is not known beforehand, so only the text up to the # is matched.
    FUZZ_CHECK(!after.empty() && after.back().rfind("Dora|444|7|#", 0) == 0,
               "the appended row does not read back last: " + (after.empty() ? std::string() : after.back()));
    after.pop_back();
    FUZZ_CHECK(after == before, "rows before the append changed: " + std::to_string(before.size()) + " before, " +
                                    std::to_string(after.size()) + " after");
  }
  return 0;
}
