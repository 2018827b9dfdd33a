// The number and profile edit dialogs on the test desktop: shown texts, refused letters, OK writes, Cancel leaves as it was.
#include "numbers/tests/numberstest.h"

#include "lang/languagemanager.h"
#include "numbers/digitra_module.h"
#include "numbers/filtervalidator.h"
#include "numbers/persoly_module.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <functional>
#include <string>

using namespace numbers_test;

namespace {

// The program the dialogs run in: it carries the main program's texts of the input filter.
const TStringResource kProgramStrings[] = {
    {11701, "Invalid characters found in input. ___ Ungültige Zeichen in der Eingabe gefunden."},
    {11702, "Telvarion - Invalid characters ___ Telvarion - Ungültige Zeichen"},
};
// Each test task runs on this module's instance, and the module carries strings 11701 and 11702,
// the text and caption of the filter's message box.
TModuleDeclaration g_program("NumbersTestProgram", kProgramStrings);

// Keys as the display names them.
constexpr int kKeyA = 0x41;
constexpr int kKeyV = 0x56;
constexpr int kKeyBackspace = 0x01000003;

// The text and the caption below repeat the English halves of strings 11701 and 11702, the part
// before " ___ ". Change them together, or each test that counts filter boxes fails.
constexpr const char* kInvalidText = "Invalid characters found in input.";
constexpr const char* kInvalidCaption = "Telvarion - Invalid characters";
constexpr UINT kInvalidStyle = MB_TASKMODAL | MB_ICONWARNING;

// A test drives a dialog from outside. StartProgram runs Edit in a second task until it waits, the
// test finds the window by its caption, types and presses, and ProgramEnded lets the task finish.
// Values written by Edit may be compared for good only after that last step.
class EditDialogsTest : public NumbersTest {
 protected:
  // Runs fn as the test program's task with its application object, until it waits (in a dialog).
  void StartProgram(std::function<void()> fn) {
    // The callable is moved into the task's closure, so it lives on after StartProgram has
    // returned while the dialog is still open.
    task_ = telva::StartTask(
        "NumbersTestProgram",
        [fn = std::move(fn)] {
          // The application object is built before fn runs and stays on the task's stack until fn
          // returns, so it outlives any dialog that fn opens.
          TApplication app("NumbersTestProgram");
          fn();
          return 0;
        },
        g_program.Instance());
    // Without this the task might not have reached its dialog yet, and the lookup by caption that
    // follows would find no window.
    desk.RunUntilIdle();
  }
  // Pending work runs first, so a button pressed just before is handled before the task is asked
  // about. A false answer means that the task is still waiting, which is how the tests see that a
  // dialog stayed open.
  bool ProgramEnded() {
    desk.RunUntilIdle();
    return !telva::TaskAlive(task_);
  }
  // The checks here are EXPECT, because ASSERT cannot be used in a function that returns a value.
  // A missing dialog therefore comes back as 0, and the caller has to stop on it with its own
  // ASSERT_NE.
  HWND OpenDialog(const char* caption) {
    HWND dialog = FindWindow(nullptr, caption);
    EXPECT_NE(dialog, 0) << caption;
    EXPECT_TRUE(dialog && IsWindowVisible(dialog)) << caption;
    return dialog;
  }
  std::string Text(HWND dialog, int id) { return telva::TestDesktop::Text(desk.Control(dialog, id)); }
  bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  // The count covers everything since the observations were last cleared, so clear them before the
  // step under test. A count of 0 demands that no box came up. The ASSERT leaves only this helper,
  // and the calling test goes on.
  void ExpectInvalidBoxes(std::size_t count, const std::string& what) {
    ASSERT_EQ(desk.Boxes().size(), count) << what;
    for (const auto& box : desk.Boxes()) {
      EXPECT_EQ(box.text, kInvalidText) << what;
      EXPECT_EQ(box.caption, kInvalidCaption) << what;
      EXPECT_EQ(box.style, kInvalidStyle) << what;
    }
  }
  // Empties an edit as a person would: click into it, select all, backspace.
  void Clear(HWND dialog, int id) {
    HWND edit = desk.Control(dialog, id);
    desk.Click(edit);
    // The last argument turns the key into the select-all shortcut, and the empty string says that
    // no character comes with it. The click before it puts the focus into the edit.
    desk.PressKey(edit, kKeyA, "", true);
    desk.PressKey(edit, kKeyBackspace, "\b");
    EXPECT_EQ(telva::TestDesktop::Text(edit), "") << id;
  }
  // TypeInto adds to what is already there: "1a" typed over "49" gives "491". Clearing first makes
  // the result exactly the given text. An empty text leaves the field empty.
  void Retype(HWND dialog, int id, const std::string& text) {
    Clear(dialog, id);
    desk.TypeInto(desk.Control(dialog, id), text);
  }

