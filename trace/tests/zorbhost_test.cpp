// The trace server: a child per box with its lines live, the 500-line limit, ZorbCmd's answers, dumps saved, opened and refused, the server switch.
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/owl/mdi.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "trace/zorb.h"
#include "trace/zorbhost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Tests call Start themselves, because some need profile entries, files or boxes in place before
// the server runs. Children and ChildTitled dereference client, so they may be used only after
// Start has found it.
class ZorbhostTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a value the environment already has, so a caller can point the suite
  // at other directories.
  static void SetUpTestSuite() {
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
    setenv("TELVA_SCREENSHOTS", TELVA_BIN_DIR "/../screenshots", 0);
  }

  // The sink belongs to the process-wide Library, not to a box, so lines of an earlier test would
  // otherwise still be in it.
  void SetUp() override { ZorbClearSink(); }
  void TearDown() override {
    // A test that fails before Start leaves frame 0, and IsWindow then skips the close. The
    // message is posted, so it takes effect only in the RunUntilIdle that follows.
    if (IsWindow(frame)) PostMessage(frame, WM_CLOSE, 0, 0);
    desk.RunUntilIdle();
  }

  // With server false the profile is left as it is, and TellServer reads a missing MakeUseOfServer
  // as 0, which means off. A failed ASSERT here leaves Start but not the calling test, which would
  // go on with a null client.
  void Start(bool server = true) {
    if (server) WritePrivateProfileString("General", "MakeUseOfServer", "1", "Zorbal.Ini");
    desk.Start("Zorbhost");
    desk.RunUntilIdle();
    frame = FindWindow(nullptr, "Zorbal Server");
    ASSERT_NE(frame, 0);
    // The frame has other child windows too, such as its status bar and speed bar buttons. The
    // cast gives null for a window of another type, and the walk ends at the first match.
    for (HWND h = GetWindow(frame, GW_CHILD); h && !client; h = GetWindow(h, GW_HWNDNEXT))
      client = dynamic_cast<TC_ZorbhostMDIClient*>(GetWindowPtr(h));
    ASSERT_NE(client, nullptr);
  }

  // A program of the session: fn runs in a task of its own.
  void Program(std::function<void()> fn) { desk.RunInTask(std::move(fn)); }

  // The result is a copy, so a test may destroy children while it walks it. A child of another
  // type would enter as null, and ChildTitled does not check for that.
  std::vector<TC_ZorbMDIChild*> Children() const {
    std::vector<TC_ZorbMDIChild*> out;
    for (TMDIChild* c : client->MDIChildren()) out.push_back(dynamic_cast<TC_ZorbMDIChild*>(c));
    return out;
  }
  // A live child is titled with its box's name, a dump's child with the path of its file. The
  // first match wins, so a test with two children of one title cannot tell them apart here.
  TC_ZorbMDIChild* ChildTitled(const std::string& title) const {
    for (TC_ZorbMDIChild* c : Children())
      if (c->Title == title) return c;
    return nullptr;
  }
  // The command's effects are complete on return. A command that opens a dialog returns with the
  // dialog still open, so the test can then find it by its title.
  void Choose(UINT id) {
    PostMessage(frame, WM_COMMAND, id, 0);
    desk.RunUntilIdle();
  }
  std::string Path(const std::string& name) const { return desk.SuiteDir() + "/" + name; }

  telva::TestDesktop desk;
  HWND frame = 0;
  // Not owned, and not reset when the window goes.
  TC_ZorbhostMDIClient* client = nullptr;
};

