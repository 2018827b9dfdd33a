// Tests of the language manager: entry splitting, missing strings, ini set-up, TEXT resources, translation and the shared language.
#include "lang/languagemanager.h"
#include "platform/kernel/module.h"
#include "platform/owl/window.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using telva::TestDesktop;

namespace {

// An entry longer than a lookup takes (498 characters): the German part lies beyond the cut.
const std::string kLongEntry = std::string(520, 'x') + " ___ lang";
// 497 characters, then a two-byte character that the cut at 498 would split.
const std::string kLongUmlautEntry = std::string(497, 'x') + "\xC3\xBC" + "berlang ___ zwei";

// A library with strings, standing in for any module of the suite.
const TStringResource kStrings[] = {
    {1, "Phonebook ___ Telefonbuch"},
    {2, "Only one text"},
    {3, "One ___ Two ___ Three"},
    {4, "Ends with separator ___ "},
    {5, "A ___B"},
    {6, "A  ___  B"},
    {7, ""},
    {8, kLongEntry.c_str()},
    {9, kLongUmlautEntry.c_str()},
    {100, "Number ___ Nummer"},
};

// "CUT" is a view of its first 12 bytes only: no backslash ends "Second".
const TResource kResources[] = {
    TextResource("HELPTEXT", "English text\\Deutscher Text\\"),
    TextResource(MAKEINTRESOURCE(7), "one section only\\"),
    TextResource("CUT", std::string_view("First\\Second\\Third\\", 12)),
    TextResource("LINES", "Line one\r\nLine two\\Zeile eins\r\nZeile zwei\\"),
};

// Both tables must stand above this line. kStrings holds c_str() pointers into the two long
// entries, and these are valid because the globals of one source file are initialised from top to
// bottom. The name "LangTest" comes back in the box texts that the tests compare.
TModuleDeclaration g_langTest("LangTest", kStrings, kResources);

// Each test gets its own desktop, whose Boxes() collects the message boxes shown. The current
// language is static and shared by all managers, but it begins at 0 with a new desktop, so a test
// does not inherit the language an earlier one set.
class LanguageTest : public ::testing::Test {
 protected:
  // Answers the raw text of the key, so a test can tell a rewritten "02" from an untouched "2".
  // The default "(missing)" marks a key that is not in the file.
  std::string IniValue(const char* key) {
    char buf[32];
    GetPrivateProfileString("Language", key, "(missing)", buf, sizeof buf, "telva.ini");
    return buf;
  }
  // The section header is put in front, so a body is just key lines, each ended by a newline. An
  // empty body leaves a section without keys.
  void WriteIni(const std::string& body) {
    TestDesktop::WriteFile(desk.WindowsDir() + "/telva.ini", "[Language]\n" + body);
  }

