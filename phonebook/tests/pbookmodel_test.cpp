// The phone book against a plain model: reads, rewrites, deletes, appends and consolidations in a seeded random order, through the book and an open inside its open, each answer checked, and the file checked as another kernel reads it.
#include "pbooktest.h"

#include <random>

using namespace pbook_test;

namespace {

struct ModelRow {
  std::string whole;  // as Whole() gives it
  bool deleted = false;
};

// What the book should answer: the rows in file order (row n holds ISN n)
// and the row the kernel's position stands on.
class BookModel {
 public:
  std::vector<ModelRow> rows;
  long position = 1;

  long Rows() const { return static_cast<long>(rows.size()); }
  bool Live(long n) const { return n >= 1 && n <= Rows() && !rows[static_cast<std::size_t>(n - 1)].deleted; }
  const std::string& Text(long n) const { return rows[static_cast<std::size_t>(n - 1)].whole; }

  // A read from row `from` on: the first live row there or behind it, or 0
  // at the end (the position then stands behind the last row, or stays
  // further out).
  long ReadFrom(long from) {
    for (long n = std::max(from, 1L); n <= Rows(); ++n)
      if (Live(n)) return position = n;
    position = std::max(from, Rows() + 1);
    return 0;
  }
  std::vector<std::string> LiveTexts() const {
    std::vector<std::string> texts;
    for (const auto& row : rows)
      if (!row.deleted) texts.push_back(row.whole);
    return texts;
  }
};

class PBookModelTest : public PBookTest {
 protected:
  // The live rows and the row count as a kernel of its own reads them from
  // the file: what reached the system.
  void ExpectFileHolds(const BookModel& model, const std::string& step) {
    TCPBookRow work, compare;
    TC_Stovik disk("", "pbook.db", &work, &compare, nullptr);
    EXPECT_EQ(disk.GetNumberOfRows(), model.Rows()) << step;
    std::vector<std::string> texts;
    for (auto code = disk.ReadIsn(1); code == kStovikRead; code = disk.MoveToNextRow()) {
      texts.push_back(work.AsString(TCPBookRow::kName) + "|" + work.AsString(TCPBookRow::kCountryCode) + "|" +
                      work.AsString(TCPBookRow::kAreaCode) + "|" + work.AsString(TCPBookRow::kNumber) + "|" +
                      std::to_string(work.Internal()));
    }
    EXPECT_EQ(texts, model.LiveTexts()) << step;
  }
};

TEST_F(PBookModelTest, EveryAnswerOfAMixOfReadsWritesDeletesAndAppendsMatchesAPlainModel) {
  std::mt19937 random(20261226);
  auto pick = [&](long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); };
  auto entry = [&](long i) {
    // Few names, so that searches find the first of several.
    return Number(("Name " + std::to_string(pick(0, 40))).c_str(), std::to_string(pick(1, 99)).c_str(),
                  std::to_string(pick(10, 999)).c_str(), std::to_string(5550000 + i).c_str(),
                  static_cast<int>(pick(0, 1)));
  };

  BookModel model;
  db.DbOpen();
  // Enough rows that a pass crosses the read buffer many times.
  for (long i = 0; i < 1200; ++i) {
    const TCPhoneNumber n = entry(i);
    ASSERT_EQ(db.DbInsert(n), 0);
    model.rows.push_back({Whole(n)});
  }
  model.position = model.Rows();
  ExpectFileHolds(model, "filled");

