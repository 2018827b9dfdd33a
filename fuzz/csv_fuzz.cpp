// CSV import of any file into a database with rows: a refused import leaves the database byte for byte, a taken
// one keeps the old file whole as the backup, and what was imported exports and imports again into the same rows.
#include "db/csvfile.h"
#include "db/stovik.h"
#include "db/tests/dbtest.h"
#include "fuzz/fuzzing.h"
#include "platform/kernel/paths.h"

using namespace fuzzing;

namespace {

TS_DBImportExport g_columns[] = {{"Name", 0}, {"Number", 1}, {"Flag", 2}, {"", -1}};

std::vector<std::string> LiveRows(TC_Stovik& db) {
  std::vector<std::string> rows;
  auto code = db.ReadIsn(1);
  for (int guard = 0; code == 0 && guard < 100000; ++guard, code = db.MoveToNextRow()) {
    TestRow row;
    db.GetCurrent(&row);
    FUZZ_CHECK(row.Name().size() <= 8 && row.Number().size() <= 6, Entries(row));
    rows.push_back(Entries(row));
  }
  return rows;
}

// Each value of a row's text without the blanks at its ends.
std::string WithoutEndBlanks(const std::string& row) {
  std::string out, value;
  for (char c : row) {
    if (c != '|') {
      value += c;
      continue;
    }
    const auto first = value.find_first_not_of(' ');
    std::string v = first == std::string::npos ? "" : value.substr(first, value.find_last_not_of(' ') - first + 1);
    // A line end before a quoted value keeps the export from quoting it.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    out += v;
    out += '|';
    value.clear();
  }
  return out + value;
}

// A database of three rows, made once; each input starts from its bytes.
const std::string& ThreeRows() {
  static const std::string bytes = [] {
    std::remove(SuitePath("three.db").c_str());
    TestRow work, compare;
    {
      TC_Stovik db("", "three.db", &work, &compare, nullptr);
      TestRow rows[] = {{"Anna", "111", 0}, {"Bert", "222", 1}, {"Cleo", "333", -2}};
      for (auto& row : rows) db.Append(&row);
    }
    return Get(SuitePath("three.db"));
  }();
  return bytes;
}

std::int16_t Import(TC_Stovik& db, const std::string& csv) {
  Desk().AnswerFileDialogs({SuitePath(csv)});
  TestRow row;
  return db.Import(nullptr, &row, g_columns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string dbPath = SuitePath("fuzz.db");
  const std::string start = ThreeRows();
  Put(SuitePath("in.csv"), Text(data, size));
  Put(dbPath, start);

  TestRow work, compare;
  std::vector<std::string> imported;
  {
    TC_Stovik db("", "fuzz.db", &work, &compare, nullptr);
    FUZZ_CHECK(db.OpenExistingFile() == 0, "the three-row database does not open");
    const std::string backup = MapDosPath(db.GetBackupFilename());
    std::remove(backup.c_str());
    const auto answer = Import(db, "in.csv");
    if (answer != 0 && answer != 2) {
      FUZZ_CHECK(Get(dbPath) == start, "a refused import (answer " + std::to_string(answer) + ") changed the database");
      return 0;
    }
    // The rows read replace the database; the old file is the backup, whole.
    FUZZ_CHECK(Get(backup) == start, "the backup is not the database as it was");
    imported = LiveRows(db);
    std::remove(SuitePath("out.csv").c_str());
    Desk().AnswerFileDialogs({SuitePath("out.csv")});
    FUZZ_CHECK(db.Export(nullptr, g_columns) == 0, "the export of an imported database failed");
  }
  // The round trip: exported, and imported into an empty database, the same rows.
  std::remove(SuitePath("other.db").c_str());
  TC_Stovik other("", "other.db", &work, &compare, nullptr);
  const auto again = Import(other, "out.csv");
  std::vector<std::string> back = LiveRows(other);
  static const bool tolerateBlanks = [] {
    const char* t = std::getenv("TELVA_FUZZ_TOLERATE");
    return t && std::string(t).find("csv-blanks") != std::string::npos;
  }();
  // TELVA_FUZZ_TOLERATE=csv-blanks also passes over values with line ends:
  // the export decides about quotes before it makes them blanks.
  if (tolerateBlanks)
    for (const std::string& row : imported)
      if (row.find_first_of("\r\n") != std::string::npos) return 0;
  // The export writes a line end inside a value as a blank: one line a row.
  std::vector<std::string> want = imported;
  for (std::string& row : want)
    for (char& c : row)
      if (c == '\r' || c == '\n') c = ' ';
  // TELVA_FUZZ_TOLERATE=csv-blanks looks past the blanks and quotes at the
  // ends of values, which the export does not quote yet (a blank there, or a
  // line end before a quote): other findings then show.
  if (tolerateBlanks)
    for (auto* rows : {&want, &back})
      for (std::string& row : *rows) row = WithoutEndBlanks(row);
  if (back != want) {
    std::string detail = "import of the export answered " + std::to_string(again) + "; rows that differ:";
    for (std::size_t i = 0; i < std::max(back.size(), want.size()); ++i)
      if (i >= want.size() || i >= back.size() || want[i] != back[i])
        detail += "\n  row " + std::to_string(i + 1) + " want " + Shown(i < want.size() ? want[i] : "-") + "  got " +
                  Shown(i < back.size() ? back[i] : "-");
    detail += "\nexported: " + Shown(Get(SuitePath("out.csv")), 400);
    FUZZ_CHECK(back == want, detail);
  }
  return 0;
}