TEST_F(ZorbhostTest, LinesFromTwoProgramsReachTheirTwoChildrenInOrder) {
  Start();
  std::unique_ptr<TC_Zorbal> a, b;
  Program([&] { a = std::make_unique<TC_Zorbal>("Program A"); });
  Program([&] { b = std::make_unique<TC_Zorbal>("Program B"); });
  ASSERT_EQ(Children().size(), 2u);
  // This task made neither box, yet its lines must reach both children: the route follows the
  // box's WindowLink, not the task that writes.
  Program([&] {
    a->Write("a one");
    b->Write("b one");
    a->Printf("a %s", "two");
  });
  Program([&] { b->Write("b two"); });
  ASSERT_NE(ChildTitled("Program A"), nullptr);
  EXPECT_EQ(ChildTitled("Program A")->List()->Lines(), (Lines{"a one", "a two"}));
  EXPECT_EQ(ChildTitled("Program B")->List()->Lines(), (Lines{"b one", "b two"}));
  client->TileChildren();
  desk.RunUntilIdle();
  desk.Screenshot(frame, "zorbhost-main");
  // A box that goes closes its child.
  Program([&] { a.reset(); });
  // The destructor sends ZorbCmd 2 while WindowLink is still set, and KeepBox is 0, so the child
  // goes with the box.
  EXPECT_EQ(ChildTitled("Program A"), nullptr);
  EXPECT_NE(ChildTitled("Program B"), nullptr);
  Program([&] { b.reset(); });
}

// This limit is the list's own. The box itself keeps kKeptLines, 500, so its Lines() and the list
// differ in length once more than 500 lines are written.
TEST_F(ZorbhostTest, TheListKeeps501LinesAndThe502ndDropsTheOldest100) {
  Start();
  std::unique_ptr<TC_Zorbal> box;
  Program([&] {
    box = std::make_unique<TC_Zorbal>("Many");
    for (int i = 1; i <= 501; ++i) box->Printf("line %i", i);
  });
  TC_ZorbListBox* list = ChildTitled("Many")->List();
  EXPECT_EQ(list->GetCount(), 501);
  Program([&] { box->Write("line 502"); });
  EXPECT_EQ(list->GetCount(), 402);
  EXPECT_EQ(list->Lines().front(), "line 101");
  EXPECT_EQ(list->Lines().back(), "line 502");
  // The selection moves to the newest line, which has index 401 among 402.
  EXPECT_EQ(list->GetSelIndex(), 401);
  Program([&] { box.reset(); });
}

TEST_F(ZorbhostTest, ZorbCmdAnswersAsItsTableSays) {
  Start();
  // The same string yields the same message number in the whole session, so this is the message
  // TellServer sends.
  UINT cmd = RegisterWindowMessage("ZorbCmd");
  // wParam 1 announces a new box, here with a null address. The next call uses 3, which is neither
  // of the two codes the library sends. Both are answered with 0.
  EXPECT_EQ(SendMessage(client->HWindow, cmd, 1, 0), 0);
  EXPECT_EQ(SendMessage(client->HWindow, cmd, 3, 0), 0);
  TC_Zorbal stranger("Stranger");  // made outside the server's knowledge
  desk.RunUntilIdle();
  // The switch is on, so the constructor above has announced the box. Destroying the children
  // leaves a living box that no window shows, which is the state the next message needs.
  for (TC_ZorbMDIChild* c : Children()) c->Destroy();
  desk.RunUntilIdle();
  EXPECT_EQ(SendMessage(client->HWindow, cmd, 2, reinterpret_cast<LPARAM>(&stranger)), 0);
  std::unique_ptr<TC_Zorbal> kept;
  Program([&] {
    kept = std::make_unique<TC_Zorbal>("Kept");
    kept->Write("stays");
    // The destructor sends its message before the members are destroyed, so the server can still
    // read this flag while the box goes.
    kept->KeepBox = 1;
  });
  Program([&] { kept.reset(); });
  ASSERT_NE(ChildTitled("Kept"), nullptr);
  EXPECT_EQ(ChildTitled("Kept")->List()->Lines(), (Lines{"stays"}));
  // The window outlives its box, so its list must have dropped the box's address.
  EXPECT_EQ(ChildTitled("Kept")->List()->Box(), nullptr);
}

TEST_F(ZorbhostTest, CheckPicksUpBoxesMadeBeforeTheServerAndOpensNoSecondChild) {
  WritePrivateProfileString("General", "MakeUseOfServer", "1", "Zorbal.Ini");
  std::unique_ptr<TC_Zorbal> early;
  // Made before Start, the box cannot be announced to this test's server. It only joins the
  // registry, where the check command can find it later.
  Program([&] { early = std::make_unique<TC_Zorbal>("Early"); });
  Start();
  EXPECT_EQ(ChildTitled("Early"), nullptr);
  Choose(CM_ZORBCHECK);
  ASSERT_NE(ChildTitled("Early"), nullptr);
  std::size_t n = Children().size();
  Choose(CM_ZORBCHECK);
  // The box already has a child after the first check, so the second one must pass over it.
  EXPECT_EQ(Children().size(), n);
  Program([&] { early.reset(); });
}