  TestDesktop desk;
  TModule module{"LangTest", g_langTest.Instance()};
};

// languages is the count given to the constructor, language the index of the wanted part, counted
// from 0.
struct SplitCase {
  unsigned id;
  int languages;
  int language;
  const char* expected;
};

// The separator is a blank, three underscores and a blank, and it takes just one blank from each
// side: "A  ___  B" splits into "A " and " B". With two languages "One ___ Two ___ Three" gives
// "Two" for language 1, because the part ends at the next separator.
TEST_F(LanguageTest, EntriesSplitIntoTheCurrentLanguagesPart) {
  const SplitCase cases[] = {
      {1, 2, 0, "Phonebook"},
      {1, 2, 1, "Telefonbuch"},
      {2, 2, 0, "Only one text"},         // no separator: the whole text
      {2, 2, 1, "Only one text"},
      {3, 2, 1, "Two"},                   // the third part is never shown
      {3, 3, 2, "Three"},
      {1, 3, 1, "Phonebook"},             // fewer parts than languages: the first part
      {1, 3, 2, "Phonebook"},
      {4, 2, 1, ""},                      // ends with the separator
      {5, 2, 1, "A ___B"},                // no blank behind the underscores
      {6, 2, 0, "A "},
      {6, 2, 1, " B"},
      {1, 2, 2, "Phonebook"},             // a language beyond this manager's: the first part
      {3, 12, 1, "One"},                  // only 11 languages can be split
  };
  for (const SplitCase& c : cases) {
    TC_LanguageManager language(&module, c.languages, c.language);
    EXPECT_EQ(language[c.id], c.expected) << "id " << c.id << ", " << c.languages << " languages, language " << c.language;
  }
  // Falling back to the first part or to the whole text is no error, so no row may show a box.
  EXPECT_TRUE(desk.Boxes().empty());
}

// An empty entry counts as missing. The answer "<None>" differs from the "None" of a manager
// without a module, so the two failures can be told apart on screen.
TEST_F(LanguageTest, AMissingOrEmptyStringShowsOneBoxNamingIdAndModule) {
  TC_LanguageManager language(&module, 2, 1);
  EXPECT_EQ(language[99], "<None>");
  EXPECT_EQ(language[7], "<None>");
  // ASSERT rather than EXPECT: with fewer boxes the indexing below would run past the end.
  ASSERT_EQ(desk.Boxes().size(), 2u);
  EXPECT_EQ(desk.Boxes()[0].text, "StringId 99 not found.\nCheck source for Module LangTest");
  EXPECT_EQ(desk.Boxes()[0].caption, "LanguageManager");
  EXPECT_EQ(desk.Boxes()[0].style, static_cast<UINT>(MB_OK));
  EXPECT_EQ(desk.Boxes()[1].text, "StringId 7 not found.\nCheck source for Module LangTest");
}

// The single box comes from the lookup; constructing a manager with a null module shows none.
TEST_F(LanguageTest, ALookupWithoutAModuleShowsABoxAndAnswersNone) {
  TC_LanguageManager language(nullptr, 2, 0);
  EXPECT_EQ(language[1], "None");
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "You must specify a Module");
  EXPECT_EQ(desk.Boxes()[0].caption, "LanguageManager");
}

// ChangeModule supplies the strings but does not initialise the manager. The lookup answers the
// message as its text, while CopyText in the same state shows it in a box and answers 0.
TEST_F(LanguageTest, ALookupBeforeInitialisationAnswersSorryWithoutABox) {
  TC_LanguageManager language;
  language.ChangeModule(&module);
  EXPECT_EQ(language[1], "Sorry, LanguageManager is not initialized");
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(LanguageTest, ALookupTakesAtMost498CharactersCutAtACharacterBoundary) {
  TC_LanguageManager language(&module, 2, 1);
  // All 498 characters kept are x, so no separator is found and language 1 gets the same text as
  // language 0.
  EXPECT_EQ(language[8], std::string(498, 'x'));  // the separator was cut off: the whole text
  // The two-byte character fills bytes 497 and 498, counted from 0. A cut after 498 bytes would
  // keep only its first byte, so the cut moves back to 497.
  EXPECT_EQ(language[9], std::string(497, 'x'));
  EXPECT_TRUE(desk.Boxes().empty());
}

// The ini asks for language 1, yet the first manager stays at 0, which shows the file was not
// read. Constructing the second manager with language 1 then changes what the first one answers,
// because they share the value.
TEST_F(LanguageTest, TheThreeArgumentConstructorSetsTheLanguageButReadsNoIni) {
  WriteIni("NumberOfLanguages=2\nCurrentLanguage=1\n");
  TC_LanguageManager language(&module, 2, -1);  // a negative language leaves the shared one
  EXPECT_EQ(language.GetLanguage(), 0);
  TC_LanguageManager german(&module, 2, 1);
  EXPECT_EQ(language.GetLanguage(), 1);
  EXPECT_TRUE(desk.Boxes().empty());
}

// The box is a warning only: the count stays 1, so 0 is the one valid index and SetLanguage(1)
// changes nothing.
TEST_F(LanguageTest, TheThreeArgumentConstructorWarnsOfTooFewLanguagesAndKeepsTheNumber) {
  TC_LanguageManager language(&module, 1, 0);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "You must specify at least 2 languages");
  EXPECT_EQ(desk.Boxes()[0].caption, "Error");
  language.SetLanguage(1);  // one language: there is no language 1
  EXPECT_EQ(language.GetLanguage(), 0);
  EXPECT_EQ(language[1], "Phonebook");
}

// The expected ini values are text, not numbers, so that a rewritten value shows by its two
// digits.
struct IniCase {
  const char* body;
  int boxes;
  const char* numberAfter;    // in the file after Init ("(missing)" when Init wrote nothing)
  const char* currentAfter;
  int language;
};

