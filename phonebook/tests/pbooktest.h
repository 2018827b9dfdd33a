// Shared set-up of the phone-book tests: a fresh desktop, fixtures as pbook.db, the CSV dialogs answered.
#pragma once

#include "db/tests/stoviktest.h"
#include "numbers/phonenumber.h"
#include "phonebook/pbookdb.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pbook_test {

inline std::string FixtureBytes(const std::string& name) {
  return telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name);
}

inline TCPhoneNumber Number(const char* name, const char* country, const char* area, const char* number,
                            int internal = 0) {
  TCPhoneNumber n(country, area, number, internal, 0);
  n.Name = name;
  return n;
}

// The entries of pbook-three-entries.db.
inline TCPhoneNumber Anna() { return Number("Anna Berg", "49", "89", "777123"); }
inline TCPhoneNumber Bert() { return Number("Bert Cole", "1", "212", "5550100"); }
inline TCPhoneNumber Gate() { return Number("Pförtner", "", "", "12", 1); }

// Joins the five entries so that one string comparison covers them all; Bert() gives "Bert
// Cole|1|212|5550100|0". The bars keep "1" and "23" apart from "12" and "3".
inline std::string Whole(const TCPhoneNumber& n) {
  return n.Name + "|" + n.CountryCode + "|" + n.AreaCode + "|" + n.Number + "|" + std::to_string(n.Internal);
}

class PBookTest : public StovikDisplayTest {
 protected:
  // The book closes before the base class takes down its own set-up, so a test may leave its first
  // open standing. Opens nested inside it are for the test to close.
  void TearDown() override {
    db.DbClose();
    StovikDisplayTest::TearDown();
  }

  std::string SuitePath(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  void PutBook(const std::string& fixture) {
    telva::TestDesktop::WriteFile(SuitePath("pbook.db"), FixtureBytes(fixture));
  }
  std::string Book() const { return telva::TestDesktop::ReadFile(SuitePath("pbook.db")); }

  // Every live entry in file order.
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    TCPhoneNumber n;
    // The walk moves the position of db itself and leaves it behind the last entry, so a list
    // being read through db loses its place.
    for (int read = db.DbGetFirst(n); read != 0; read = db.DbGetNext(n)) entries.push_back(Whole(n));
    return entries;
  }

  // Declared before db and therefore destroyed after it: the desktop outlives the book.
  telva::TestDesktop desk;
  TCPBookDb db;
};

}  // namespace pbook_test
