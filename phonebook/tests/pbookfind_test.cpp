// The phone-book searches: each mode against every way a record can match, in file order.
#include "pbooktest.h"

using namespace pbook_test;

namespace {

class PBookFindTest : public PBookTest {
 protected:
  void SetUp() override {
    PBookTest::SetUp();
    PutBook("pbook-search.db");
    db.DbOpen();
  }
};

// pbook-search.db: 1 Carl 49-89-222, 2 Bert 49-30-999, 3 Bert 49-89-222,
// 4 Dora 1-89-222, 5 Bert 44-20-555 (internal), 6 Gert 49-89-777 (deleted).
TEST_F(PBookFindTest, EachModeFromTheFirstRecord) {
  struct Case {
    TCPhoneNumber key;
    int mode;
    TETOFIND result;
    const char* found;
  };
  const Case cases[] = {
      {Number("Bert", "49", "89", "222"), TF_NAMEANDNUMBER, TF_NAMEANDNUMBER, "Bert|49|89|222|0"},
      {Number("Bert", "49", "89", "222"), TF_NUMBER, TF_NUMBER, "Carl|49|89|222|0"},
      {Number("Bert", "49", "89", "222"), TF_NAME, TF_NAME, "Bert|49|30|999|0"},
      // Name or number: the first record that matches either way.
      {Number("Bert", "49", "89", "222"), TF_NAMEORNUMBER, TF_NUMBER, "Carl|49|89|222|0"},
      {Number("Bert", "49", "30", "999"), TF_NAMEORNUMBER, TF_NAMEANDNUMBER, "Bert|49|30|999|0"},
      // Record 2 has the name, record 5 name and number: record 2 it is.
      {Number("Bert", "44", "20", "555"), TF_NAMEORNUMBER, TF_NAME, "Bert|49|30|999|0"},
      {Number("Zora", "1", "89", "222"), TF_NAMEORNUMBER, TF_NUMBER, "Dora|1|89|222|0"},
      // The internal-call flag is never compared.
      {Number("Bert", "44", "20", "555", 0), TF_NAMEANDNUMBER, TF_NAMEANDNUMBER, "Bert|44|20|555|1"},
      // Another country code: no match although area code and number agree.
      {Number("Xaver", "44", "89", "222"), TF_NUMBER, TF_NOMATCH, "Bert|44|20|555|1"},
      {Number("Carl", "", "89", "222"), TF_NUMBER, TF_NOMATCH, "Bert|44|20|555|1"},
      // Texts are compared exactly.
      {Number("bert", "49", "30", "999"), TF_NAME, TF_NOMATCH, "Bert|44|20|555|1"},
      // Deleted records are not searched.
      {Number("Gert", "49", "89", "777"), TF_NAMEORNUMBER, TF_NOMATCH, "Bert|44|20|555|1"},
      // No record passes an unknown mode.
      {Number("Bert", "49", "89", "222"), 7, TF_NOMATCH, "Bert|44|20|555|1"},
      {Number("Bert", "49", "89", "222"), -1, TF_NOMATCH, "Bert|44|20|555|1"},
  };
  for (const Case& c : cases) {
    TCPhoneNumber found;
    EXPECT_EQ(db.Find(1, c.key, static_cast<TETOFIND>(c.mode), found), c.result) << Whole(c.key) << " " << c.mode;
    EXPECT_EQ(Whole(found), c.found) << Whole(c.key) << " " << c.mode;
  }
}

TEST_F(PBookFindTest, ASearchGoesOnAfterTheRecordLastFound) {
  const TCPhoneNumber key = Number("Bert", "49", "89", "222");
  struct Step {
    int start;
    TETOFIND result;
    const char* found;
    long isn;
  };
  const Step steps[] = {
      {1, TF_NAME, "Bert|49|30|999|0", 2},
      {0, TF_NAME, "Bert|49|89|222|0", 3},
      {0, TF_NAME, "Bert|44|20|555|1", 5},
      {0, TF_NOMATCH, "Bert|44|20|555|1", 5},  // nothing more read: found stays
      {1, TF_NAME, "Bert|49|30|999|0", 2},
  };
  TCPhoneNumber found;
  for (const Step& s : steps) {
    EXPECT_EQ(db.Find(s.start, key, TF_NAME, found), s.result) << s.found;
    EXPECT_EQ(Whole(found), s.found);
    if (s.result != TF_NOMATCH) {
      EXPECT_EQ(db.GetCurrentIsn(), s.isn);
    }
  }
}

}  // namespace