TEST_F(ZorbhostTest, TheServerSwitchIsToggledAndChecked) {
  Start(false);
  HMENU menu = GetMenu(frame);
  EXPECT_EQ(GetMenuState(menu, CM_MAKEUSEOFSERVER, MF_BYCOMMAND) & MF_CHECKED, 0u);
  Choose(CM_MAKEUSEOFSERVER);
  // The default 9 is neither state of the switch, so a missing key cannot pass for 1 here or for 0
  // below.
  EXPECT_EQ(GetPrivateProfileInt("General", "MakeUseOfServer", 9, "Zorbal.Ini"), 1u);
  EXPECT_NE(GetMenuState(menu, CM_MAKEUSEOFSERVER, MF_BYCOMMAND) & MF_CHECKED, 0u);
  Choose(CM_MAKEUSEOFSERVER);
  EXPECT_EQ(GetPrivateProfileInt("General", "MakeUseOfServer", 9, "Zorbal.Ini"), 0u);
  // Switched off, a new box reaches no window.
  std::unique_ptr<TC_Zorbal> box;
  // TellServer reads the profile anew for each box, so the switch works at once, without a restart
  // of the server.
  Program([&] { box = std::make_unique<TC_Zorbal>("Unseen"); });
  EXPECT_EQ(ChildTitled("Unseen"), nullptr);
  Program([&] { box.reset(); });
}

TEST_F(ZorbhostTest, ADumpSavedAndOpenedShowsTheSameLines) {
  Start();
  std::unique_ptr<TC_Zorbal> box;
  Program([&] {
    box = std::make_unique<TC_Zorbal>("Saved");
    box->Write("first");
    box->Write("zweite Zeile: äöü");
    box->Write("");
    box->Write("last");
  });
  // Save As writes the active child's list, so the right child must be in front first.
  client->ActivateChild(ChildTitled("Saved"));
  // The answer has to be queued before the command, since the dialog is opened and answered while
  // Choose runs.
  desk.AnswerFileDialogs({Path("saved.box")});
  Choose(CM_FILESAVEAS);
  // A line feed ends every line, the last one included, and an empty line is a lone line feed.
  // ParseDump relies on this to tell a complete dump from a cut one.
  EXPECT_EQ(telva::TestDesktop::ReadFile(Path("saved.box")), "first\nzweite Zeile: äöü\n\nlast\n");
  desk.AnswerFileDialogs({Path("saved.box")});
  Choose(CM_FILEOPEN);
  TC_ZorbMDIChild* dump = ChildTitled(Path("saved.box"));
  ASSERT_NE(dump, nullptr);
  EXPECT_EQ(dump->List()->Lines(), (Lines{"first", "zweite Zeile: äöü", "", "last"}));
  // A dump has no living box behind it, even while the box it was saved from still exists.
  EXPECT_EQ(dump->List()->Box(), nullptr);
  EXPECT_TRUE(desk.Boxes().empty());
  Program([&] { box.reset(); });
}

TEST_F(ZorbhostTest, ADumpOf1000LinesEndsWithItsLast500) {
  std::string text;
  for (int i = 1; i <= 1000; ++i) text += "line " + std::to_string(i) + "\n";
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before the dump is opened.
  std::ofstream(Path("long.box"), std::ios::binary) << text;
  Start();
  TC_ZorbMDIChild* dump = client->OpenDump(Path("long.box").c_str());
  Lines lines = dump->List()->Lines();
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.front(), "line 501");
  EXPECT_EQ(lines.back(), "line 1000");
}