// A bad value in either key makes Init write both. "2" with language 5 becomes "02" and "00",
// while the valid "3" and "2" stay as they are. A count that is too small or unreadable shows a
// box and becomes 2; a language out of range becomes 0 silently. With neither key present the
// defaults apply and nothing is written.
TEST_F(LanguageTest, InitReadsTheLanguageSectionAndRepairsIt) {
  const IniCase cases[] = {
      {"", 0, "(missing)", "(missing)", 0},
      {"NumberOfLanguages=02\nCurrentLanguage=01\n", 0, "02", "01", 1},
      {"NumberOfLanguages=1\nCurrentLanguage=1\n", 1, "02", "01", 1},
      {"NumberOfLanguages=2\nCurrentLanguage=5\n", 0, "02", "00", 0},
      {"NumberOfLanguages=0\n", 1, "02", "00", 0},
      {"NumberOfLanguages=two\nCurrentLanguage=1\n", 1, "02", "01", 1},
      {"CurrentLanguage=-1\n", 0, "02", "00", 0},   // a negative language would index before the parts
      {"NumberOfLanguages=3\nCurrentLanguage=2\n", 0, "3", "2", 2},
  };
  for (const IniCase& c : cases) {
    // The boxes of the row before would otherwise be counted again.
    desk.ClearBoxes();
    WriteIni(c.body);
    TC_LanguageManager language(&module, "telva.ini");
    SCOPED_TRACE(c.body);
    EXPECT_EQ(static_cast<int>(desk.Boxes().size()), c.boxes);
    EXPECT_EQ(IniValue("NumberOfLanguages"), c.numberAfter);
    EXPECT_EQ(IniValue("CurrentLanguage"), c.currentAfter);
    EXPECT_EQ(language.GetLanguage(), c.language);
  }
}

// There is no ini at the start, so the "02" is the default count of a manager that found no keys.
TEST_F(LanguageTest, UpdateIniWritesBothValuesAsTwoDigits) {
  TC_LanguageManager language(&module, "telva.ini");
  language.SetLanguage(1);
  language.UpdateIni("telva.ini");
  EXPECT_EQ(IniValue("NumberOfLanguages"), "02");
  EXPECT_EQ(IniValue("CurrentLanguage"), "01");
}

TEST_F(LanguageTest, SetLanguageTakesOnlyALanguageOfThisManagerAndWritesNoIni) {
  TC_LanguageManager language(&module, "telva.ini");
  // The rows build on each other: 2 and -1 are refused and leave the 1 set before, and 5 leaves
  // the 0.
  const struct {
    int index;
    int after;
  } cases[] = {{1, 1}, {2, 1}, {-1, 1}, {0, 0}, {5, 0}};
  for (auto c : cases) {
    language.SetLanguage(c.index);
    EXPECT_EQ(language.GetLanguage(), c.after) << "SetLanguage(" << c.index << ")";
  }
  EXPECT_EQ(IniValue("CurrentLanguage"), "(missing)");
}

// The second Init reads 0 from the file and overwrites the shared 1, so the unsaved choice is lost
// for the first manager too.
TEST_F(LanguageTest, InitOfALaterManagerTakesTheLanguageLastWritten) {
  WriteIni("NumberOfLanguages=2\nCurrentLanguage=0\n");
  TC_LanguageManager first(&module, "telva.ini");
  first.SetLanguage(1);  // not made lasting with UpdateIni
  TC_LanguageManager later(&module, "telva.ini");
  EXPECT_EQ(first.GetLanguage(), 0);
  EXPECT_EQ(later[1], "Phonebook");
}