  int innerOpens = 0;   // opens inside the book's own, still open
  bool onRead = false;  // the last step read the live row at the position
  for (int step = 0; step < 4000; ++step) {
    const std::string at = "step " + std::to_string(step);
    const long n = pick(-1, model.Rows() + 2);
    TCPhoneNumber got = Number("-", "", "", "");
    const int op = static_cast<int>(pick(0, 99));
    bool changed = false;
    if (op < 14) {  // append
      const TCPhoneNumber added = entry(10000 + step);
      ASSERT_EQ(db.DbInsert(added), 0) << at;
      model.rows.push_back({Whole(added)});
      model.position = model.Rows();
      EXPECT_EQ(db.GetCurrentIsn(), model.Rows()) << at;
      changed = true;
    } else if (op < 28) {  // read by record number
      const long read = n < 1 ? (model.position = model.Rows() + 1, 0) : model.ReadFrom(n);
      const int expected = read != 0 && read == n ? 1 : 0;
      ASSERT_EQ(db.Get(n, got), expected) << at << " get " << n;
      if (expected) {
        EXPECT_EQ(Whole(got), model.Text(n)) << at;
      }
    } else if (op < 38) {  // delete by record number
      const long read = n < 1 ? (model.position = model.Rows() + 1, 0) : model.ReadFrom(n);
      const int expected = read != 0 && read == n ? 1 : 0;
      ASSERT_EQ(db.Delete(n), expected) << at << " delete " << n;
      if (expected) {
        model.rows[static_cast<std::size_t>(n - 1)].deleted = true;
        EXPECT_EQ(db.GetCurrentIsn(), -1) << at;
      }
      changed = expected != 0;
    } else if (op < 50) {  // rewrite a live row in place
      if (!model.Live(n)) {
        onRead = false;
        continue;
      }
      TC_Stovik* kernel = db.Kernel();
      TCPBookRow row;
      ASSERT_EQ(kernel->ReadIsn(n), kStovikRead) << at;
      ASSERT_EQ(kernel->GetCurrent(&row), 0) << at;
      const std::string name = "Rewritten " + std::to_string(step);
      row.InString(TCPBookRow::kName, name);
      kernel->MoveTo(n);
      ASSERT_EQ(kernel->Write(&row), kStovikChanged) << at;
      std::string& whole = model.rows[static_cast<std::size_t>(n - 1)].whole;
      whole = name + whole.substr(whole.find('|'));
      model.position = n;
      changed = true;
    } else if (op < 54) {  // back to the first entry
      const long read = model.ReadFrom(1);
      ASSERT_EQ(db.DbGetFirst(got), read != 0 ? 1 : 0) << at;
      if (read != 0) {
        EXPECT_EQ(Whole(got), model.Text(read)) << at;
      }
      onRead = read != 0;
      continue;
    } else if (op < 80) {
      // A list being read without a jump: on to the next entries, the one
      // just read rewritten or deleted where it stands, a few rows back so
      // that the next reads go over rows just written, an append.
      TC_Stovik* kernel = db.Kernel();
      for (long move = pick(1, 40); move > 0; --move) {
        const int what = static_cast<int>(pick(0, 99));
        const long here = model.position;
        if (what < 45) {
          const long read = model.ReadFrom(model.position + 1);
          ASSERT_EQ(db.DbGetNext(got), read != 0 ? 1 : 0) << at;
          if (read != 0) {
            EXPECT_EQ(Whole(got), model.Text(read)) << at;
            EXPECT_EQ(db.GetCurrentIsn(), read) << at;
          }
          onRead = read != 0;
          continue;
        }
        if (what < 60 && onRead) {
          TCPBookRow row;
          ASSERT_EQ(kernel->GetCurrent(&row), 0) << at;
          const std::string name = "Here " + std::to_string(step) + "." + std::to_string(move);
          row.InString(TCPBookRow::kName, name);
          ASSERT_EQ(kernel->Write(&row), kStovikChanged) << at;
          std::string& whole = model.rows[static_cast<std::size_t>(here - 1)].whole;
          whole = name + whole.substr(whole.find('|'));
        } else if (what < 72 && onRead) {
          ASSERT_EQ(kernel->DeleteCurrent(), kStovikChanged) << at;
          model.rows[static_cast<std::size_t>(here - 1)].deleted = true;
        } else if (what < 94) {
          for (long back = pick(1, 6); back > 0; --back) {
            const bool room = model.position - 1 >= 1;
            ASSERT_EQ(kernel->MoveToPreviousRow(), room ? kStovikPositioned : kStovikNoPreviousRow) << at;
            if (room) --model.position;
          }
        } else {
          const TCPhoneNumber added = entry(100000 + step * 100 + move);
          ASSERT_EQ(db.DbInsert(added), 0) << at;
          model.rows.push_back({Whole(added)});
          model.position = model.Rows();
        }
        onRead = false;
        changed = true;
      }
    } else if (op < 84) {  // search by name, from the start or on from the last entry read
      const int start = static_cast<int>(pick(0, 1));
      const std::string name = "Name " + std::to_string(pick(0, 40));
      long from = start != 0 ? 1 : model.position + 1;
      long hit = 0;
      for (long read = model.ReadFrom(from); read != 0; read = model.ReadFrom(model.position + 1))
        if (model.Text(read).starts_with(name + "|")) {
          hit = read;
          break;
        }
      ASSERT_EQ(db.Find(start, Number(name.c_str(), "", "", ""), TF_NAME, got), hit != 0 ? TF_NAME : TF_NOMATCH)
          << at << " " << name;
      if (hit != 0) {
        EXPECT_EQ(Whole(got), model.Text(hit)) << at;
      }
    } else if (op < 86) {  // delete by all five entries
      if (!model.Live(n)) {
        onRead = false;
        continue;
      }
      const std::string whole = model.Text(n);
      long first = 0;
      for (long m = 1; m <= model.Rows() && first == 0; ++m)
        if (model.Live(m) && model.Text(m) == whole) first = m;
      TCPhoneNumber key;
      ASSERT_EQ(db.Get(n, key), 1) << at;
      ASSERT_EQ(db.DbDelete(key), 1) << at;
      model.rows[static_cast<std::size_t>(first - 1)].deleted = true;
      model.position = first;
      changed = true;
    } else if (op < 94) {  // an open inside the open, or its close
      if (innerOpens > 0 && pick(0, 1) == 0) {
        db.DbClose();
        --innerOpens;
      } else {
        db.DbOpen();
        ++innerOpens;
      }
      ASSERT_NE(db.Kernel(), nullptr) << at;
    } else if (op < 97) {  // every user closes; the book is opened again
      for (; innerOpens > 0; --innerOpens) db.DbClose();
      db.DbClose();
      ASSERT_EQ(db.Kernel(), nullptr) << at;
      db.DbOpen();
      model.ReadFrom(1);
    } else {  // consolidation: the live rows get new numbers
      ASSERT_EQ(db.Kernel()->Consolidate(), model.LiveTexts().empty() ? kStovikEndOfFile : kStovikRead) << at;
      std::vector<ModelRow> live;
      for (const auto& row : model.rows)
        if (!row.deleted) live.push_back(row);
      model.rows = live;
      model.ReadFrom(1);
      changed = true;
    }
    onRead = false;
    if (changed || step % 50 == 0) ExpectFileHolds(model, at);
    if (HasFatalFailure() || HasFailure()) return;
  }
  EXPECT_EQ(Entries(), model.LiveTexts());
  for (; innerOpens > 0; --innerOpens) db.DbClose();
}

}  // namespace