TEST_F(ZorbhostTest, CutOrGarbageDumpsAreRefusedWithAMessageAndKeepTheLinesBefore) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines kept;
  };
  // Strings with a zero byte need their length given, or they would end at that byte. The third
  // case has damage in its first line, so nothing is kept.
  const Case cases[] = {
      {"cut in its last line", "one\ntwo\nthr", {"one", "two"}},
      {"a zero byte", std::string("one\nt\0o\n", 8), {"one"}},
      {"not text", std::string("\xFF\xFE\x01\x02\n", 5), {}},
      {"a cut character", std::string("ok\n\xC3\n", 5), {"ok"}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(Path("bad.box"), std::ios::binary) << c.bytes;
    // Messages of the case before must go first, so that the count of 1 below belongs to this
    // case.
    desk.ClearBoxes();
    TC_ZorbMDIChild* dump = client->OpenDump(Path("bad.box").c_str());
    // OpenDump returns a child even for a refused file, and that child holds the whole lines read
    // before the damage.
    EXPECT_EQ(dump->List()->Lines(), c.kept);
    ASSERT_EQ(desk.Boxes().size(), 1u);
    EXPECT_EQ(desk.Boxes()[0].text, "Unable to read file " + Path("bad.box") + " from disk.");
    EXPECT_EQ(desk.Boxes()[0].caption, "Zorbal Server");
    dump->Destroy();
    desk.RunUntilIdle();
  }
}

TEST_F(ZorbhostTest, ADumpLargerThanAnyBoxIsRefused) {
  {
    // The inner block closes the stream, so its last buffered bytes are written before OpenDump
    // reads the file.
    std::ofstream out(Path("huge.box"), std::ios::binary);
    std::string line(1023, 'y');
    line += '\n';
    // Each line is 1024 bytes with its line feed. The <= gives one pass more than the whole lines
    // that fit, so the file exceeds kDumpMaxBytes whether or not that is a multiple of 1024.
    for (std::size_t i = 0; i <= kDumpMaxBytes / line.size(); ++i) out << line;
  }
  Start();
  TC_ZorbMDIChild* dump = client->OpenDump(Path("huge.box").c_str());
  EXPECT_LE(dump->List()->GetCount(), 500);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Unable to read file " + Path("huge.box") + " from disk.");
}

TEST_F(ZorbhostTest, ALongDumpLineIsSplitAtCharacterBoundaries) {
  std::string longLine(300, 'x');
  longLine += "ü";
  std::ofstream(Path("wide.box"), std::ios::binary) << longLine << "\n";
  Start();
  // The 300 x are cut after 254, which leaves 46 for the second line. The two-byte ü follows them
  // there in one piece.
  Lines lines = client->OpenDump(Path("wide.box").c_str())->List()->Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(254, 'x'));
  EXPECT_EQ(lines[1], std::string(46, 'x') + "ü");
}

TEST_F(ZorbhostTest, OptionsEditTheBoxAndClearNowEmptiesTheListWithABeep) {
  Start();
  std::unique_ptr<TC_Zorbal> box;
  Program([&] {
    box = std::make_unique<TC_Zorbal>("Opt");
    box->Write("a");
  });
  client->ActivateChild(ChildTitled("Opt"));
  PostMessage(frame, WM_COMMAND, CM_ZORBOPTIONS, 0);
  desk.RunUntilIdle();
  HWND dialog = FindWindow(nullptr, "Options");
  ASSERT_NE(dialog, 0);
  // A new box has Output set to 1, and the dialog starts from the box's own values.
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_OUTPUT), 1u);
  desk.Click(desk.Control(dialog, IDC_KEEPBOX));
  // Counted just before the press, so beeps from earlier steps do not matter.
  int beeps = desk.Beeps();
  desk.Press(dialog, IDC_CLEARNOW);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(desk.Beeps(), beeps + 1);
  // Clear Now also closes the dialog and stores its edits, so the KeepBox click above takes effect
  // without OK.
  EXPECT_EQ(box->KeepBox, 1);
  EXPECT_EQ(ChildTitled("Opt")->List()->GetCount(), 0);
  Program([&] { box.reset(); });
}

TEST_F(ZorbhostTest, CascadeAndCloseAllActOnEveryChild) {
  Start();
  std::unique_ptr<TC_Zorbal> a, b;
  Program([&] {
    a = std::make_unique<TC_Zorbal>("One");
    b = std::make_unique<TC_Zorbal>("Two");
  });
  Choose(CM_CASCADECHILDREN);
  RECT ra, rb;
  GetWindowRect(ChildTitled("One")->HWindow, &ra);
  GetWindowRect(ChildTitled("Two")->HWindow, &rb);
  // A cascade puts the later child further right and further down.
  EXPECT_GT(rb.left, ra.left);
  EXPECT_GT(rb.top, ra.top);
  Choose(CM_CLOSECHILDREN);
  EXPECT_TRUE(Children().empty());
  // The boxes lost their windows: their lines go nowhere, nothing breaks.
  Program([&] {
    // The list cleared WindowLink when its window went, so Put adds the line to the box and the
    // sink but calls no list. The destructors then still send ZorbCmd 2, for boxes that have no
    // child.
    a->Write("after");
    a.reset();
    b.reset();
  });
}

