// The phone number: its constructors and copies, display form, dial strings and binary save record.
#include "numbers/tests/numberstest.h"

#include "platform/owl/window.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace numbers_test;

namespace {

// Follows a phone number through its uses outside the parser: copying, joining for display,
// turning into a dial string and saving to a binary file. Dial strings depend on a profile, passed
// directly or fetched from a window by message, and a small owner window here answers that
// message. Saving and loading are each compared with the same fixture files, so the two cannot
// drift away from the file format together. Damaged fixtures then show that a load either
// completes or leaves the number as it was.
constexpr UINT UM_GETUSERPROFILE = 1239;

struct FileCloser {
  // unique_ptr calls this for non-null pointers only, so a failed fopen never reaches fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A binary file holding the bytes of a fixture, open for reading.
File OpenFixture(const std::string& name) { return File(std::fopen(Fixture(name).c_str(), "rb")); }

std::string SavedBytes(const TCPhoneNumber& n) {
  File f(std::tmpfile());
  EXPECT_EQ(n.Save(f.get()), 0);
  // A stream open for both reading and writing needs a repositioning call between the two; this
  // also goes back to the first byte.
  std::rewind(f.get());
  std::string bytes;
  // The value stays an int until it is compared: as a char, a byte 0xFF could be taken for EOF and
  // end the loop early.
  for (int c; (c = std::fgetc(f.get())) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

TCPhoneNumber Named(const char* name, const char* country, const char* area, const char* number, int internal) {
  TCPhoneNumber n(country, area, number, internal, 0);
  n.Name = name;
  return n;
}

// The controller's part: answers the profile question with its own profile.
class TCProfileOwner : public TWindow {
 public:
  // The owner keeps its own copy of the profile, since the handler gives out a pointer to it. That
  // pointer is good for as long as the owner lives.
  explicit TCProfileOwner(const TCUserProfile& profile) : TWindow(nullptr, "owner"), profile_(profile) {}
  LRESULT UmGetUserProfile(WPARAM, LPARAM lParam) {
    ++asked;
    // lParam is the address of the asker's pointer, which is set to the owner's profile; nothing
    // is copied. A null address is still counted as a question.
    if (lParam) *reinterpret_cast<TCUserProfile**>(lParam) = &profile_;
    return 1;
  }
  int asked = 0;

 private:
  TCUserProfile profile_;
  DECLARE_RESPONSE_TABLE(TCProfileOwner);
};

// Ties the message number to the handler. Any other number passes the handler by, which the test
// without an answer relies on.
DEFINE_RESPONSE_TABLE1(TCProfileOwner, TWindow)
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
END_RESPONSE_TABLE;

class PhoneNumberTest : public NumbersTest {};

// --- Construction and display --------------------------------------------------------

TEST_F(PhoneNumberTest, ConstructorsSetTheirFieldsAndCopiesTakeAllSix) {
  TCPhoneNumber empty;
  ExpectSameNumber(empty, Named("", "", "", "", 0));

  // Both flags are 1, and the name is filled in before copying, so a field left out of a copy
  // would differ from its default.
  TCPhoneNumber parts("49", "89", "777", 1, 1);
  EXPECT_EQ(parts.Name, "");
  EXPECT_EQ(parts.CountryCode, "49");
  EXPECT_EQ(parts.AreaCode, "89");
  EXPECT_EQ(parts.Number, "777");
  EXPECT_EQ(parts.Internal, 1);
  EXPECT_EQ(parts.OutsideLineOnly, 1);

  parts.Name = "Anna";
  TCPhoneNumber copy(parts);
  ExpectSameNumber(copy, parts);
  TCPhoneNumber assigned;
  assigned = parts;
  ExpectSameNumber(assigned, parts);
  // Build without a text parses nothing and gives back the number with its fields unchanged.
  ExpectSameNumber(parts.Build(), parts);
}

TEST_F(PhoneNumberTest, WholeNumberJoinsThePartsWithDashes) {
  // Empty parts at the front vanish together with their dash. Once a part has been written, the
  // later dashes stay, so an empty area shows as "49--777".
  struct Case {
    const char* country;
    const char* area;
    const char* number;
    const char* whole;
  } cases[] = {
      {"49", "89", "777", "49-89-777"},
      {"", "89", "777", "89-777"},
      {"", "", "777", "777"},
      {"49", "", "777", "49--777"},
      {"49", "89", "", "49-89-"},
      {"", "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCPhoneNumber(c.country, c.area, c.number, 0, 0).GetWholeNumber(), c.whole)
        << c.country << "/" << c.area << "/" << c.number;
}

// --- Dial strings --------------------------------------------------------------------

TEST_F(PhoneNumberTest, DialStringsForEachLocation) {
  constexpr ProfileTexts kNoPrefix{"", "0", "00", "49", "89"};
  // A dial string is the outside-line prefix, a blank, the codes needed from this location, and
  // the number. From Munich, 49/30 is long distance: "0", "30", a dash and "777" after "0 ". For
  // 44/171 the international prefix comes first: "0044-171-777". The area is compared within the
  // same country only, so 44/89 is dialled in full although Munich's area is also 89. A "(0)"
  // before the area is dropped when a country is given; without a country its zero is dialled.
  struct Case {
    ProfileTexts profile;
    const char* country;
    const char* area;
    const char* number;
    int internal;
    // With no number to dial, this flag gives the bare prefix without the blank, even when the
    // internal flag is set as well. Parts made up of separators count as empty here.
    int outsideLineOnly;
    const char* dial;
  } cases[] = {
      {kMunich, "49", "89", "777", 0, 0, "0 777"},
      {kMunich, "49", "30", "777", 0, 0, "0 030-777"},
      {kMunich, "44", "171", "777", 0, 0, "0 0044-171-777"},
      {kMunich, "44", "89", "777", 0, 0, "0 0044-89-777"},
      {kMunich, "", "", "23", 1, 0, "23"},
      {kMunich, "", "", "", 0, 1, "0"},
      {kMunich, "", "", "", 0, 0, ""},
      {kMunich, "", "", "", 1, 1, "0"},
      // Separators vanish; letters, comma, backslash, star and hash stay.
      {kMunich, "+49", "(0)30", "77 7-1/2.3", 0, 0, "0 030-777123"},
      {kMunich, "44", " (0)20", "7946", 0, 0, "0 0044-20-7946"},
      {kMunich, "", "(0)30", "777", 0, 0, "0 030-777"},
      {kMunich, "49", "89", "77A,b\\*#", 0, 0, "0 77A,b\\*#"},
      {kMunich, "- ", "()", "/.", 0, 1, "0"},
      {kMunich, "49", "89", "777 ä", 0, 0, "0 777"},
      // An empty prefix still leaves the blank.
      {kNoPrefix, "49", "89", "777", 0, 0, " 777"},
      {kNoPrefix, "49", "30", "777", 0, 0, " 030-777"},
      // No country given: the area is dialled without the long-distance prefix.
      {kMunich, "", "30", "777", 0, 0, "0 30-777"},
      {kMunich, "", "89", "777", 0, 0, "0 89-777"},
      {kMunich, "", "", "777", 0, 0, "0 777"},
      {kMunich, "44", "", "777", 0, 0, "0 0044-777"},
      // Internal numbers are the bare number, whatever the codes say.
      {kMunich, "44", "171", "23", 1, 0, "23"},
      {kMunich, "49", "89", "", 1, 0, ""},
      {kNewYork, "1", "415", "5551234", 0, 0, "9 1415-5551234"},
      {kNewYork, "1", "212", "5551234", 0, 0, "9 5551234"},
      {kNewYork, "49", "89", "777", 0, 0, "9 01149-89-777"},
  };
  for (const Case& c : cases) {
    TCUserProfile profile = MakeProfile(c.profile);
    TCPhoneNumber n(c.country, c.area, c.number, c.internal, c.outsideLineOnly);
    EXPECT_EQ(n.GetDialString(&profile), c.dial)
        << c.profile.country << c.profile.area << ": " << c.country << "/" << c.area << "/" << c.number;
  }
}

TEST_F(PhoneNumberTest, NoProfileDials1234AndSaysSoOnTheDebuggerOutput) {
  TCPhoneNumber n("49", "89", "777", 0, 0);
  EXPECT_EQ(n.GetDialString(static_cast<const TCUserProfile*>(nullptr)), "1234");
  ASSERT_EQ(desk.DebugLines().size(), 1u);
  EXPECT_NE(desk.DebugLines()[0].find("1234"), std::string::npos);
}

TEST_F(PhoneNumberTest, WindowFormAsksTheWindowForItsProfileOnce) {
  desk.RunInTask([] {
    TCProfileOwner owner(MakeProfile(kMunich));
    // The window has to be created before it can answer a message; a failed ASSERT leaves just the
    // lambda.
    ASSERT_TRUE(owner.Create());
    TCPhoneNumber n("49", "30", "777", 0, 0);
    EXPECT_EQ(n.GetDialString(&owner, UM_GETUSERPROFILE), "0 030-777");
    // The dial string uses several fields of the profile, yet one question must be enough for all
    // of them.
    EXPECT_EQ(owner.asked, 1);
    owner.Destroy();
  });
}

TEST_F(PhoneNumberTest, WindowFormWithoutAnAnswerDials1234Visibly) {
  desk.RunInTask([] {
    TCProfileOwner owner(MakeProfile(kMunich));
    ASSERT_TRUE(owner.Create());
    TCPhoneNumber n("49", "30", "777", 0, 0);
    EXPECT_EQ(n.GetDialString(&owner, UM_GETUSERPROFILE + 1), "1234");  // not its message
    EXPECT_EQ(n.GetDialString(static_cast<TWindow*>(nullptr), UM_GETUSERPROFILE), "1234");
    EXPECT_EQ(owner.asked, 0);
    owner.Destroy();
  });
  // Both fallbacks, the unanswered message and the null window, write one debug line each.
  EXPECT_EQ(desk.DebugLines().size(), 2u);
}

// --- Save record ---------------------------------------------------------------------

TEST_F(PhoneNumberTest, SaveWritesTheRecordByteForByte) {
  struct Case {
    TCPhoneNumber number;
    const char* fixture;
  } cases[] = {
      {Named("Anna", "49", "89", "777-12", 0), "number-anna-49-89-777-12.lpn"},
      {Named("", "", "", "", 0), "number-empty.lpn"},
      {Named("Empfang", "", "", "23", 1), "number-internal-23.lpn"},
      {Named("", "", "", "5", -1), "number-internal-minus-1.lpn"},
  };
  for (const Case& c : cases) EXPECT_EQ(SavedBytes(c.number), FixtureBytes(c.fixture)) << c.fixture;
}

TEST_F(PhoneNumberTest, SaveCutsTextsThatLoadCouldNotHold) {
  TCPhoneNumber n = Named("", "49", "89", "777", 0);
  n.Name = std::string(400, 'x');
  File f(std::tmpfile());
  ASSERT_EQ(n.Save(f.get()), 0);
  std::rewind(f.get());
  TCPhoneNumber back;
  EXPECT_EQ(back.Load(f.get()), 0);
  // 400 characters are saved and 299 come back. That the number behind the name is read correctly
  // shows the cut record is still in step with its lengths.
  EXPECT_EQ(back.Name, std::string(299, 'x'));
  EXPECT_EQ(back.Number, "777");
}

TEST_F(PhoneNumberTest, SaveReportsAFileThatRefusesTheWrite) {
  File f(std::fopen(Fixture("number-empty.lpn").c_str(), "rb"));  // open for reading only
  ASSERT_TRUE(f);
  // The stream is open for reading only, so writing fails and Save has to report it. A null file
  // is answered the same way, without a crash.
  EXPECT_NE(TCPhoneNumber().Save(f.get()), 0);
  EXPECT_NE(TCPhoneNumber().Save(nullptr), 0);
}

TEST_F(PhoneNumberTest, LoadReadsTheRecordAndKeepsOutsideLineOnly) {
  struct Case {
    const char* fixture;
    TCPhoneNumber want;
  } cases[] = {
      {"number-anna-49-89-777-12.lpn", Named("Anna", "49", "89", "777-12", 0)},
      {"number-empty.lpn", Named("", "", "", "", 0)},
      {"number-internal-23.lpn", Named("Empfang", "", "", "23", 1)},
      {"number-internal-minus-1.lpn", Named("", "", "", "5", -1)},
  };
  for (const Case& c : cases) {
    File f = OpenFixture(c.fixture);
    ASSERT_TRUE(f) << c.fixture;
    // Every field starts with a value that no fixture holds. The record has no place for
    // OutsideLineOnly, so its 1 must survive while the other five are replaced.
    TCPhoneNumber n("x", "y", "z", 7, 1);
    n.Name = "old";
    EXPECT_EQ(n.Load(f.get()), 0) << c.fixture;
    TCPhoneNumber want = c.want;
    want.OutsideLineOnly = 1;
    ExpectSameNumber(n, want);
    // The file holds nothing more: the next load meets its end.
    EXPECT_NE(n.Load(f.get()), 0) << c.fixture;
    // A load that meets the end of the file changes no field.
    ExpectSameNumber(n, want);
  }
}

TEST_F(PhoneNumberTest, SaveThenLoadRestoresTheNumber) {
  TCPhoneNumber n = Named("Jürgen Müller", "44", "171", "123-45", 1);
  File f(std::tmpfile());
  ASSERT_EQ(n.Save(f.get()), 0);
  // Two records directly behind one another, with nothing between them: the first load must stop
  // exactly where the second begins.
  ASSERT_EQ(n.Save(f.get()), 0);
  std::rewind(f.get());
  for (int i = 0; i < 2; ++i) {
    TCPhoneNumber back;
    EXPECT_EQ(back.Load(f.get()), 0);
    ExpectSameNumber(back, n);
  }
  TCPhoneNumber back;
  EXPECT_NE(back.Load(f.get()), 0);
}

TEST_F(PhoneNumberTest, RecordsFollowingEachOtherLoadInStep) {
  struct Case {
    const char* fixture;
    // A stored length of 301 is more than a name can hold. The first 299 characters are kept and
    // the rest must still be read past, or Bob's record would start in the middle of Anna's.
    std::string firstName;
  } cases[] = {
      {"two-numbers.lpn", "Anna"},
      {"two-numbers-first-name-length-301.lpn", std::string(299, 'x')},
  };
  for (const Case& c : cases) {
    File f = OpenFixture(c.fixture);
    ASSERT_TRUE(f);
    TCPhoneNumber first, second, third;
    EXPECT_EQ(first.Load(f.get()), 0) << c.fixture;
    EXPECT_EQ(first.Name, c.firstName);
    EXPECT_EQ(first.GetWholeNumber(), "49-89-777");
    EXPECT_EQ(second.Load(f.get()), 0) << c.fixture;
    ExpectSameNumber(second, Named("Bob", "44", "171", "123", 0));
    EXPECT_NE(third.Load(f.get()), 0) << c.fixture;
  }
}

// Broken records: an answer, a number that is either the one read (cut where
// the record says more than a text can hold) or the one before; never an overrun.
TEST_F(PhoneNumberTest, BrokenRecordsGiveAnAnswerAndNoGarbage) {
  // No field is empty or zero, so a load that overwrites some of them before it fails is noticed.
  const TCPhoneNumber before = Named("before", "1", "2", "3", 4);
  // A load has to read the whole record before it changes the number: with the cut in the internal
  // flag all the texts are complete, yet nothing may be taken over. Lengths too large for a text
  // but present in the file are cut instead. An umlaut at the cut is dropped whole, leaving 298
  // characters rather than 299 and half a character. Odd bytes and flag values such as 32767 are
  // taken as they are.
  struct Case {
    const char* fixture;
    int answer;  // 0 read, non-zero end of file
    bool changed;
    TCPhoneNumber want;
  } cases[] = {
      {"number-cut-in-area.lpn", 1, false, before},
      {"number-cut-in-internal-flag.lpn", 1, false, before},
      {"number-name-length-65535.lpn", 1, false, before},
      {"number-random-bytes.lpn", 1, false, before},
      {"number-name-length-0.lpn", 0, true, Named("", "49", "89", "777-12", 0)},
      {"number-name-without-zero-byte.lpn", 0, true, Named("Anna", "49", "89", "777-12", 0)},
      {"number-name-length-301.lpn", 0, true, Named(std::string(299, 'x').c_str(), "49", "89", "777-12", 0)},
      {"number-name-length-301-ends-in-umlaut.lpn", 0, true,
       Named(std::string(298, 'x').c_str(), "49", "89", "777-12", 0)},
      {"number-garbage-texts.lpn", 0, true, Named("\xff\xfe", "\x80\x80", "", "12", 32767)},
  };
  for (const Case& c : cases) {
    File f = OpenFixture(c.fixture);
    ASSERT_TRUE(f) << c.fixture;
    TCPhoneNumber n = before;
    int answer = n.Load(f.get());
    // Load promises just zero or non-zero, so the exact value is not compared.
    EXPECT_EQ(answer != 0, c.answer != 0) << c.fixture;
    ExpectSameNumber(n, c.changed ? c.want : before);
  }
  EXPECT_NE(TCPhoneNumber().Load(nullptr), 0);
}

}  // namespace