  // Holds only the task started last. A test that opens several dialogs must see one end before it
  // starts the next, or ProgramEnded would answer for the wrong task.
  HTASK task_ = 0;
};

// --- The input filter ------------------------------------------------------------------

TEST_F(EditDialogsTest, TheFilterShowsTheProgramsBoxInTheCurrentLanguage) {
  struct Case {
    int language;
    const char* text;
    const char* caption;
  } cases[] = {
      {0, kInvalidText, kInvalidCaption},
      {1, "Ungültige Zeichen in der Eingabe gefunden.", "Telvarion - Ungültige Zeichen"},
  };
  for (const Case& c : cases) {
    // The language is set before the task starts, so the box that the task shows is already made
    // in the language of this case.
    DigitraLanguage()->SetLanguage(c.language);
    DigitraLanguage()->UpdateIni("telva.ini");
    desk.ClearObservations();
    // No dialog and no button press is involved here: the task shows the box and is expected to
    // run to its end by itself, so the test desktop does not hold a message box open.
    StartProgram([] { TCFilterValidator("0-9").Error(); });
    EXPECT_TRUE(ProgramEnded());
    ASSERT_EQ(desk.Boxes().size(), 1u) << c.language;
    EXPECT_EQ(desk.Boxes()[0].text, c.text);
    EXPECT_EQ(desk.Boxes()[0].caption, c.caption);
    EXPECT_EQ(desk.Boxes()[0].style, kInvalidStyle);
  }
  // The other tests look for English captions and box texts, so the language has to go back to 0.
  DigitraLanguage()->SetLanguage(0);
}

TEST_F(EditDialogsTest, TheNumberFilterAdmitsDigitsBlankBracketsAndEverythingFromCloseBracketToSlash) {
  // The filter reads as the range 0-9, a blank, "(" and the range from ")" to "/". In ASCII that
  // last range is 0x29 to 0x2F, which lets "*", "+", "," and "." in along with "-". The minus
  // between ")" and "/" is a range sign, not a listed character.
  TCFilterValidator numbers("0-9 ()-/");
  TCFilterValidator digits("0-9");
  struct Case {
    const char* text;
    bool number;
    bool digit;
  } cases[] = {
      {"0123456789", true, true},
      {" ()", true, false},
      {")*+,-./", true, false},
      {"(089) 12-3/4", true, false},
      {"+49 89 777", true, false},
      {"", true, true},
      {"a", false, false},
      {"Z", false, false},
      {"#", false, false},
      {"'", false, false},  // just below "("
      {":", false, false},  // just above "9"
      {"ä", false, false},
      {"12a", false, false},
  };
  // Both filters see the same texts. The empty text passes both, which is what lets a user clear a
  // field and still press OK.
  for (const Case& c : cases) {
    EXPECT_EQ(numbers.IsValid(c.text), c.number) << c.text;
    EXPECT_EQ(digits.IsValid(c.text), c.digit) << c.text;
  }
}

// --- The number edit dialog -------------------------------------------------------------

class NumberDialogTest : public EditDialogsTest {
 protected:
  // The last two arguments set the internal flag and OutsideLineOnly. The dialog has no control
  // for OutsideLineOnly, so its 1 shows whether OK keeps what it does not display. The name is no
  // constructor argument and is set afterwards.
  TCPhoneNumber Anna() {
    TCPhoneNumber n("49", "89", "777-12", 1, 1);
    n.Name = "Anna Berg";
    return n;
  }
  // Opens the dialog on number_ in the program's task.
  HWND Open(const char* caption = "Edit Phone Number") {
    // The lambda writes result_ only when Edit returns, so result_ means something only after
    // ProgramEnded has answered true.
    StartProgram([this] { result_ = number_.Edit(nullptr); });
    return OpenDialog(caption);
  }

