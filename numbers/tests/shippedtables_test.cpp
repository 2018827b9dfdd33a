// Parsing with the shipped dialling-code tables from Munich: the worked example, the edge cases and real numbers as people write them.
#include "numbers/tests/numberstest.h"

#include "numbers/codetables.h"

#include <string>

using namespace numbers_test;

namespace {

// Checks the code lookup, the parser and the dial string against the shipped tables, with Munich
// as the user's home. SetUp writes that profile before a test body runs, because ParseNum is
// handed no profile and still has to complete a bare "777" to country 49 and area 89. The tests
// are tables of input beside expected output, walked by a loop that adds the input to the failure
// message. Changed table data can therefore fail a row here although no code has changed.
class ShippedTablesTest : public NumbersTest {
 protected:
  void SetUp() override { WriteProfile(kMunich); }
};

// One parse with its two outcomes: the text ParseNum returns, with country, area and number parted
// by semicolons, and the state the object is left in.
struct Parse {
  const char* text;
  const char* result;
  const char* whole;  // GetWholeNumber afterwards; the number was "old-old-old"
};

// Checks the return value and the object separately, since a refused text must leave the object as
// it was. "no digits" returns an empty text and the number must still read "old-old-old".
void ExpectParse(const Parse& c) {
  // A new object for each row, so nothing parsed from one row can show up in the next. The three
  // "old" parts make an untouched number recognisable.
  TCPhoneNumber n("old", "old", "old", 0, 0);
  EXPECT_EQ(n.ParseNum(c.text), c.result) << c.text;
  EXPECT_EQ(n.GetWholeNumber(), c.whole) << c.text;
}

TEST_F(ShippedTablesTest, TheFirstAndLastCodesAreFoundAndNothingBeyondThem) {
  // The rows probe both ends of each table and codes of different lengths. "2125" finds 212, but
  // "21" finds nothing, because a code must be there in full. In the area table 62215 gives 6221
  // and 3837112 gives 38371, so the length comes from the table and not from the caller.
  struct Case {
    const char* table;
    const char* digits;
    const char* code;
  } cases[] = {
      {kCountryTable, "12125551234", "1"},  // first record
      {kCountryTable, "998711234", "998"},  // last record
      {kCountryTable, "999123", ""},        // above every code
      {kCountryTable, "0123", ""},          // below every code
      {kCountryTable, "4989777", "49"},
      {kCountryTable, "3589123", "358"},
      {kCountryTable, "2125", "212"},
      {kCountryTable, "21", ""},            // shorter than the codes it begins
      {kAreaTable, "150201234567", "15020"},  // first record
      {kAreaTable, "2011234", "201"},
      {kAreaTable, "99781234", "9978"},     // last record
      {kAreaTable, "9999", ""},             // above every code
      {kAreaTable, "1001", ""},             // below every code
      {kAreaTable, "30777", "30"},
      {kAreaTable, "89777", "89"},
      {kAreaTable, "711777", "711"},
      {kAreaTable, "62215", "6221"},
      {kAreaTable, "3837112", "38371"},      // a five-digit area
      {kAreaTable, "1711234567", "171"},    // a mobile network
      {kAreaTable, "15201234567", "1520"},
  };
  for (const Case& c : cases) {
    // Forgets what earlier rows logged or beeped, so that the two checks below speak for this row
    // alone.
    desk.ClearObservations();
    EXPECT_EQ(TCPhoneNumber::ExtractCode(c.digits, c.table), c.code) << c.table << ": " << c.digits;
    // Searching past the last code or before the first is an ordinary miss: it must give an empty
    // code without a read error in the debug output and without a beep.
    EXPECT_FALSE(DebugLineSeen("fgets failed")) << c.table << ": " << c.digits;
    EXPECT_EQ(desk.Beeps(), 0) << c.table << ": " << c.digits;
  }
}

TEST_F(ShippedTablesTest, TheWorkedExampleAndTheEdgeCases) {
  // The last group becomes an extension when it is short enough: "777 12345" keeps five digits
  // apart as 777-12345, while the six of "777 123456" are joined to 777123456. The last row shows
  // that a returned text is no proof of success: "+999 123" comes back as "00999 123", yet the
  // number stays old.
  const Parse cases[] = {
      {"030 / 777 12-3", "49;30;77712-3", "49-30-77712-3"},  // the worked example
      {"777", "49;89;777", "49-89-777"},                     // local
      {"777-12", "49;89;777-12", "49-89-777-12"},             // an extension
      {"777 12345", "49;89;777-12345", "49-89-777-12345"},    // five digits behind the blank
      {"777 123456", "49;89;777123456", "49-89-777123456"},   // six: no extension
      {"+44 171 777", "44;171;777", "44-171-777"},
      {"0044 171 777", "44;171;777", "44-171-777"},
      {"no digits", "", "old-old-old"},
      {"", "", "old-old-old"},
      {"+999 123", "00999 123", "old-old-old"},               // no such country
  };
  for (const Parse& c : cases) ExpectParse(c);
}

TEST_F(ShippedTablesTest, RealNumbersAsPeopleWriteThem) {
  // Earlier separators vanish and the last one may stay as a hyphen: "(0221) 123 45 67" gives
  // 12345-67. In "0180 5 123456" six digits follow the last blank, so the result is 5123456
  // without a hyphen. A bracketed zero behind +49 is dropped, but the zero of the Italian area 06
  // is kept.
  const Parse cases[] = {
      // Germany
      {"089/777 12-3", "49;89;77712-3", "49-89-77712-3"},
      {"0711 777", "49;711;777", "49-711-777"},
      {"0049 (89) 1234-56", "49;89;1234-56", "49-89-1234-56"},
      {"0049 89 1234567", "49;89;1234567", "49-89-1234567"},
      {"+49 30 2345 6789", "49;30;2345-6789", "49-30-2345-6789"},
      {"(0221) 123 45 67", "49;221;12345-67", "49-221-12345-67"},
      {"06221 54-0", "49;6221;54-0", "49-6221-54-0"},
      {"Tel. 089 / 12 34 56 - 78", "49;89;123456-78", "49-89-123456-78"},
      {"038371 1234", "49;38371;1234", "49-38371-1234"},
      {"0171 1234567", "49;171;1234567", "49-171-1234567"},
      {"+49 1520 1234567", "49;1520;1234567", "49-1520-1234567"},
      {"777 12 34", "49;89;77712-34", "49-89-77712-34"},
      // The trunk prefix written behind the country code.
      {"+49 (0)30 1234567", "49;30;1234567", "49-30-1234567"},
      {"+49(0)711 777", "49;711;777", "49-711-777"},
      {"0049 (0) 221 123456", "49;221;123456", "49-221-123456"},
      // Non-geographic ranges keep their code as the area.
      {"0800 123456", "49;800;123456", "49-800-123456"},
      {"0800 1234567", "49;800;1234567", "49-800-1234567"},
      {"0180 5 123456", "49;180;5123456", "49-180-5123456"},
      {"0900 1 234567", "49;900;1234567", "49-900-1234567"},
      {"0700 12345678", "49;700;12345678", "49-700-12345678"},
      {"+49 800 1234567", "49;800;1234567", "49-800-1234567"},
      // Abroad
      {"+44 20 7946 0000", "44;20;7946-0000", "44-20-7946-0000"},
      {"+1 (212) 555-1234", "1;212;555-1234", "1-212-555-1234"},
      {"+33 1 23 45 67 89", "33;1;234567-89", "33-1-234567-89"},
      {"0033 1 23 45 67 89", "33;1;234567-89", "33-1-234567-89"},
      {"+43 1 531 15-0", "43;1;53115-0", "43-1-53115-0"},
      {"+41 44 668 18 00", "41;44;66818-00", "41-44-66818-00"},
      {"+39 06 698 12345", "39;06;698-12345", "39-06-698-12345"},
      {"+7 495 123-45-67", "7;495;12345-67", "7-495-12345-67"},
      {"+86 10 1234 5678", "86;10;1234-5678", "86-10-1234-5678"},
      {"+358 9 1234 567", "358;9;1234-567", "358-9-1234-567"},
      {"+31 20 123 4567", "31;20;123-4567", "31-20-123-4567"},
  };
  for (const Parse& c : cases) ExpectParse(c);
  // Looked at once after the whole table: no row may have put up a message box.
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ShippedTablesTest, DialStringsOfParsedNumbers) {
  // The same Munich data as an object, because GetDialString takes the profile as an argument
  // while parsing does not.
  const TCUserProfile munich = MakeProfile(kMunich);
  // The dial text starts with "0" and a blank, then adds just the codes needed from Munich.
  // 089/777 12-3 is local and becomes 777123, 0711 777 gets a zero before its area, and +44 gets
  // 00 before the country. The extension's hyphen is gone: 555-1234 is dialled as 5551234.
  struct Case {
    const char* text;
    const char* dial;
  } cases[] = {
      {"089/777 12-3", "0 777123"},
      {"0711 777", "0 0711-777"},
      {"0171 1234567", "0 0171-1234567"},
      {"+49 (0)30 1234567", "0 030-1234567"},
      {"0800 123456", "0 0800-123456"},
      {"+44 (0)20 7946 0000", "0 0044-20-79460000"},
      {"+44 20 7946 0000", "0 0044-20-79460000"},
      {"+1 (212) 555-1234", "0 001-212-5551234"},
  };
  for (const Case& c : cases) {
    TCPhoneNumber n(c.text, 0);
    EXPECT_EQ(n.GetDialString(&munich), c.dial) << c.text;
  }
}

}  // namespace