// A null target only asks for the size, which includes the terminator: 14 characters give 15. The
// copying call answers the same number.
TEST_F(LanguageTest, CopyTextIsReadInTwoCallsSizeFirst) {
  TC_LanguageManager language(&module, 2, 1);
  int size = language.CopyText("HELPTEXT", nullptr);
  ASSERT_EQ(size, static_cast<int>(sizeof "Deutscher Text"));
  std::vector<char> text(static_cast<std::size_t>(size));  // exactly the size: the sanitizer sees any overrun
  EXPECT_EQ(language.CopyText("HELPTEXT", text.data()), size);
  EXPECT_STREQ(text.data(), "Deutscher Text");
  language.SetLanguage(0);
  char english[64];
  // The lower-case name finds "HELPTEXT": resource names match without regard to case.
  EXPECT_EQ(language.CopyText("helptext", english), static_cast<int>(sizeof "English text"));
  EXPECT_STREQ(english, "English text");
  char lines[64];
  language.SetLanguage(1);
  // Only a backslash ends a section, so line breaks inside it are copied as they stand.
  EXPECT_EQ(language.CopyText("LINES", lines), static_cast<int>(sizeof "Zeile eins\r\nZeile zwei"));
  EXPECT_STREQ(lines, "Zeile eins\r\nZeile zwei");
  EXPECT_TRUE(desk.Boxes().empty());
}

struct CopyTextFailure {
  TResId resource;
  int language;
  const char* box;
};

// The message quotes a resource name but gives a number bare. A failed call leaves the caller's
// buffer as it was, which the "untouched" text proves.
TEST_F(LanguageTest, CopyTextFailuresShowTheirBoxAndAnswerZero) {
  const CopyTextFailure cases[] = {
      {TResId(7), 1, "Entry for language not found"},    // one section only
      {TResId("CUT"), 1, "Entry for language not found"}, // the last backslash is missing: no reading past the end
      {TResId("NOPE"), 0, "Text Resource \"NOPE\" not found.\nCheck source for Module LangTest"},
      {TResId(99), 0, "Text Resource 99 not found.\nCheck source for Module LangTest"},
  };
  for (const CopyTextFailure& c : cases) {
    desk.ClearBoxes();
    TC_LanguageManager language(&module, 2, c.language);
    char text[64] = "untouched";
    EXPECT_EQ(language.CopyText(c.resource, text), 0) << c.box;
    EXPECT_STREQ(text, "untouched");
    ASSERT_EQ(desk.Boxes().size(), 1u) << c.box;
    EXPECT_EQ(desk.Boxes()[0].text, c.box);
    EXPECT_EQ(desk.Boxes()[0].caption, "LanguageManager");
  }
}

// The 12 bytes are "First", a backslash and "Second". The first section is complete, so it is
// copied, and 5 characters plus the terminator make 6.
TEST_F(LanguageTest, CopyTextOfTheFirstSectionOfACutResourceWorks) {
  TC_LanguageManager language(&module, 2, 0);
  char text[16];
  EXPECT_EQ(language.CopyText("CUT", text), 6);
  EXPECT_STREQ(text, "First");
}

// Asking only for the size fails in the same way as copying. Each manager lacks just one thing, so
// each call shows one box.
TEST_F(LanguageTest, CopyTextWithoutModuleOrInitialisationShowsABox) {
  TC_LanguageManager uninitialised;
  uninitialised.ChangeModule(&module);
  EXPECT_EQ(uninitialised.CopyText("HELPTEXT", nullptr), 0);
  TC_LanguageManager noModule(nullptr, 2, 0);
  EXPECT_EQ(noModule.CopyText("HELPTEXT", nullptr), 0);
  ASSERT_EQ(desk.Boxes().size(), 2u);
  EXPECT_EQ(desk.Boxes()[0].text, "Sorry, LanguageManager is not initialized");
  EXPECT_EQ(desk.Boxes()[0].caption, "LanguageManager");
  EXPECT_EQ(desk.Boxes()[1].text, "You must specify a Module");
}

// The answer lets a caller switch the source for a while and put the old one back.
TEST_F(LanguageTest, ChangeModuleAnswersThePreviousSource) {
  TC_LanguageManager language(nullptr, 2, 0);
  EXPECT_EQ(language.ChangeModule(&module), nullptr);
  EXPECT_EQ(language.ChangeModule(nullptr), &module);
}

// A dialog stand-in: a window whose children take their text from WM_SETTEXT.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

