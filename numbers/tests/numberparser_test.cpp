// Number parsing: the text routines, the binary search in the dialling-code tables, and whole parses.
#include "numbers/tests/numberstest.h"

#include "lang/languagemanager.h"
#include "numbers/digitra_module.h"

#include <string>

using namespace numbers_test;

namespace {

// Checks how typed text becomes country code, area code and number, first through the single text
// and table routines and then through whole parses. A parse depends on two things set up
// beforehand: the dialing location written to telva.ini and the tables Country.db and Area.db in
// the suite folder. Its answer is a string of parts joined by semicolons, while the parts
// themselves land in the number object. Debug lines, beeps and message boxes collect on the shared
// desktop, so loops that check them clear them before every case.
constexpr const char* kCountries = "country-few-codes.db";    // 1 20 33 358 44 49 7 86 998
// The codes are sorted as text, not by value: 711 stands before 89. The binary search relies on
// this order, so a new record must go in its text position.
constexpr const char* kGermanAreas = "area-few-german-codes.db";  // 30 40 69 711 89
constexpr const char* kUsAreas = "area-few-us-codes.db";  // 212 415 617

class NumberParserTest : public NumbersTest {};

// --- Text routines -------------------------------------------------------------------

TEST_F(NumberParserTest, TrimNumStartsAtTheFirstDigitOrPlusAndEndsAtTheLastDigit) {
  // A leading plus is replaced by the international prefix, even by an empty one. Further pluses
  // count as trailing non-digits: "+++" becomes "00++" and is then cut back to "00".
  struct Case {
    const char* text;
    const char* international;
    const char* trimmed;
  } cases[] = {
      {"030 / 777 12-3", "00", "030 / 777 12-3"},
      {"Tel.: (089) 777-", "00", "089) 777"},
      {"+44 171 777", "00", "0044 171 777"},
      {"+44 171 777", "011", "01144 171 777"},
      {"+44 171 777", "", "44 171 777"},
      {"x+1 (212)", "00", "001 (212"},
      {"no digits", "00", ""},
      {"", "00", ""},
      {"+", "00", "00"},
      {"+++", "00", "00"},
      {"777", "00", "777"},
      {"ab 12 cd 3 ef", "00", "12 cd 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TCPhoneNumber::TrimNum(c.text, c.international), c.trimmed) << c.text;
}

TEST_F(NumberParserTest, TrimNumHoldsAtMost49Characters) {
  // "+" and a nine-digit prefix make the text longer than its buffer.
  std::string text = "+" + std::string(48, '5');
  // Twelve zeros go in and nine come out, so the prefix has its own limit of 9. Together with the
  // 48 fives that makes 57 characters; the limit of 49 leaves room for 40 fives.
  std::string trimmed = TCPhoneNumber::TrimNum(text, "000000000000");
  EXPECT_EQ(trimmed, std::string(9, '0') + std::string(40, '5'));
  // Cut behind a separator: the trailing non-digits still go.
  EXPECT_EQ(TCPhoneNumber::TrimNum(std::string(48, '1') + " 2", "00"), std::string(48, '1'));
}

TEST_F(NumberParserTest, CleanNumKeepsOnlyTheDigits) {
  // Everything but the digits 0 to 9 is dropped, including characters outside ASCII, and the
  // digits close up without a gap.
  struct Case {
    const char* text;
    const char* digits;
  } cases[] = {
      {"030 / 777 12-3", "030777123"},
      {"(089) 777-0", "0897770"},
      {"abc", ""},
      {"", ""},
      {"1ä2€3", "123"},
  };
  for (const Case& c : cases) EXPECT_EQ(TCPhoneNumber::CleanNum(c.text), c.digits) << c.text;
  // The limit of 49 applies to the digits kept; the rest of a longer run is dropped without an
  // error.
  EXPECT_EQ(TCPhoneNumber::CleanNum(std::string(60, '7')), std::string(49, '7'));
}

TEST_F(NumberParserTest, ExtractSpecialTakesAFirstDigitRunEndingWithinSevenCharacters) {
  // Counting from 0, the position just behind the run must be 6 or less. In "    12 3" the run
  // fills 4 and 5 and ends at 6, so it counts; "1234567" ends at 7 and gives nothing. A later run
  // is not tried in its place.
  struct Case {
    const char* text;
    const char* run;
  } cases[] = {
      {" 171 777", "171"},
      {"171", "171"},
      {" (171) 123-45", "171"},
      {"123456", "123456"},
      {"123456 7", "123456"},
      {"1234567", ""},
      {"  12345 6", ""},
      {"      1 2", ""},
      {"    12 3", "12"},
      {"     12 3", ""},  // the blank behind the run is at position 7
      {"no digits", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TCPhoneNumber::ExtractSpecial(c.text), c.run) << c.text;
}

TEST_F(NumberParserTest, RecoverExtensionSplitsOffTheDigitsBehindALateSeparator) {
  // The number holds digits only, and the text shows where its last separator stood. With one to
  // five digits behind that separator, and a number longer than those digits, a dash goes in
  // before them: "777123" with "030 / 777 12-3" has one digit behind the dash and becomes
  // "77712-3". A blank works as a separator too, but the result still gets a dash.
  struct Case {
    const char* number;
    const char* text;
    const char* result;
  } cases[] = {
      {"777123", "030 / 777 12-3", "77712-3"},
      {"77712", "777-12", "777-12"},
      {"777123456", "777 123456", "777123456"},  // six digits behind the blank
      {"77712345", "777 12345", "777-12345"},
      {"777", "0711 777", "777"},               // the number is no longer than the digits behind
      {"7771", "0711 777-1", "777-1"},
      {"777", "777", "777"},
      {"12", "1-2", "1-2"},
      {"777", "777-", "777"},                   // nothing behind the separator
      {"", "777-12", ""},
      {"777", "", "777"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCPhoneNumber::RecoverExtension(c.number, c.text), c.result) << c.number << " / " << c.text;
}

// --- Dialling-code tables ---------------------------------------------------------------

TEST_F(NumberParserTest, ExtractCodeFindsTheCodeThatBeginsTheDigits) {
  // A code matches when the digits begin with the whole of it: "358123" gives "358", but "35"
  // gives nothing because the record is longer. The cases take in the first and last record,
  // digits outside the range, and tables with one record or none, where a binary search goes wrong
  // most easily.
  struct Case {
    const char* table;
    const char* digits;
    const char* code;
  } cases[] = {
      {kCountries, "1212555", "1"},      // first record
      {kCountries, "99812345", "998"},   // last record
      {kCountries, "4989777", "49"},
      {kCountries, "44171777", "44"},
      {kCountries, "358123", "358"},
      {kCountries, "33123", "33"},
      {kCountries, "7495", "7"},
      {kCountries, "0123", ""},          // below every code
      {kCountries, "999", ""},           // above every code
      {kCountries, "9", ""},
      {kCountries, "35", ""},            // shorter than the code it begins
      {kCountries, "", ""},
      {"country-one-code.db", "4989", "49"},
      {"country-one-code.db", "50", ""},
      {"country-one-code.db", "48", ""},
      {"country-empty.db", "4989", ""},
      {"country-blank-padded-no-line-ends.db", "4989", "49"},
      {"country-blank-padded-no-line-ends.db", "998", "998"},
      {"country-blank-padded-no-line-ends.db", "999", ""},
      {kGermanAreas, "30777123", "30"},
      {kGermanAreas, "711777", "711"},
      {kGermanAreas, "89777", "89"},
      {kGermanAreas, "123", ""},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so the name passed to ExtractCode stays the same while
    // the contents change.
    InstallTable(c.table, "Codes.db");
    desk.ClearObservations();
    EXPECT_EQ(TCPhoneNumber::ExtractCode(c.digits, "Codes.db"), c.code) << c.table << ": " << c.digits;
    // The search is announced even for an empty table or empty digits; finding nothing is a normal
    // result, without a failed read, beep or box.
    EXPECT_TRUE(DebugLineSeen("Start Binary search")) << c.table << ": " << c.digits;
    EXPECT_FALSE(DebugLineSeen("fgets failed")) << c.table << ": " << c.digits;
    EXPECT_EQ(desk.Beeps(), 0) << c.table << ": " << c.digits;
    EXPECT_TRUE(desk.Boxes().empty());
  }
}

TEST_F(NumberParserTest, ExtractCodeFindsTheTableWhateverItsLetterCase) {
  // The shipped Country.db must go first, or the lookup would find that exact name and the
  // upper-case file would prove nothing.
  RemoveTables();
  InstallTable(kCountries, "COUNTRY.DB");
  EXPECT_EQ(TCPhoneNumber::ExtractCode("4989", "Country.db"), "49");
}

TEST_F(NumberParserTest, ATableWhoseSizeIsNoMultipleOf9CountsAsEmpty) {
  InstallTable("country-size-not-multiple-of-9.db", "Country.db");
  EXPECT_EQ(TCPhoneNumber::ExtractCode("4989", "Country.db"), "");
  EXPECT_EQ(desk.Beeps(), 1);
  // The whole list is compared, so "RecLen-Bug" is the single line written and the search is not
  // started. Unlike a missing table, a malformed one gives a beep and no box.
  EXPECT_EQ(desk.DebugLines(), std::vector<std::string>{"RecLen-Bug"});
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(NumberParserTest, AMissingTableIsReportedInABoxInTheCurrentLanguage) {
  struct Case {
    int language;
    const char* text;
    const char* caption;
  } cases[] = {
      {0, "File 'Country.db' not found.", "Error"},
      {1, "Datei 'Country.db' nicht gefunden.", "Fehler"},
  };
  for (const Case& c : cases) {
    RemoveTables();
    ASSERT_NE(DigitraLanguage(), nullptr);
    // The box text is put together from the module's strings at the time of the error, so the
    // language has to be set before the lookup.
    DigitraLanguage()->SetLanguage(c.language);
    desk.ClearObservations();
    // Starts non-empty, so that an empty code afterwards shows the lookup really ran and returned
    // nothing.
    std::string code = "x";
    desk.RunInTask([&] { code = TCPhoneNumber::ExtractCode("4989", "Country.db"); });
    EXPECT_EQ(code, "");
    ASSERT_EQ(desk.Boxes().size(), 1u);
    EXPECT_EQ(desk.Boxes()[0].text, c.text);
    EXPECT_EQ(desk.Boxes()[0].caption, c.caption);
    EXPECT_EQ(desk.Boxes()[0].style, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(DebugLineSeen("Start Binary search"));
  }
  // The language manager belongs to the module, not to this test, so English is restored here.
  DigitraLanguage()->SetLanguage(0);
}

// --- Whole parses ----------------------------------------------------------------------

struct ParseCase {
  const char* text;
  // Country, area and number joined by semicolons. An empty result means nothing was parsed; an
  // unknown country gives the trimmed text without semicolons.
  const char* result;
  // The parts afterwards; null: the number is unchanged.
  const char* country;
  const char* area;
  const char* number;
};

void ExpectParses(const ParseCase& c) {
  // Every part starts as "old", so a part the parse failed to set, or set when it should not have,
  // shows up in the comparison.
  TCPhoneNumber n("old", "old", "old", 0, 0);
  n.Name = "name";
  EXPECT_EQ(n.ParseNum(c.text), c.result) << c.text;
  EXPECT_EQ(n.Name, "name");
  // A null country marks a parse that must leave the object alone. Joining the parts into
  // "old-old-old" then checks all three at once.
  if (c.country) {
    EXPECT_EQ(n.CountryCode, c.country) << c.text;
    EXPECT_EQ(n.AreaCode, c.area) << c.text;
    EXPECT_EQ(n.Number, c.number) << c.text;
  } else {
    EXPECT_EQ(n.GetWholeNumber(), "old-old-old") << c.text;
  }
}

TEST_F(NumberParserTest, ParsesFromMunich) {
  WriteProfile(kMunich);
  // The first case in steps: the digits are "030777123"; without the long-distance prefix "0" they
  // are "30777123"; the area table gives "30" and leaves "777123"; the last separator in the text
  // turns that into "77712-3". Text without any prefix, such as "777", takes country 49 and area
  // 89 from the profile.
  InstallTables(kCountries, kGermanAreas);
  const ParseCase cases[] = {
      {"030 / 777 12-3", "49;30;77712-3", "49", "30", "77712-3"},  // the worked example
      {"777", "49;89;777", "49", "89", "777"},
      {"777-12", "49;89;777-12", "49", "89", "777-12"},
      {"777 123456", "49;89;777123456", "49", "89", "777123456"},
      {"089/777 12-3", "49;89;77712-3", "49", "89", "77712-3"},
      {"Tel.: 089/777 12-3", "49;89;77712-3", "49", "89", "77712-3"},
      {"0711 777", "49;711;777", "49", "711", "777"},
      {"0049 (89) 1234-56", "49;89;1234-56", "49", "89", "1234-56"},
      {"+49 30 777", "49;30;777", "49", "30", "777"},
      {"+44 171 777", "44;171;777", "44", "171", "777"},
      {"0044 171 777", "44;171;777", "44", "171", "777"},
      {"00 44 171 777", "44;171;777", "44", "171", "777"},
      {"0044-171-777", "44;171;777", "44", "171", "777"},
      {"+44 (171) 123-45", "44;171;123-45", "44", "171", "123-45"},
      {"+44 20 7946 0000", "44;20;7946-0000", "44", "20", "7946-0000"},
      {"+1 212 555 1234", "1;212;555-1234", "1", "212", "555-1234"},
      {"0012125551234", "1;212;5551234", "1", "212", "5551234"},
      {"+33 1 23 45 67 89", "33;1;234567-89", "33", "1", "234567-89"},
      // No digits: nothing to parse.
      {"", "", nullptr, nullptr, nullptr},
      {"no digits", "", nullptr, nullptr, nullptr},
      // A country that is not in the table: the trimmed text comes back.
      {"00999 123", "00999 123", nullptr, nullptr, nullptr},
      // An area that is not in the table: the first digit run of the text stands in for it.
      {"0123 456 789", "49;456;789", "49", "456", "789"},
      {"0123 4567", "", nullptr, nullptr, nullptr},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

TEST_F(NumberParserTest, UnknownCodesAreToldOnTheDebuggerOutputWithABeep) {
  WriteProfile(kMunich);
  InstallTables(kCountries, kGermanAreas);
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"00999 123", "Landeskennzahl nicht gefunden"},
      {"0123 456 789", "Ortskennzahl nicht gefunden"},
  };
  for (const Case& c : cases) {
    desk.ClearObservations();
    TCPhoneNumber n;
    n.ParseNum(c.text);
    EXPECT_TRUE(DebugLineSeen(c.line)) << c.text;
    // One beep of type -1 per parse. The beep does not mean the parse failed: "0123 456 789" still
    // gives a result.
    EXPECT_EQ(desk.BeepTypes(), std::vector<UINT>{static_cast<UINT>(-1)}) << c.text;
  }
}

TEST_F(NumberParserTest, ParsesFromNewYorkWithThreeDigitAreas) {
  WriteProfile(kNewYork);
  // Country and long-distance prefix are both "1" here. "1 415 555 1234" drops the 1 as
  // long-distance prefix, takes 415 as area and gets country 1 from the profile. "14155551234" has
  // no separators to go by, yet splits the same way because the area is three digits long.
  InstallTables(kCountries, kUsAreas);
  const ParseCase cases[] = {
      {"1 415 555 1234", "1;415;555-1234", "1", "415", "555-1234"},
      {"14155551234", "1;415;5551234", "1", "415", "5551234"},
      {"555 1234", "1;212;555-1234", "1", "212", "555-1234"},
      {"011 44 20 7946 0000", "44;20;7946-0000", "44", "20", "7946-0000"},
      {"+49 89 777", "49;89;777", "49", "89", "777"},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
  // The three digits are the area: no table lookup replaces them.
  EXPECT_FALSE(DebugLineSeen("Ortskennzahl nicht gefunden"));
}

TEST_F(NumberParserTest, MissingTablesShowTheirBoxAndTheParseGoesOn) {
  RemoveTables();
  WriteProfile(kMunich);
  struct Case {
    ParseCase parse;
    const char* box;
  } cases[] = {
      {{"0044 171 777", "0044 171 777", nullptr, nullptr, nullptr}, "File 'Country.db' not found."},
      {{"030 777", "", nullptr, nullptr, nullptr}, "File 'Area.db' not found."},
      {{"777", "49;89;777", "49", "89", "777"}, nullptr},
  };
  for (const Case& c : cases) {
    desk.ClearObservations();
    // The parse raises its message box inside a desktop task, where the box can be recorded and
    // read afterwards.
    desk.RunInTask([&] { ExpectParses(c.parse); });
    if (c.box) {
      ASSERT_EQ(desk.Boxes().size(), 1u) << c.parse.text;
      EXPECT_EQ(desk.Boxes()[0].text, c.box);
    } else {
      EXPECT_TRUE(desk.Boxes().empty());
    }
  }
}

TEST_F(NumberParserTest, TheProfileIsReadAfreshOnEveryParse) {
  InstallTables(kCountries, kGermanAreas);
  WriteProfile(kMunich);
  TCPhoneNumber n;
  EXPECT_EQ(n.ParseNum("777"), "49;89;777");
  // Only the home area changes, from 89 to 30. The same object gives the new area, so neither it
  // nor the parser may keep an old profile.
  WriteProfile(ProfileTexts{"0", "0", "00", "49", "30"});
  EXPECT_EQ(n.ParseNum("777"), "49;30;777");
}

TEST_F(NumberParserTest, InputBeyond49CharactersIsCut) {
  WriteProfile(kMunich);
  InstallTables(kCountries, kGermanAreas);
  const std::string digits60 = "123456789012345678901234567890123456789012345678901234567890";
  const std::string text = "089 " + digits60.substr(0, 56);  // 60 characters
  TCPhoneNumber n;
  // The cut to 49 characters comes before the split: "089 " uses four, leaving 45 digits for the
  // number. There are far more than five digits behind the blank, so no dash is put in.
  EXPECT_EQ(n.ParseNum(text), "49;89;" + digits60.substr(0, 45));
  EXPECT_EQ(n.Number, digits60.substr(0, 45));
  // Sixty characters of anything parse without harm.
  const char* junk[] = {
      "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++",
      "0000000000000000000000000000000000000000000000000000000000000",
      "00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-00-0",
      "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((7)",
      "ä1ö2ü3ß4ä1ö2ü3ß4ä1ö2ü3ß4ä1ö2ü3ß4ä1ö2ü3ß4ä1ö2ü3ß4ä1ö2ü3ß4",
  };
  for (const char* j : junk) {
    TCPhoneNumber m;
    std::string result = m.ParseNum(j);
    EXPECT_LE(m.Number.size(), 49u) << j;
    // The longest possible result: country and area of up to 9 characters each, a number of up to
    // 49, and two semicolons, 69 in all.
    EXPECT_LE(result.size(), 9u + 1 + 9 + 1 + 49) << j;
  }
}

TEST_F(NumberParserTest, ProfileTextsBeyond9CharactersAreCut) {
  InstallTables(kCountries, kGermanAreas);
  // Each text is cut to 9 characters before use, so "4949494949" becomes "494949494". With eleven
  // zeros as international prefix, "+44" is still recognised as country 44.
  struct Case {
    ProfileTexts profile;
    const char* text;
    const char* result;
  } cases[] = {
      {{"0", "0", "00", "4949494949", "89"}, "777", "494949494;89;777"},
      {{"0", "0", "00", "49", "12345678901234"}, "777", "49;123456789;777"},
      {{"0", "0", "00000000000", "49", "89"}, "+44 171 777", "44;171;777"},
      {{"0", "0000000000000000000000000000", "00", "49", "89"}, "030 777", ""},
  };
  for (const Case& c : cases) {
    WriteProfile(c.profile);
    TCPhoneNumber n;
    EXPECT_EQ(n.ParseNum(c.text), c.result) << c.text;
  }
}

TEST_F(NumberParserTest, WholeTextConstructorAndBuildGoThroughTheParse) {
  WriteProfile(kMunich);
  InstallTables(kCountries, kGermanAreas);
  TCPhoneNumber parsed("089/777 12-3", 0);
  EXPECT_EQ(parsed.GetWholeNumber(), "49-89-77712-3");
  EXPECT_EQ(parsed.Internal, 0);

  // When the parse finds nothing, the constructor keeps the original text as the number and leaves
  // the codes empty, so names or notes typed in place of a number are not lost.
  TCPhoneNumber unparsed("Hallo", 1);
  EXPECT_EQ(unparsed.Name, "");
  EXPECT_EQ(unparsed.CountryCode, "");
  EXPECT_EQ(unparsed.AreaCode, "");
  EXPECT_EQ(unparsed.Number, "Hallo");
  EXPECT_EQ(unparsed.Internal, 1);
  EXPECT_EQ(unparsed.OutsideLineOnly, 0);

  // With an unknown country the trimmed text becomes the number. The codes must stay empty, or the
  // joined form would contain dashes.
  TCPhoneNumber unknownCountry("00999 123", 0);
  EXPECT_EQ(unknownCountry.GetWholeNumber(), "00999 123");

  TCPhoneNumber fromNull(nullptr, 0);
  EXPECT_EQ(fromNull.GetWholeNumber(), "");
  EXPECT_TRUE(desk.Boxes().empty());

  TCPhoneNumber n("1", "2", "3", 0, 0);
  n.Name = "Anna";
  // Build parses into an existing object: all three parts are replaced and the name is kept.
  n.Build("+44 171 777");
  EXPECT_EQ(n.Name, "Anna");
  EXPECT_EQ(n.GetWholeNumber(), "44-171-777");
}

TEST_F(NumberParserTest, TextWithoutDigitsNeedsNoTableEvenWithoutAProfile) {
  // No profile, no tables: nothing to look up, no box, no beep.
  RemoveTables();
  for (const char* text : {"", "Hallo", "+"}) {
    desk.ClearObservations();
    TCPhoneNumber n(text, 0);
    // "+" holds no digit and there is no international prefix to put in its place, so it is kept
    // as typed, like "Hallo".
    EXPECT_EQ(n.GetWholeNumber(), text) << text;
    EXPECT_TRUE(desk.Boxes().empty()) << text;
    EXPECT_EQ(desk.Beeps(), 0) << text;
  }
}

}  // namespace