TEST_F(ZorbhostTest, TheSpeedBarRunsItsCommandsAndTheStatusBarShowsTheMenuHints) {
  Start();
  auto* decorated = dynamic_cast<TC_ZorbhostFrame*>(GetWindowPtr(frame));
  ASSERT_NE(decorated, nullptr);
  EXPECT_EQ(telva::TestDesktop::Text(decorated->StatusBar()), "Ready");
  // A speed bar button has its command's number as its control id.
  HWND check = GetDlgItem(frame, CM_ZORBCHECK);
  ASSERT_NE(check, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, 24322)));  // Cut: greyed like its item
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, CM_FILEPRINT)));  // no child yet
  std::unique_ptr<TC_Zorbal> early;
  // Turned off after the start, so the new box is not announced and the click on the check button
  // is what opens its child.
  WritePrivateProfileString("General", "MakeUseOfServer", "0", "Zorbal.Ini");
  Program([&] { early = std::make_unique<TC_Zorbal>("Bar"); });
  EXPECT_EQ(ChildTitled("Bar"), nullptr);
  desk.Click(check);
  desk.RunUntilIdle();
  EXPECT_NE(ChildTitled("Bar"), nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, CM_FILEPRINT)));  // a child is active now
  // The item's id is in wParam, and the low word of lParam holds the menu flags. Flags of 0xFFFF
  // with no menu, as sent below, mean the menu has closed.
  SendMessage(frame, WM_MENUSELECT, CM_ZORBOPTIONS, MAKELPARAM(0, 0));
  EXPECT_EQ(telva::TestDesktop::Text(decorated->StatusBar()), "Open the Zorb-Option Dialog");
  SendMessage(frame, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  EXPECT_EQ(telva::TestDesktop::Text(decorated->StatusBar()), "Ready");
  desk.Screenshot(frame, "zorbhost-bars");
  // Switched off, a box that goes still takes its window with it.
  Program([&] { early.reset(); });
  // The check set WindowLink, so the destructor sends to the server directly and does not consult
  // the switch.
  EXPECT_EQ(ChildTitled("Bar"), nullptr);
}

TEST_F(ZorbhostTest, ADoubleClickShowsALinesMoreInfoAndAnEmptyOneShowsAnEmptyBox) {
  Start();
  std::unique_ptr<TC_Zorbal> box;
  Program([&] {
    box = std::make_unique<TC_Zorbal>("More");
    // Put hands the second text to the more-info object that the list keeps for the line, and sets
    // its title to the box's name.
    box->Write("with more", "the extra text");
    box->Write("plain");
  });
  TC_ZorbMDIChild* child = ChildTitled("More");
  ASSERT_NE(child, nullptr);
  client->ActivateChild(child);
  desk.RunUntilIdle();
  HWND list = child->List()->HWindow;
  desk.DoubleClick(list, 20, 5);  // the first line
  desk.RunUntilIdle();
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "the extra text");
  EXPECT_EQ(desk.Boxes()[0].caption, "More (More))");
  desk.ClearBoxes();
  // The message sent next is a lone double-click without the first press that would select a line,
  // so the selection is set by hand.
  child->List()->SetSelIndex(1);
  SendMessage(list, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 5 + 18));
  desk.RunUntilIdle();
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "");
  // Put sets a more-info title only along with a second text, so the part in parentheses is empty
  // for this line.
  EXPECT_EQ(desk.Boxes()[0].caption, "More ())");
  Program([&] { box.reset(); });
}