TEST_F(LanguageTest, TranslateSetsTheCaptionAndTheStaticTexts) {
  WNDCLASS wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "LangTestStatic";
  RegisterClass(&wc);
  std::string caption, byString, byControl, untouched;
  desk.RunInTask([&] {
    TC_LanguageManager language(&module, 2, 1);
    TWindow dialog(nullptr, "placeholder");
    // A failed ASSERT leaves only the lambda. The four strings then stay empty and the checks
    // after the task fail as well.
    ASSERT_TRUE(dialog.Create());
    CreateWindow("LangTestStatic", "text 1", WS_CHILD, 0, 0, 10, 10, dialog.GetHandle(), 101, 0, nullptr);
    CreateWindow("LangTestStatic", "text 2", WS_CHILD, 0, 0, 10, 10, dialog.GetHandle(), 100, 0, nullptr);
    CreateWindow("LangTestStatic", "text 3", WS_CHILD, 0, 0, 10, 10, dialog.GetHandle(), 102, 0, nullptr);
    language.TranslateCaption(&dialog, 3);
    language.TranslateStatic(&dialog, 101, 1);
    language.TranslateStatic(&dialog, 100, 0);  // string id 0: the control id names the string
    char buf[64];
    GetWindowText(dialog.GetHandle(), buf, sizeof buf);
    // The texts are copied to strings outside the task because the dialog is destroyed when the
    // lambda ends.
    caption = buf;
    GetWindowText(GetDlgItem(dialog.GetHandle(), 101), buf, sizeof buf);
    byString = buf;
    GetWindowText(GetDlgItem(dialog.GetHandle(), 100), buf, sizeof buf);
    byControl = buf;
    GetWindowText(GetDlgItem(dialog.GetHandle(), 102), buf, sizeof buf);
    untouched = buf;
    // A null window is ignored without a box, as the last check confirms.
    language.TranslateCaption(nullptr, 1);
    language.TranslateStatic(nullptr, 101, 1);
  });
  EXPECT_EQ(caption, "Two");
  EXPECT_EQ(byString, "Telefonbuch");
  EXPECT_EQ(byControl, "Nummer");
  EXPECT_EQ(untouched, "text 3");
  EXPECT_TRUE(desk.Boxes().empty());
}

// The reader task answers each WM_USER with a lookup through its own manager.
TC_LanguageManager* g_readerLanguage = nullptr;
std::vector<std::string> g_readerSaw;

// Uses g_readerLanguage unchecked, so the reader task must set it before it creates the window.
LRESULT CALLBACK ReaderProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) {
    g_readerSaw.push_back((*g_readerLanguage)[1]);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

// Two tasks hold their own managers. The reader looks up string 1 once before and once after the
// other task changes the language, and nobody tells its manager of the change.
TEST_F(LanguageTest, ALanguageChangeIsSeenAtOnceByEveryTask) {
  WNDCLASS wc;
  wc.lpfnWndProc = ReaderProc;
  wc.lpszClassName = "LangTestReader";
  RegisterClass(&wc);
  g_readerSaw.clear();
  HWND reader = 0;
  telva::StartTask("Reader", [&] {
    TC_LanguageManager own(&module, "telva.ini");
    g_readerLanguage = &own;
    reader = CreateWindow("LangTestReader", "reader", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    g_readerLanguage = nullptr;
    return 0;
  });
  ASSERT_TRUE(reader);
  desk.RunInTask([&] {
    TC_LanguageManager setup(&module, "telva.ini");
    PostMessage(reader, WM_USER, 0, 0);
    MSG m;
    // Looking at the queue gives up the turn. Without it both messages would wait until after
    // SetLanguage, and the reader would see "Telefonbuch" twice.
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);  // the reader takes its turn
    setup.SetLanguage(1);
    PostMessage(reader, WM_USER, 0, 0);
  });
  // Lets the reader answer the second message, which was posted just before the other task ended.
  desk.RunUntilIdle();
  EXPECT_EQ(g_readerSaw, (std::vector<std::string>{"Phonebook", "Telefonbuch"}));
}

// Not a LanguageTest, because it needs two desktops one after the other. The inner block ends the
// first session, with the language at 1, before the second begins.
TEST(LanguageLibrary, TheSharedLanguageStartsAtZeroWhenTheLibraryStarts) {
  TModule module("LangTest", g_langTest.Instance());
  {
    TestDesktop first;
    TC_LanguageManager german(&module, 2, 1);
    EXPECT_EQ(TC_LanguageManager::CurrentLanguage, 1);
  }
  TestDesktop second;  // the library starts again with the new session
  EXPECT_EQ(TC_LanguageManager::CurrentLanguage, 0);
}

}  // namespace
