// The phone book over any pbook.db: entries read within their fields, a refused insert changes nothing, a taken one
// reads back behind the entries that were there.
#include "fuzz/records.h"
#include "numbers/phonenumber.h"
#include "phonebook/pbookdb.h"
#include "phonebook/pbookrow.h"

using namespace fuzzing;

namespace {

std::string Whole(const TCPhoneNumber& n) {
  return n.Name + "|" + n.CountryCode + "|" + n.AreaCode + "|" + n.Number + "|" + std::to_string(n.Internal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  TCPBookDb db;
  TCPhoneNumber fresh("49", "30", "1234567", 0, 0);
  fresh.Name = "Fuzz Neu";
  Wrapper w;
  w.open = [&] { db.DbOpen(); };
  w.close = [&] { db.DbClose(); };
  w.list = [&] {
    std::vector<std::string> entries;
    std::vector<std::pair<LONG, std::string>> numbered;
    TCPhoneNumber n;
    for (int read = db.DbGetFirst(n), guard = 0; read != 0 && guard < 100000; read = db.DbGetNext(n), ++guard) {
      for (const std::string* text : {&n.Name, &n.CountryCode, &n.AreaCode, &n.Number})
        FUZZ_CHECK(text->size() <= TCPBookRow::kTextBytes, Whole(n));
      entries.push_back(Whole(n));
      numbered.emplace_back(db.GetCurrentIsn(), Whole(n));
    }
    // Found again by its record number (a row whose number is not its place
    // is not found), each is one listed under that number.
    for (const auto& [isn, whole] : numbered) {
      TCPhoneNumber again;
      if (db.Get(isn, again) == 1) {
        bool listed = false;
        for (const auto& [n, w] : numbered) listed = listed || (n == isn && w == Whole(again));
        FUZZ_CHECK(listed, "record " + std::to_string(isn) + " reads as none listed under its number");
      }
    }
    return entries;
  };
  w.add = [&] { return db.DbInsert(fresh) == 0; };
  w.added = [&] { return Whole(fresh); };
  CheckWrapper(SuitePath("pbook.db"), Text(data, size), w);
  return 0;
}