// ParseDump works on bytes alone, so this test needs neither desktop nor server.
TEST(ZorbDumpTest, ParseDumpTakesWholeLinesAndStopsAtDamage) {
  struct Case {
    const char* what;
    std::string bytes;
    TDumpRead answer;
    Lines lines;
  };
  // A line counts once its line feed is read, so "a\nb" yields "a" and Damaged. The replacement
  // character is valid text when the file really holds it, so finding one is no proof of damage.
  const Case cases[] = {
      {"empty", "", TDumpRead::Ok, {}},
      {"one line", "a\n", TDumpRead::Ok, {"a"}},
      {"CR LF ends", "a\r\nb\r\n", TDumpRead::Ok, {"a", "b"}},
      {"an empty line", "\n", TDumpRead::Ok, {""}},
      {"cut", "a\nb", TDumpRead::Damaged, {"a"}},
      {"a zero byte", std::string("a\n\0\n", 4), TDumpRead::Damaged, {"a"}},
      {"a stray continuation byte", "a\n\x80\n", TDumpRead::Damaged, {"a"}},
      {"an overlong lead byte", "\xF8\x80\x80\x80\x80\n", TDumpRead::Damaged, {}},
      // Found by the dump fuzzer: a three-byte form of a character that fits in two.
      {"an overlong three-byte form", "first\nfirs\xE0\x93\x96ne\n", TDumpRead::Damaged, {"first"}},
      {"a surrogate", "a\n\xED\xA0\x80\n", TDumpRead::Damaged, {"a"}},
      {"the replacement character itself", "\xEF\xBF\xBD\n", TDumpRead::Ok, {"\xEF\xBF\xBD"}},
  };
  for (const Case& c : cases) {
    Lines lines;
    EXPECT_EQ(ParseDump(c.bytes, &lines), c.answer) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// Returns the text pdftotext finds, or an empty string when the pipe cannot be opened or the tool
// prints nothing. The path stands in single quotes for the shell, so it must not contain one.
std::string PdfText(const std::string& path) {
  std::FILE* p = popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

TEST_F(ZorbhostTest, APrintedDumpIsAPdfWhoseTextHoldsTheLines) {
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "trace line " + std::to_string(i) + "\n";
  std::ofstream(Path("print.box"), std::ios::binary) << text;
  // The entry reads device, driver, output, and here the output is a file the test can read back.
  WriteProfileString("windows", "device", ("Telvarion PDF,pdf," + Path("printed.pdf")).c_str());
  Start();
  HMENU menu = GetMenu(frame);
  EXPECT_NE(GetMenuState(menu, CM_FILEPRINT, MF_BYCOMMAND) & MF_GRAYED, 0u);  // no child yet
  TC_ZorbMDIChild* dump = client->OpenDump(Path("print.box").c_str());
  EXPECT_EQ(GetMenuState(menu, CM_FILEPRINT, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, CM_FILEPRINT)));  // its speed bar button too
  HDC dc = CreateCompatibleDC(0);
  int perPage = dump->List()->LinesPerPage(dc, 1123);
  // Integer division plus one rounds up as long as 150 is not a multiple of perPage. With 40 lines
  // a page, 150 / 40 is 3, and a fourth page takes the last 30.
  EXPECT_EQ(dump->List()->PageCount(dc, 1123), 150 / perPage + 1);
  DeleteDC(dc);
  Choose(CM_FILEPRINT);
  EXPECT_TRUE(desk.Boxes().empty());
  std::string pdf = telva::TestDesktop::ReadFile(Path("printed.pdf"));
  ASSERT_GE(pdf.size(), 4u);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  // The skip comes this late so that the checks of the menu, page count and PDF header also run
  // where the tool is absent.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::string read = PdfText(Path("printed.pdf"));
  EXPECT_NE(read.find("trace line 1\n"), std::string::npos);
  EXPECT_NE(read.find("trace line 77"), std::string::npos);
  EXPECT_NE(read.find("trace line 150"), std::string::npos);
}

TEST_F(ZorbhostTest, APrinterThatCannotWriteSaysSo) {
  // The output lies in a directory that does not exist. Opening the dump still works, and the
  // failure shows when printing starts.
  WriteProfileString("windows", "device", ("Telvarion PDF,pdf," + Path("no/dir/x.pdf")).c_str());
  std::ofstream(Path("one.box"), std::ios::binary) << "one\n";
  Start();
  client->OpenDump(Path("one.box").c_str());
  Choose(CM_FILEPRINT);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Unable to print.");
}

TEST_F(ZorbhostTest, ThePreviewShowsThePagesOneByOne) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "preview line " + std::to_string(i) + "\n";
  std::ofstream(Path("preview.box"), std::ios::binary) << text;
  Start();
  client->OpenDump(Path("preview.box").c_str());
  Choose(CM_FILEPRINTPREVIEW);
  HWND preview = FindWindow(nullptr, "Print Preview - Page 1");
  ASSERT_NE(preview, 0);
  desk.Screenshot(preview, "zorbhost-preview");
  auto* p = dynamic_cast<TC_ZorbPreview*>(GetWindowPtr(preview));
  ASSERT_NE(p, nullptr);
  // The step to page 2 below needs a second page, which the 200 lines are there to fill.
  ASSERT_GE(p->Pages(), 2);
  PostMessage(preview, WM_COMMAND, CM_PREVIEWNEXT, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(p->Page(), 2);
  EXPECT_EQ(telva::TestDesktop::Text(preview), "Print Preview - Page 2");
  PostMessage(preview, WM_COMMAND, CM_PREVIEWCLOSE, 0);
  desk.RunUntilIdle();
  // The handle is tested rather than p, whose window has been closed by now.
  EXPECT_FALSE(IsWindow(preview));
}

TEST_F(ZorbhostTest, TheAboutDialogShowsTheProgramsVersionTexts) {
  Start();
  Choose(CM_HELPABOUT);
  EXPECT_TRUE(desk.Boxes().empty());  // a dialog, not a box
  HWND about = FindWindow(nullptr, "About Zorbhost");
  ASSERT_NE(about, 0);
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(about, IDC_ABOUTNAME)), "Zorbal Server");
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(about, IDC_ABOUTVERSION)), kZorbhostVersion.version);
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(about, IDC_ABOUTCOPYRIGHT)), kZorbhostVersion.copyright);
  desk.Screenshot(about, "zorbhost-about");
  desk.Press(about, IDOK);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(about));
  // A modal dialog disables its owner while it is open, so the frame must accept input again
  // afterwards.
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(ZorbhostTest, TheWindowMenuListsTheBoxesAndActivatesTheOneChosen) {
  Start();
  std::unique_ptr<TC_Zorbal> a, b;
  Program([&] { a = std::make_unique<TC_Zorbal>("Program A"); });
  Program([&] { b = std::make_unique<TC_Zorbal>("Program B"); });
  HMENU window = client->GetWindowMenu();
  ASSERT_NE(window, 0);
  int n = GetMenuItemCount(window);
  char text[64] = "";
  // The children are the menu's last items, numbered in the order they were opened, so positions
  // are taken from the end.
  GetMenuString(window, n - 2, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&1 Program A");
  GetMenuString(window, n - 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&2 Program B");
  EXPECT_EQ(client->GetActiveMDIChild(), ChildTitled("Program B"));
  // Window list ids start at this value, so it stands for the first child, Program A, while B is
  // the active one.
  Choose(IDW_FIRSTMDICHILD);
  EXPECT_EQ(client->GetActiveMDIChild(), ChildTitled("Program A"));
  EXPECT_NE(GetMenuState(window, IDW_FIRSTMDICHILD, MF_BYCOMMAND) & MF_CHECKED, 0u);
  Program([&] { a.reset(); });
  EXPECT_EQ(GetMenuItemCount(window), n - 1);
  Program([&] { b.reset(); });
}

TEST_F(ZorbhostTest, PrinterSetupWritesTheChosenPrinterAndTheServerMakesItsPrinterAnew) {
  // An entry in "devices" offers a printer for choice, while "device" in "windows" names the one
  // in use. Office is therefore second in the setup list, at index 1.
  WriteProfileString("devices", "Office", ("pdf," + Path("office.pdf")).c_str());
  std::ofstream(Path("one.box"), std::ios::binary) << "one\n";
  Start();
  client->OpenDump(Path("one.box").c_str());
  desk.RunUntilIdle();
  TPrinter* first = client->GetPrinter();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetDevice().device, "Telvarion PDF");
  Choose(CM_FILEPRINTERSETUP);
  EXPECT_TRUE(desk.Boxes().empty());
  HWND setup = FindWindow(nullptr, "Print Setup");
  ASSERT_NE(setup, 0);
  desk.Screenshot(setup, "zorbhost-print-setup");
  desk.SelectItem(desk.Control(setup, ID_SETUPPRINTERS), 1);
  desk.Press(setup, IDOK);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(setup));
  // The printer is asked for again because first may point to an object that was replaced.
  ASSERT_NE(client->GetPrinter(), nullptr);
  EXPECT_EQ(client->GetPrinter()->GetDevice(), (TPrinterDevice{"Office", "pdf", Path("office.pdf")}));
  Choose(CM_FILEPRINT);
  EXPECT_TRUE(desk.Boxes().empty());
  // The file shows that printing really went through the new printer, not just that its device was
  // reported.
  EXPECT_TRUE(telva::TestDesktop::FileExists(Path("office.pdf")));
}

