// Benchmark: the record database kernel against SQLite on 100 000 phone-book-shaped records, side by side.
//
// Each step does the same work both ways in the same run: append every record,
// read them all in order, search for a few names by a linear scan, export them
// as CSV and import that file into an empty database.
//
// Both sides keep the same promise: what a call wrote has reached the
// operating system when it returns (a crash of the program loses nothing),
// and neither asks for fsync. The kernel writes every appended row and its
// header before Append returns; SQLite runs in WAL mode with synchronous=OFF
// and commits every appended row on its own. An import is one call on both
// sides: the kernel writes a new file and renames it, SQLite commits one
// transaction.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/csvfile.h"
#include "db/stovik.h"
#include "platform/display/commdlg.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kSearches = 10;

// The phone book's shape: four 30-byte texts and an int16, 122 bytes.
class BenchBookRow final : public TC_DbRowBase {
 public:
  // A new row starts as zeros: empty texts and flag 0.
  BenchBookRow() { std::memset(body_, 0, sizeof body_); }
  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 5; }
  // The texts start at bytes 0, 30, 60 and 90 and the flag at 120. An index outside 0 to 4 gives
  // null here and size 0 in GetSizeOfEntry.
  char* GetEntry(int n) const override { return n >= 0 && n < 5 ? body_ + 30 * n : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n >= 0 && n < 4 ? 30 : n == 4 ? 2 : 0; }
  std::string AsString(int n) const override {
    if (n >= 0 && n < 4) return TextOfEntry(GetEntry(n), 30);
    if (n == 4) return std::to_string(Internal());
    return "Undefined";
  }
  // Other indexes change nothing. The flag is stored low byte first whatever the machine's own
  // order: "1" becomes the bytes 1 and 0, and "-1" becomes 255 and 255, which Internal reads back
  // as -1.
  void InString(int n, const std::string& text) override {
    if (n >= 0 && n < 4) StoreTextEntry(GetEntry(n), 30, text);
    if (n == 4) {
      const auto flag = static_cast<std::uint16_t>(std::atoi(text.c_str()));
      body_[120] = static_cast<char>(flag & 0xFF);
      body_[121] = static_cast<char>(flag >> 8);
    }
  }
  int Internal() const {
    // Without the unsigned casts, a low byte of 128 or more could be sign-extended and overwrite
    // the high byte's bits.
    return static_cast<std::int16_t>(static_cast<unsigned char>(body_[120]) |
                                     (static_cast<unsigned char>(body_[121]) << 8));
  }

 private:
  // Mutable because the const accessors Get and GetEntry hand out writable pointers into it.
  mutable char body_[122];
};

struct Entry {
  std::string name, number, country, area;
  int internal;
};

// Names and numbers are unique, so a search has one right answer. Entry 14 is "Subscriber 14",
// "5550014", "41", "24" (10 + 14) and flag 1, as 14 is divisible by 7.
Entry MakeEntry(int i) {
  return {"Subscriber " + std::to_string(i), std::to_string(5550000 + i), "41",
          std::to_string(10 + i % 90), i % 7 == 0 ? 1 : 0};
}

// Pairs a column name with the row's entry index, in file order; index -1 ends the table.
// SqliteExport and SqliteImport use the same order, with the number fourth, and must change along
// with it.
TS_DBImportExport g_columns[] = {{"Name", 0}, {"CountryCode", 2}, {"AreaCode", 3},
                                 {"Number", 1}, {"Internal-Flag", 4}, {"", -1}};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The ratio is printed as 0 when the SQLite time is not above zero, which avoids the division.
void Report(const char* step, double stovik, double sqlite) {
  std::printf("%-8s  Stovik %8.3f s   SQLite %8.3f s   Stovik/SQLite %6.2f\n", step, stovik, sqlite,
              sqlite > 0 ? stovik / sqlite : 0.0);
}

// SQLITE_DONE and SQLITE_ROW are normal results of a step, not errors. Other codes end the
// program, since the times would mean nothing after a failed step.
void Check(int rc, sqlite3* db, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
  std::exit(1);
}

void Exec(sqlite3* db, const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

sqlite3* OpenSqlite(const char* path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path, &db) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: cannot open %s\n", path);
    std::exit(1);
  }
  // Both settings come before the first table, so all the measured writes run under them.
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=OFF");
  // An INTEGER PRIMARY KEY is SQLite's own row key and is filled in by itself when an insert
  // leaves it out. Ordering by isn therefore gives the order of insertion without a sort.
  Exec(db,
       "CREATE TABLE pbook(isn INTEGER PRIMARY KEY, name TEXT, number TEXT, country TEXT, area TEXT,"
       " internal INTEGER)");
  return db;
}