  // The dialog works on this object through a pointer while the test body runs on, so it is a
  // member of the fixture and not a local of Open.
  TCPhoneNumber number_;
  // 0 is neither IDOK nor IDCANCEL, so a dialog that never returned cannot pass for either answer.
  int result_ = 0;
};

TEST_F(NumberDialogTest, OpensWithTheNumberAndTheTextsOfTheCurrentLanguage) {
  struct Case {
    int language;
    const char* caption;
    const char* labels[4];
    const char* internal;
    const char* buttons[3];
  } cases[] = {
      {0, "Edit Phone Number", {"Name:", "Country Code:", "Area Code:", "Number:"}, "Internal Call",
       {"&OK", "&Cancel", "&Help"}},
      {1, "Telefonnummer bearbeiten", {"Name:", "Landeskennung: ", "Vorwahl:", "Nummer:"}, "Interner Anruf",
       {"&OK", "&Abbruch", "&Hilfe"}},
  };
  for (const Case& c : cases) {
    DigitraLanguage()->SetLanguage(c.language);
    number_ = Anna();
    HWND dialog = Open(c.caption);
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(Text(dialog, 101), "Anna Berg");
    EXPECT_EQ(Text(dialog, 102), "49");
    EXPECT_EQ(Text(dialog, 103), "89");
    EXPECT_EQ(Text(dialog, 104), "777-12");
    EXPECT_TRUE(Checked(dialog, 105));
    // The labels 402 to 405 stand in the same order as the edits 101 to 104: name, country, area,
    // number.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(dialog, 402 + i), c.labels[i]);
    EXPECT_EQ(Text(dialog, 105), c.internal);
    EXPECT_EQ(Text(dialog, IDOK), c.buttons[0]);
    EXPECT_EQ(Text(dialog, IDCANCEL), c.buttons[1]);
    EXPECT_EQ(Text(dialog, 401), c.buttons[2]);
    desk.Screenshot(dialog, c.language == 0 ? "edit-phone-number" : "edit-phone-number-german");
    desk.Press(dialog, IDCANCEL);
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(result_, IDCANCEL);
  }
  DigitraLanguage()->SetLanguage(0);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(NumberDialogTest, LettersTypedIntoTheNumberEditsAreRefusedWithTheBox) {
  number_ = TCPhoneNumber("49", "89", "777", 0, 0);
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  // The cases share one open dialog, so a later one starts from the text an earlier one left:
  // field 104 goes from "777" to "777-45" and then to "777-45 (0)". Each refused character brings
  // its own box and the accepted ones still arrive, so "xy2" gives two boxes and "892".
  struct Case {
    int id;
    const char* typed;
    const char* shown;
    std::size_t boxes;
  } cases[] = {
      {102, "1a", "491", 1},
      {103, "xy2", "892", 2},
      {104, "-4#5", "777-45", 1},
      {104, " (0)Z", "777-45 (0)", 1},
      {101, "Ab1#ä", "Ab1#ä", 0},  // the name takes any text
  };
  for (const Case& c : cases) {
    desk.ClearObservations();
    if (c.id == 101) Clear(dialog, 101);
    desk.TypeInto(desk.Control(dialog, c.id), c.typed);
    EXPECT_EQ(Text(dialog, c.id), c.shown) << c.typed;
    ExpectInvalidBoxes(c.boxes, c.typed);
  }
  desk.Screenshot(dialog, "edit-phone-number-typed");
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(ProgramEnded());
}

TEST_F(NumberDialogTest, PastedLettersAreRefusedWithTheBox) {
  number_ = TCPhoneNumber("49", "89", "", 0, 0);
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  HWND edit = desk.Control(dialog, 104);
  // A paste is judged as a whole, unlike typing. "12ab" holds two letters but brings one box, and
  // not even its "12" gets in. That leaves the edit empty for the second case.
  struct Case {
    const char* clip;
    const char* shown;
    std::size_t boxes;
  } cases[] = {
      {"12ab", "", 1},
      {"(089) 777-12", "(089) 777-12", 0},
  };
  for (const Case& c : cases) {
    desk.ClearObservations();
    ASSERT_TRUE(telva::SetClipboardText(c.clip));
    desk.Click(edit);
    desk.PressKey(edit, kKeyV, "", true);
    EXPECT_EQ(telva::TestDesktop::Text(edit), c.shown) << c.clip;
    ExpectInvalidBoxes(c.boxes, c.clip);
  }
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(ProgramEnded());
}

TEST_F(NumberDialogTest, OkWritesTheFieldsIntoTheNumber) {
  number_ = Anna();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  Retype(dialog, 101, "Bernd Çelik");
  Retype(dialog, 102, "44");
  Retype(dialog, 103, "20");
  Retype(dialog, 104, "7946 0000");
  // Anna's flag is 1, so one press clears the box and OK has to write 0.
  desk.Press(dialog, 105);  // internal off
  desk.Screenshot(dialog, "edit-phone-number-changed");
  desk.Press(dialog, IDOK);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_EQ(result_, IDOK);
  TCPhoneNumber want("44", "20", "7946 0000", 0, 1);  // not shown, so kept
  want.Name = "Bernd Çelik";
  ExpectSameNumber(number_, want);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(NumberDialogTest, TheInternalBoxShowsAndSetsTheFlag) {
  struct Case {
    INT16 before;
    bool press;
    INT16 after;
  } cases[] = {
      {0, false, 0},
      {0, true, 1},
      {1, false, 1},
      {1, true, 0},
      {-1, false, 1},  // any set flag is shown checked and becomes 1
  };
  // A new dialog opens for each case, since OK closes it. The check box knows only on and off, so
  // OK gives back 0 or 1 whatever value went in.
  for (const Case& c : cases) {
    number_ = Anna();
    number_.Internal = c.before;
    HWND dialog = Open();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(Checked(dialog, 105), c.before != 0);
    if (c.press) desk.Press(dialog, 105);
    desk.Press(dialog, IDOK);
    ASSERT_TRUE(ProgramEnded());
    EXPECT_EQ(number_.Internal, c.after) << c.before << " " << c.press;
  }
}

TEST_F(NumberDialogTest, CancelLeavesTheNumberUnchanged) {
  number_ = Anna();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  Retype(dialog, 101, "Bernd");
  // This adds to the text, so the edit holds "777-1299" while number_ must still say "777-12".
  desk.TypeInto(desk.Control(dialog, 104), "99");
  desk.Press(dialog, 105);
  desk.Press(dialog, IDCANCEL);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_EQ(result_, IDCANCEL);
  ExpectSameNumber(number_, Anna());
}

TEST_F(NumberDialogTest, ARefusedOkThenCancelLeavesTheNumberUnchanged) {
  // A number whose text did not parse keeps it whole, letters and all.
  number_ = TCPhoneNumber("Hallo", 0);
  number_.Name = "Anna";
  const TCPhoneNumber before = number_;
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(Text(dialog, 104), "Hallo");
  Retype(dialog, 101, "Bernd");
  desk.Press(dialog, 105);
  // Cleared only now, so that the single box expected below can come from OK alone and not from
  // the typing before it.
  desk.ClearObservations();
  desk.Press(dialog, IDOK);
  // The refused OK must leave the dialog open. The call also lets the press be handled, so it has
  // to come before the box and the number are checked.
  EXPECT_FALSE(ProgramEnded());
  ExpectInvalidBoxes(1, "OK");
  // The name was changed to "Bernd", which is valid, yet it must not have arrived either: OK
  // writes no field at all while one of them is refused.
  ExpectSameNumber(number_, before);
  // The refused edit keeps its text, the others what was typed.
  EXPECT_EQ(Text(dialog, 104), "Hallo");
  EXPECT_EQ(Text(dialog, 101), "Bernd");
  desk.Press(dialog, IDCANCEL);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_EQ(result_, IDCANCEL);
  ExpectSameNumber(number_, before);
}

TEST_F(NumberDialogTest, FieldsHoldAtMost99Bytes) {
  // 150 bytes of two-byte characters: 49 of them fit, the cut never splits one.
  std::string umlauts;
  // Each "ä" takes two bytes in UTF-8, so 75 of them make 150.
  for (int i = 0; i < 75; ++i) umlauts += "ä";
  number_ = Anna();
  number_.Name = umlauts;
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  // Typing stops at 99 bytes.
  Clear(dialog, 104);
  desk.TypeInto(desk.Control(dialog, 104), std::string(105, '7'));
  EXPECT_EQ(Text(dialog, 104), std::string(99, '7'));
  desk.Press(dialog, IDOK);
  ASSERT_TRUE(ProgramEnded());
  // Nobody touched the name, so showing it and pressing OK is enough to shorten it. A 50th
  // character would need bytes 99 and 100, one too many, so the cut falls at 98.
  EXPECT_EQ(number_.Name, umlauts.substr(0, 98));
  EXPECT_EQ(number_.Number, std::string(99, '7'));
}

TEST_F(NumberDialogTest, HelpAsksForTheNumberTopic) {
  number_ = Anna();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  desk.Press(dialog, 401);
  ASSERT_EQ(desk.HelpRequests().size(), 1u);
  EXPECT_EQ(desk.HelpRequests()[0].file, "kyo.hlp");
  EXPECT_EQ(desk.HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(desk.HelpRequests()[0].data, 5445u);
  // Asking for help must neither close the dialog nor answer it. Cancel does that below.
  EXPECT_FALSE(ProgramEnded());
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(ProgramEnded());
  ExpectSameNumber(number_, Anna());
}

// --- The profile edit dialog ------------------------------------------------------------

class ProfileDialogTest : public EditDialogsTest {
 protected:
  // A full profile to compare with. The ring switch is on, so its hidden check box has a state
  // that can be told from the default, and the id is one that a hidden edit must carry.
  static TCUserProfile Office() {
    TCUserProfile p = MakeProfile(kMunich);
    p.Id = "2";
    p.Description = "Büro München";
    p.RingingWave = 1;
    p.ExternCount = 4;
    return p;
  }
  HWND Open(const char* caption = "User Profile") {
    StartProgram([this] { result_ = profile_.Edit(nullptr); });
    return OpenDialog(caption);
  }

  TCUserProfile profile_;
  int result_ = 0;
};

TEST_F(ProfileDialogTest, OpensWithTheProfileAndTheTextsOfTheCurrentLanguage) {
  struct Case {
    int language;
    const char* caption;
    // Entry i belongs to control 502 + i, so the order here must follow the ids and not the places
    // on the screen, where the country code stands above the area code.
    const char* labels[7];  // 502 to 508
    const char* buttons[3];
  } cases[] = {
      {0,
       "User Profile",
       {"Location:", "Id:", "Access Number:", "Long Distance Prefix:", "International Prefix:", "Country Code:",
        "Area Code:"},
       {"&OK", "&Cancel", "&Help"}},
      {1,
       "Benutzer Profil",
       {"Beschreibung:", "Id:", "Amtsanwahl:", "Ferngespräch:", "Internationale Vorwahl:", "Länderkennung:",
        "Vorwahl:"},
       {"&OK", "&Abbruch", "&Hilfe"}},
  };
  for (const Case& c : cases) {
    // The profile dialog takes its texts from its own library's language manager, so this one is
    // switched and not the one used for the number dialog.
    PersolyLanguage()->SetLanguage(c.language);
    profile_ = Office();
    HWND dialog = Open(c.caption);
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(Text(dialog, 101), "Büro München");
    EXPECT_EQ(Text(dialog, 102), "0");
    EXPECT_EQ(Text(dialog, 103), "0");
    EXPECT_EQ(Text(dialog, 104), "00");
    EXPECT_EQ(Text(dialog, 105), "89");
    EXPECT_EQ(Text(dialog, 106), "49");
    // The template only takes WS_VISIBLE away from this control. It still exists and holds its
    // text, so it can be read here and written back by OK.
    EXPECT_EQ(Text(dialog, 107), "2");
    EXPECT_TRUE(Checked(dialog, 109));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Text(dialog, 502 + i), c.labels[i]) << 502 + i;
    EXPECT_EQ(Text(dialog, IDOK), c.buttons[0]);
    EXPECT_EQ(Text(dialog, IDCANCEL), c.buttons[1]);
    EXPECT_EQ(Text(dialog, 998), c.buttons[2]);
    // The id and the ring switch are kept, not shown.
    for (int id : {107, 109, 503}) EXPECT_FALSE(IsWindowVisible(desk.Control(dialog, id))) << id;
    desk.Screenshot(dialog, c.language == 0 ? "edit-profile" : "edit-profile-german");
    desk.Press(dialog, IDCANCEL);
    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(result_, IDCANCEL);
  }
  PersolyLanguage()->SetLanguage(0);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ProfileDialogTest, LettersTypedIntoTheCodeEditsAreRefusedWithTheBox) {
  profile_ = Office();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  // The code edits admit digits only, so "-", "+", blanks and brackets are refused here although
  // the number dialog takes them. "(1)" brings two boxes and adds just the 1, giving "491".
  struct Case {
    int id;
    const char* typed;
    const char* shown;
    std::size_t boxes;
  } cases[] = {
      {102, "a", "0", 1},
      {103, "1-", "01", 1},
      {104, "+", "00", 1},
      {105, "9 x", "899", 2},
      {106, "(1)", "491", 2},
      {101, " & Co.", "Büro München & Co.", 0},  // the location takes any text
  };
  for (const Case& c : cases) {
    desk.ClearObservations();
    desk.TypeInto(desk.Control(dialog, c.id), c.typed);
    EXPECT_EQ(Text(dialog, c.id), c.shown) << c.id;
    ExpectInvalidBoxes(c.boxes, c.typed);
  }
  desk.Screenshot(dialog, "edit-profile-typed");
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(ProgramEnded());
  ExpectSameProfile(profile_, Office());
}

TEST_F(ProfileDialogTest, OkWritesTheFieldsIntoTheProfileButNotTheIni) {
  profile_ = Office();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  Retype(dialog, 101, "Zuhause");
  // An empty access number is a valid entry: the digit filter accepts an empty text, and the
  // profile must then hold an empty prefix.
  Retype(dialog, 102, "");
  Retype(dialog, 104, "011");
  Retype(dialog, 105, "212");
  Retype(dialog, 106, "1");
  desk.Press(dialog, IDOK);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_EQ(result_, IDOK);
  // Built from Office again, so every field not set below, such as the long distance prefix in
  // edit 103, is expected to keep its old value.
  TCUserProfile want = Office();
  want.Description = "Zuhause";
  want.Prefix = "";
  want.International = "011";
  want.Area = "212";
  want.Country = "1";
  ExpectSameProfile(profile_, want);
  // Edit changes only the object in memory. Nothing in this test stores a profile, so the file
  // must not exist at all.
  EXPECT_FALSE(telva::TestDesktop::FileExists(desk.WindowsDir() + "/telva.ini"));
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ProfileDialogTest, OkStoresTheRingSwitchAsZeroOrOne) {
  struct Case {
    INT16 before;
    INT16 after;
  } cases[] = {{0, 0}, {1, 1}, {5, 1}, {-1, 1}};
  // The box is never pressed here. Opening and OK alone turn 5 and -1 into 1, because the check
  // box passes on only whether the value was zero.
  for (const Case& c : cases) {
    profile_ = Office();
    profile_.RingingWave = c.before;
    HWND dialog = Open();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(Checked(dialog, 109), c.before != 0);
    desk.Press(dialog, IDOK);
    ASSERT_TRUE(ProgramEnded());
    EXPECT_EQ(profile_.RingingWave, c.after) << c.before;
  }
}

TEST_F(ProfileDialogTest, AHiddenIdWithLettersDoesNotHoldUpOk) {
  profile_ = Office();
  // "A7" would not pass a digit filter. The user can neither see nor correct this edit, so a
  // refusal would leave a dialog that OK could never close.
  profile_.Id = "A7";
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  desk.Press(dialog, IDOK);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_EQ(result_, IDOK);
  EXPECT_EQ(profile_.Id, "A7");
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ProfileDialogTest, CancelLeavesTheProfileUnchanged) {
  profile_ = Office();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  Retype(dialog, 101, "Zuhause");
  Retype(dialog, 105, "30");
  desk.Press(dialog, IDCANCEL);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_EQ(result_, IDCANCEL);
  ExpectSameProfile(profile_, Office());
}

TEST_F(ProfileDialogTest, ARefusedOkThenCancelLeavesTheProfileUnchanged) {
  // A country code with letters, as a hand-edited ini may give it.
  profile_ = Office();
  // The text is put in by the program and not typed, so the letter gets into the edit without a
  // box. It is refused only when OK checks the fields.
  profile_.Country = "4x9";
  const TCUserProfile before = profile_;
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  Retype(dialog, 101, "Zuhause");
  desk.ClearObservations();
  desk.Press(dialog, IDOK);
  EXPECT_FALSE(ProgramEnded());
  ExpectInvalidBoxes(1, "OK");
  // The new location is valid but must not have been written, since the country code held OK up.
  ExpectSameProfile(profile_, before);
  EXPECT_EQ(Text(dialog, 106), "4x9");
  EXPECT_EQ(Text(dialog, 101), "Zuhause");
  desk.Press(dialog, IDCANCEL);
  ASSERT_TRUE(ProgramEnded());
  ExpectSameProfile(profile_, before);
}

TEST_F(ProfileDialogTest, HelpAsksForTheSetupTopic) {
  profile_ = Office();
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  // The help button has the id 998 in this dialog and 401 in the number dialog, and the two ask
  // for different help files.
  desk.Press(dialog, 998);
  ASSERT_EQ(desk.HelpRequests().size(), 1u);
  EXPECT_EQ(desk.HelpRequests()[0].file, "tlsetup.hlp");
  EXPECT_EQ(desk.HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(desk.HelpRequests()[0].data, 5443u);
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(ProgramEnded());
}

}  // namespace