TEST_F(ZorbhostTest, AChangedDeviceInWinIniMakesThePrinterAnewAndAnotherSectionDoesNot) {
  std::ofstream(Path("one.box"), std::ios::binary) << "one\n";
  Start();
  auto tell = [&](const char* section) {
    // Sent from a task of its own, as another program would announce a profile change. lParam
    // carries the name of the changed section.
    Program([&] { SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(section)); });
  };
  // No printer yet: nothing to make anew.
  WriteProfileString("windows", "device", ("Other,pdf," + Path("other.pdf")).c_str());
  tell("windows");
  // The server has no printer until a dump is opened, and then it takes the device the profile
  // names at that moment.
  EXPECT_EQ(client->GetPrinter(), nullptr);
  client->OpenDump(Path("one.box").c_str());
  TPrinter* printer = client->GetPrinter();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->GetDevice().device, "Other");
  // The same device, or a change elsewhere, keeps the printer.
  tell("windows");
  // The same address shows that the printer was kept and not replaced by an equal one.
  EXPECT_EQ(client->GetPrinter(), printer);
  WriteProfileString("windows", "device", ("Third,pdf," + Path("third.pdf")).c_str());
  tell("intl");
  EXPECT_EQ(client->GetPrinter(), printer);
  EXPECT_EQ(client->GetPrinter()->GetDevice().device, "Other");
  tell("windows");
  ASSERT_NE(client->GetPrinter(), nullptr);
  // The device is compared here, not the address, since a new object may be given the place of the
  // old one.
  EXPECT_EQ(client->GetPrinter()->GetDevice().device, "Third");
  // A printer without an output greys printing.
  WriteProfileString("windows", "device", "Nowhere,pdf,");
  // The capital W must still match the section. The device just written has nothing after its last
  // comma, so there is no output to print to.
  tell("Windows");
  EXPECT_NE(GetMenuState(GetMenu(frame), CM_FILEPRINT, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(ZorbhostTest, APrintoutHasNoMorePagesOnceItsListsWindowIsGone) {
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "line " + std::to_string(i) + "\n";
  std::ofstream(Path("pages.box"), std::ios::binary) << text;
  Start();
  TC_ZorbMDIChild* dump = client->OpenDump(Path("pages.box").c_str());
  // The printout refers to the dump's list without owning it, so it can outlive the window, as it
  // does below.
  TC_ZorbPrintout printout(*dump->List(), "pages.box");
  HDC dc = CreateCompatibleDC(0);
  // The printout gets its page size before it is asked for pages. The height is the 1123 also
  // given to PageCount, so both counts must agree.
  printout.SetPrintParams(dc, SIZE{793, 1123});
  int pages = dump->List()->PageCount(dc, 1123);
  EXPECT_TRUE(printout.HasPage(1));
  EXPECT_TRUE(printout.HasPage(pages));
  EXPECT_FALSE(printout.HasPage(pages + 1));
  // Pages count from 1, so 0 is outside the range just like pages + 1.
  EXPECT_FALSE(printout.HasPage(0));
  Choose(CM_CLOSECHILDREN);
  EXPECT_TRUE(Children().empty());
  // The same page existed before the close. From here on dump points to a child that is gone and
  // must not be used.
  EXPECT_FALSE(printout.HasPage(1));
  RECT page{0, 0, 793, 1123};
  printout.PrintPage(1, page);  // draws nothing, touches nothing that went
  DeleteDC(dc);
}

}  // namespace