// Outside a transaction each insert commits its row before it returns.
void SqliteInsert(sqlite3* db, const std::vector<Entry>& entries) {
  sqlite3_stmt* insert = nullptr;
  // Prepared once and run again for each entry, so the SQL is parsed a single time.
  Check(sqlite3_prepare_v2(db, "INSERT INTO pbook(name, number, country, area, internal) VALUES(?,?,?,?,?)", -1,
                           &insert, nullptr),
        db, "prepare insert");
  for (const auto& e : entries) {
    // Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite
    // take its own copy of the text.
    sqlite3_bind_text(insert, 1, e.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, e.number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, e.country.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, e.area.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 5, e.internal);
    Check(sqlite3_step(insert), db, "insert");
    // A statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
}

// A NULL column gives a null pointer, which is turned into empty text. The text is copied because
// SQLite's pointer does not outlast the next step.
std::string Text(sqlite3_stmt* row, int column) {
  const auto* text = sqlite3_column_text(row, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The same line format as the kernel's export, values as they are.
void SqliteExport(sqlite3* db, const std::string& path) {
  // Binary mode keeps the written line ends exactly as they are, which the comparison of file
  // sizes at the end needs.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  sqlite3_stmt* select = nullptr;
  Check(sqlite3_prepare_v2(db, "SELECT name, country, area, number, internal FROM pbook ORDER BY isn", -1, &select,
                           nullptr),
        db, "prepare export");
  std::string line;
  while (sqlite3_step(select) == SQLITE_ROW) {
    line.clear();
    // Each value, the last one too, is followed by " ; ". Entry 14 becomes "Subscriber 14 ; 41 ;
    // 24 ; 5550014 ; 1 ; " and the line end.
    for (int c = 0; c < 4; ++c) line += Text(select, c) + " ; ";
    line += std::to_string(sqlite3_column_int(select, 4)) + " ; \r\n";
    out << line;
  }
  sqlite3_finalize(select);
}

// Removes spaces only, at both ends; this undoes the blanks the export puts around the semicolons.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

void SqliteImport(sqlite3* db, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::vector<Entry> entries;
  while (std::getline(in, line, '\n')) {
    // getline has taken off the line feed, but the carriage return before it is still there and
    // would stay behind the last semicolon.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view rest = line;
    std::string values[5];
    for (auto& value : values) {
      // Without a further semicolon, cut is npos: the value takes all that is left, and the values
      // after it stay empty. What follows the fifth semicolon is ignored.
      const auto cut = rest.find(';');
      value = Trimmed(rest.substr(0, cut));
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    // The file has the number in fourth place, but Entry wants it second, hence the order 0, 3, 1,
    // 2, 4.
    entries.push_back({values[0], values[3], values[1], values[2], std::atoi(values[4].c_str())});
  }
  // Inside this transaction the inserts no longer commit one by one, and the old rows disappear
  // only together with the arrival of the new ones.
  Exec(db, "BEGIN");
  Exec(db, "DELETE FROM pbook");
  SqliteInsert(db, entries);
  Exec(db, "COMMIT");
}

}  // namespace

int main() {
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
  // characters.
  char pattern[] = "/tmp/telva-bench-db-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string dir = pattern;
  ::setenv("TELVA_HOME", (dir + "/home").c_str(), 1);
  std::filesystem::create_directories(dir + "/home/windows");
  // The database names below are relative, so they land in the temporary folder that is removed at
  // the end.
  std::filesystem::current_path(dir);

  // Built before the clock starts, so making the texts counts for neither side.
  std::vector<Entry> entries;
  entries.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) entries.push_back(MakeEntry(i));
  std::printf("%d records of 122 bytes; %d linear searches; CSV of 5 columns\n", kRecords, kSearches);
  std::printf("Stovik: every appended row and its header written (pwrite) before Append returns, no fsync;"
              " import: a new file, renamed into place\n");
  std::printf("SQLite %s: journal_mode=WAL, synchronous=OFF (no fsync); append: one transaction per row;"
              " import: one transaction\n",
              sqlite3_libversion());

  // The kernel is given the addresses of these two rows, so they are declared first and outlive
  // it.
  BenchBookRow work, compare;
  auto kernel = std::make_unique<TC_Stovik>("", "pbook.db", &work, &compare, nullptr);
  sqlite3* sql = OpenSqlite("pbook.sqlite");
  // The results of reading and searching are added up and printed, so the compiler cannot drop
  // that work as unused.
  long checksum = 0;

  const double appendStovik = Seconds([&] {
    BenchBookRow row;
    for (const auto& e : entries) {
      row.Clear();
      row.InString(0, e.name);
      row.InString(1, e.number);
      row.InString(2, e.country);
      row.InString(3, e.area);
      row.InString(4, std::to_string(e.internal));
      kernel->Append(&row);
    }
  });
  const double appendSqlite = Seconds([&] { SqliteInsert(sql, entries); });
  Report("append", appendStovik, appendSqlite);

  const double iterateStovik = Seconds([&] {
    BenchBookRow row;
    // A non-zero code ends the loop, whether from the first read or from moving past the last row.
    for (auto code = kernel->ReadIsn(1); code == 0; code = kernel->MoveToNextRow()) {
      kernel->GetCurrent(&row);
      checksum += row.Internal() + static_cast<long>(row.AsString(0).size() + row.AsString(1).size() +
                                                      row.AsString(2).size() + row.AsString(3).size());
    }
  });
  const double iterateSqlite = Seconds([&] {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(sql, "SELECT name, number, country, area, internal FROM pbook ORDER BY isn", -1, &select,
                       nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
      // Every column taken out, as GetCurrent copies the whole record.
      const std::string name = Text(select, 0), number = Text(select, 1), country = Text(select, 2),
                        area = Text(select, 3);
      checksum += sqlite3_column_int(select, 4) + static_cast<long>(name.size() + number.size() + country.size() +
                                                                    area.size());
    }
    sqlite3_finalize(select);
  });
  Report("iterate", iterateStovik, iterateSqlite);

  std::vector<std::string> keys;
  // The names are spread evenly up to the end: index 99999 * 1 / 10 = 9999 for the first search
  // and 99999, the last record, for the tenth. Later searches scan further.
  for (int s = 0; s < kSearches; ++s) keys.push_back(entries[(kRecords - 1) * (s + 1) / kSearches].name);
  const double searchStovik = Seconds([&] {
    BenchBookRow key;
    for (const auto& name : keys) {
      key.InString(0, name);
      checksum += kernel->FindString(&key, 0) == kStovikFound ? kernel->GetCurrentIsn() : 0;
    }
  });
  const double searchSqlite = Seconds([&] {
    sqlite3_stmt* find = nullptr;
    // The table has no index on name, so SQLite scans the rows too, and LIMIT 1 stops it at the
    // first match.
    sqlite3_prepare_v2(sql, "SELECT isn FROM pbook WHERE name = ? LIMIT 1", -1, &find, nullptr);
    for (const auto& name : keys) {
      sqlite3_bind_text(find, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(find) == SQLITE_ROW) checksum += sqlite3_column_int(find, 0);
      sqlite3_reset(find);
    }
    sqlite3_finalize(find);
  });
  Report("search", searchStovik, searchSqlite);

  // Both file dialogs answer with the one CSV file.
  const std::string csv = dir + "/stovik.csv";
  // With the dialogs answered in code the benchmark runs unattended, and Import reads the very
  // file that Export wrote.
  telva::SetFileDialogStandIn([&](const telva::FileDialogRequest&) -> std::optional<std::string> { return csv; });
  // Both start at -1, so only a call that really returned 0 counts as a success below.
  int exported = -1, imported = -1;
  const double exportStovik = Seconds([&] { exported = kernel->Export(nullptr, g_columns); });
  const double exportSqlite = Seconds([&] { SqliteExport(sql, dir + "/sqlite.csv"); });
  Report("export", exportStovik, exportSqlite);

  // The second database gets rows of its own, as the first two are still in use by the open
  // kernel.
  BenchBookRow importWork, importCompare, importRow;
  auto target = std::make_unique<TC_Stovik>("", "import.db", &importWork, &importCompare, nullptr);
  const double importStovik = Seconds([&] { imported = target->Import(nullptr, &importRow, g_columns); });
  sqlite3* sqlTarget = OpenSqlite("import.sqlite");
  const double importSqlite = Seconds([&] { SqliteImport(sqlTarget, dir + "/sqlite.csv"); });
  Report("import", importStovik, importSqlite);
  telva::SetFileDialogStandIn({});

  // Equal sizes show that both exports wrote the same amount of text; the contents are not
  // compared.
  const bool sameCsv = std::filesystem::file_size(dir + "/stovik.csv") == std::filesystem::file_size(dir + "/sqlite.csv");
  std::printf("export %d, import %d, imported rows %d, CSV files of equal size: %s (checksum %ld)\n", exported,
              imported, target->GetNumberOfRows(), sameCsv ? "yes" : "no", checksum);

  // The databases are closed before their folder is deleted.
  sqlite3_close(sql);
  sqlite3_close(sqlTarget);
  kernel.reset();
  target.reset();
  std::filesystem::remove_all(dir);
  // The exit code reports whether the kernel's export and import succeeded and the sizes agree;
  // the measured times do not affect it.
  return exported == 0 && imported == 0 && sameCsv ? 0 : 1;
}
