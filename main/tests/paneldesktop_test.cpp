// The quick-dial panels in the desktop file: open panels come back at the next start by their category, in their place and mode; records of categories gone, repeated or broken lose nothing else.
#include "main/tests/kyotest.h"

#include "platform/owl/objstrm.h"
#include "queue/dialjob.h"
#include "queue/line.h"
#include "quickdial/zestra.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

// Rectangles compared and shown by the tests' checks.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

constexpr const char* kNoDesktop = "Unable to restore desktop.";
constexpr unsigned kGrey = 0xC0C0C0;

// One record of fun.db, written from the file's layout: category, button,
// text, country code, area code, number (31 bytes each but the button),
// internal flag, colour, a 50-byte font. A text of 31 bytes fills its field
// without an end, as a damaged or foreign file may.
std::string FunRecord(const std::string& category, int button, const std::string& text = "",
                      const std::string& number = "", unsigned colour = kGrey) {
  auto field = [](const std::string& value) {
    std::string bytes = value.substr(0, 31);
    bytes.resize(31, '\0');
    return bytes;
  };
  auto le = [](unsigned value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  return field(category) + le(static_cast<unsigned>(button), 2) + field(text) + field("49") + field("89") +
         field(number) + le(0, 2) + le(colour, 4) + std::string(50, '\0');
}

// fun.db: the 11-byte header (rows, deleted rows, record length, a zero byte), then each row's number, its
// deletion flag and its record.
std::string FunFile(const std::vector<std::string>& records) {
  auto le = [](unsigned value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  std::string file = le(static_cast<unsigned>(records.size()), 4) + le(0, 4) + le(213, 2) + std::string(1, '\0');
  for (std::size_t i = 0; i < records.size(); ++i) file += le(static_cast<unsigned>(i + 1), 4) + le(0, 2) + records[i];
  return file;
}

std::vector<std::string> Category(const std::string& name, const std::string& first) {
  std::vector<std::string> records;
  for (int n = 1; n <= 12; ++n)
    records.push_back(n == 1 ? FunRecord(name, n, first, "123", 0x0000FF00) : FunRecord(name, n));
  return records;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A panel's own record: "FUN", the 11 placement words with the normal
// rectangle given, the edit-mode flag.
std::string PanelRecord(RECT r, DWORD editMode = 0) {
  std::ostringstream out;
  opstream os(out);
  os.writeString("FUN");
  for (DWORD w : {22u, 0u, 1u, 0u, 0u, 0u, 0u}) os.writeWord(w);
  for (LONG v : {r.left, r.top, r.right, r.bottom}) os.writeWord(static_cast<DWORD>(v));
  os.writeWord(editMode);
  return out.str();
}

struct TPanelEntry {
  std::string category;
  std::string record;
};

// A desktop with the handset's record, three closed views, then the panel part.
std::string DesktopWith(const std::vector<TPanelEntry>& entries, const std::string& tail = "") {
  std::ostringstream out;
  opstream os(out);
  os.writeString("DAVUD");
  for (DWORD w : {22u, 0u, 1u, 0u, 0u, 0u, 0u, 30u, 40u, 230u, 440u}) os.writeWord(w);
  for (int i = 0; i < 3; ++i) os.writeWord(0);
  os.writeWord(static_cast<DWORD>(entries.size() + (tail.empty() ? 0 : 1)));
  for (const TPanelEntry& e : entries) {
    os.writeWord(1);
    os.writeString(e.category.c_str());
    os.writeWord(static_cast<DWORD>(e.record.size()));
    os.writeBytes(e.record.data(), e.record.size());
  }
  return out.str() + tail;
}

class PanelDesktopTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    UseTestBackend();
    PutFun(Concat({Category("Familie", "Mama"), Category("Shops", "Bakery"), Category("Work", "Desk")}));
  }

  void PutFun(const std::vector<std::string>& records) const { Put("fun.db", FunFile(records)); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(SuiteFile(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  // The category dialog as the handset's quick-dial button opens it (its
  // caption is the English text before the separator, one blank at its end).
  HWND OpenManager() {
    PostMessage(Controller()->HWindow, UM_HANDYCOMMAND, HC_FUNKEYS, 0);
    desk.RunUntilIdle();
    HWND dialog = FindWindow(nullptr, "Quick Dial Groups ");
    EXPECT_NE(dialog, HWND(0)) << "no category dialog";
    return dialog;
  }
  // The line of the category in the manager's list selected (or not), as Ctrl+click does.
  void Select(HWND dialog, const char* category, BOOL on = TRUE) {
    HWND list = desk.Control(dialog, 7105);
    desk.RunInTask([&] {
      LRESULT line = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(category));
      SendMessage(list, LB_SETSEL, on, line);
    });
  }
  // The categories' lines selected in the manager, and its OK.
  void OpenPanels(std::initializer_list<const char*> categories) {
    HWND dialog = OpenManager();
    ASSERT_NE(dialog, HWND(0));
    for (const char* name : categories) Select(dialog, name);
    desk.Press(dialog, IDOK);
    desk.RunUntilIdle();
  }

  static TCZestra* Panel(const std::string& category) {
    for (const TSZestra& entry : Controller()->Panels())
      if (entry.name == category) return entry.panel;
    return nullptr;
  }
  // The categories of the controller's list, "*" after those with an open panel.
  static std::string List() {
    std::string out;
    for (const TSZestra& entry : Controller()->Panels()) {
      if (!out.empty()) out += ",";
      out += entry.name + (entry.panel && entry.panel->HWindow ? "*" : "");
    }
    return out;
  }
  void MoveTo(TCZestra* panel, int x, int y) {
    desk.RunInTask([&] { SetWindowPos(panel->HWindow, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); });
  }
  std::string Desktop() const { return desk.ReadFile(SuiteFile("telva.dsk")); }
};

TEST_F(PanelDesktopTest, TwoOpenPanelsComeBackInTheirPlacesAndModes) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(List(), "Familie,Shops,Work");
  OpenPanels({"Familie", "Work"});
  ASSERT_EQ(List(), "Familie*,Shops,Work*");
  MoveTo(Panel("Familie"), 610, 120);
  MoveTo(Panel("Work"), 700, 480);
  desk.Press(Panel("Work")->HWindow, 7103);  // Edit >>
  ASSERT_EQ(Panel("Work")->EditMode(), 1);
  const RECT familie = Placed(Panel("Familie")->HWindow);
  const RECT work = Placed(Panel("Work")->HWindow);
  EXPECT_EQ(familie.left, 610);
  EXPECT_EQ(work.top, 480);
  StopKyo();
  ASSERT_EQ(Controller(), nullptr);
  const std::string saved = Desktop();

  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_EQ(List(), "Familie*,Shops,Work*");
  TCZestra* f = Panel("Familie");
  TCZestra* w = Panel("Work");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Placed(f->HWindow), familie);
  EXPECT_EQ(Placed(w->HWindow), work);
  EXPECT_EQ(f->EditMode(), 0);
  EXPECT_EQ(w->EditMode(), 1);
  EXPECT_TRUE(IsWindowVisible(f->HWindow));
  EXPECT_TRUE(IsWindowVisible(w->HWindow));
  EXPECT_EQ(desk.Text(f->HWindow), "Familie");
  EXPECT_EQ(desk.Text(desk.Control(f->HWindow, 7401)), "Mama");
  EXPECT_EQ(desk.Text(desk.Control(w->HWindow, 7401)), "Desk");
  // Saved again unchanged, the desktop is the same file.
  StopKyo();
  EXPECT_EQ(Desktop(), saved);
}

TEST_F(PanelDesktopTest, TheRecordOfACategoryGoneFromFunDbIsDropped) {
  StartKyo();
  OpenPanels({"Familie", "Work"});
  MoveTo(Panel("Familie"), 610, 120);
  const RECT familie = Placed(Panel("Familie")->HWindow);
  StopKyo();
  // Work's records are gone before the next start.
  PutFun(Concat({Category("Familie", "Mama"), Category("Shops", "Bakery")}));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_EQ(List(), "Familie*,Shops");
  ASSERT_NE(Panel("Familie"), nullptr);
  EXPECT_EQ(Placed(Panel("Familie")->HWindow), familie);
  EXPECT_EQ(Trace("desktop: panel record of \"Work\" dropped").size(), 1u);
  EXPECT_EQ(FindWindow(nullptr, "Work"), HWND(0));
  // The next save holds Familie's record only.
  StopKyo();
  std::istringstream in(Desktop());
  ipstream is(in);
  is.readString();
  for (int i = 0; i < 11 + 3; ++i) is.readWord();
  EXPECT_EQ(is.readWord(), 2u);  // Familie, Shops
  EXPECT_EQ(is.readWord(), 1u);
  EXPECT_EQ(is.readString(), "Familie");
  const DWORD length = is.readWord();
  std::string record(length, '\0');
  is.readBytes(record.data(), length);
  EXPECT_EQ(is.readWord(), 0u);  // Shops
  EXPECT_TRUE(is.good());
  is.readByte();
  EXPECT_TRUE(is.bad());
}

// A category deleted in the manager and the manager cancelled stays in the
// controller's list until the next OK: it was saved as a closed entry, and
// the next start, which no longer has it, restores the rest without a word.
TEST_F(PanelDesktopTest, ACategoryDeletedAndTheManagerCancelledLeavesTheNextStartWhole) {
  StartKyo();
  OpenPanels({"Familie"});
  MoveTo(Panel("Familie"), 610, 120);
  const RECT familie = Placed(Panel("Familie")->HWindow);
  // Delete Shops (the question answered Yes), then Cancel.
  HWND dialog = OpenManager();
  ASSERT_NE(dialog, HWND(0));
  Select(dialog, "Familie", FALSE);
  Select(dialog, "Shops");
  desk.Press(dialog, 7106);
  desk.Press(dialog, IDCANCEL);
  desk.RunUntilIdle();
  EXPECT_EQ(List(), "Familie*,Shops,Work");
  desk.ClearBoxes();
  StopKyo();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_EQ(List(), "Familie*,Work");
  ASSERT_NE(Panel("Familie"), nullptr);
  EXPECT_EQ(Placed(Panel("Familie")->HWindow), familie);
}

// A restored panel is the controller's like any other: a click on a button
// with a number starts a dial job for it.
TEST_F(PanelDesktopTest, PanelsOfAStartThatCannotReadFunDbComeBackAtTheNextStartThatCan) {
  StartKyo();
  OpenPanels({"Familie", "Work"});
  MoveTo(Panel("Familie"), 610, 120);
  MoveTo(Panel("Work"), 610, 420);
  const RECT familie = Placed(Panel("Familie")->HWindow);
  const RECT work = Placed(Panel("Work")->HWindow);
  StopKyo();
  // fun.db cannot be opened for one start: a folder stands in its place.
  const std::string fun = desk.ReadFile(SuiteFile("fun.db"));
  std::filesystem::rename(SuiteFile("fun.db"), SuiteFile("fun.db.away"));
  std::filesystem::create_directory(SuiteFile("fun.db"));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(List(), "");
  StopKyo();
  std::filesystem::remove(SuiteFile("fun.db"));
  std::filesystem::rename(SuiteFile("fun.db.away"), SuiteFile("fun.db"));
  desk.ClearBoxes();
  StartKyo();
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_EQ(List(), "Familie*,Shops,Work*");
  ASSERT_NE(Panel("Familie"), nullptr);
  ASSERT_NE(Panel("Work"), nullptr);
  EXPECT_EQ(Placed(Panel("Familie")->HWindow), familie);
  EXPECT_EQ(Placed(Panel("Work")->HWindow), work);
}

TEST_F(PanelDesktopTest, AClickOnARestoredPanelDialsItsButtonAsADialJob) {
  Put("telva.dsk", DesktopWith({{"Familie", PanelRecord({600, 100, 800, 300})}}));
  StartKyo();
  ASSERT_NE(Panel("Familie"), nullptr);
  backend->calls.clear();
  desk.Press(desk.Control(Panel("Familie")->HWindow, 7401));
  std::string dialled;
  for (const TestBackendCall& c : backend->calls)
    if (c.name == "DV_DIAL") dialled = c.text;
  EXPECT_NE(dialled.find("123"), std::string::npos) << dialled;
  TC_DialJob* job = Controller()->Line()->GetCurrentDialJob();
  ASSERT_NE(job, nullptr);
  // Given up, so that the program closes idle.
  desk.RunInTask([&] {
    SendMessage(Controller()->HWindow, UM_LINEALLOC, 2, 0);
    job->Forget();
  });
}

// A category whose records lie in two groups of fun.db is one entry of the list, with one panel.
TEST_F(PanelDesktopTest, ACategoryInTwoGroupsOfRecordsIsListedOnce) {
  std::vector<std::string> familie = Category("Familie", "Mama");
  std::vector<std::string> split(familie.begin(), familie.begin() + 6);
  split.insert(split.end(), FunRecord("Work", 1, "Desk"));
  split.insert(split.end(), familie.begin() + 6, familie.end());
  PutFun(split);
  Put("telva.dsk", DesktopWith({{"Familie", PanelRecord({600, 100, 800, 300})}}));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(List(), "Familie*,Work");
  EXPECT_EQ(BoxTexts(), Lines{});
}

// A category name that fills its field in fun.db (no end inside the field) is
// the name its field can hold: its panel finds its buttons, and comes back.
TEST_F(PanelDesktopTest, ACategoryNameThatFillsItsFieldIsCutToTheField) {
  const std::string full(31, 'L');
  const std::string held(30, 'L');
  PutFun(Concat({Category(full, "Long"), Category("Work", "Desk")}));
  Put("telva.dsk", DesktopWith({{held, PanelRecord({600, 100, 800, 300})}}));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(List(), held + "*,Work");
  TCZestra* panel = Panel(held);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(desk.Text(desk.Control(panel->HWindow, 7401)), "Long");
  EXPECT_EQ(Placed(panel->HWindow).left, 600);
  EXPECT_EQ(BoxTexts(), Lines{});
}

// Bad panel records, each beside a good one for Work at (650, 450).
struct BadPanels {
  const char* name;
  std::string desktop;
  // Where each category's panel stands after the start: a left-top corner,
  // or (-1, -1) for open where the panel rule puts it. Absent: closed.
  std::map<std::string, POINT> open;
  bool box;  // "Unable to restore desktop."
};

const RECT kWorkAt{650, 450, 850, 650};

std::string Cut(const std::string& bytes, std::size_t keep) { return bytes.substr(0, keep); }

std::string EntryBytes(DWORD flag, const std::string& category, const std::string& record, std::optional<DWORD> length = {}) {
  std::ostringstream out;
  opstream os(out);
  os.writeWord(flag);
  os.writeString(category.c_str());
  os.writeWord(length ? *length : static_cast<DWORD>(record.size()));
  os.writeBytes(record.data(), record.size());
  return out.str();
}

std::string OtherViewsRecord() {
  std::ostringstream out;
  opstream os(out);
  os.writeString("PBOOK");
  for (DWORD w : {22u, 0u, 1u, 0u, 0u, 0u, 0u, 300u, 100u, 700u, 500u}) os.writeWord(w);
  os.writeWord(0);
  return out.str();
}

const BadPanels kBadPanels[] = {
    {"NoSuchCategory", DesktopWith({{"Gone", PanelRecord({100, 100, 300, 300})}, {"Work", PanelRecord(kWorkAt)}}),
     {{"Work", {650, 450}}}, false},
    {"SameCategoryTwice",
     DesktopWith({{"Work", PanelRecord(kWorkAt)}, {"Work", PanelRecord({100, 100, 300, 300}, 1)}}),
     {{"Work", {650, 450}}}, false},
    {"LongerThanAnyCategory",
     DesktopWith({{std::string(35, 'F'), PanelRecord({100, 100, 300, 300})}, {"Work", PanelRecord(kWorkAt)}}),
     {{"Work", {650, 450}}}, false},
    {"GarbageRecord", DesktopWith({{"Familie", "\x13\x37garbage\xff"}, {"Work", PanelRecord(kWorkAt)}}),
     {{"Familie", {-1, -1}}, {"Work", {650, 450}}}, true},
    {"RecordCutInside",
     DesktopWith({{"Familie", Cut(PanelRecord({100, 100, 300, 300}), 30)}, {"Work", PanelRecord(kWorkAt)}}),
     {{"Familie", {-1, -1}}, {"Work", {650, 450}}}, true},
    {"RecordWithoutItsEditMode",
     DesktopWith({{"Familie", Cut(PanelRecord({100, 100, 300, 300}), PanelRecord({}).size() - 4)},
                  {"Work", PanelRecord(kWorkAt)}}),
     {{"Familie", {-1, -1}}, {"Work", {650, 450}}}, true},
    {"AnotherViewsRecord", DesktopWith({{"Familie", OtherViewsRecord()}, {"Work", PanelRecord(kWorkAt)}}),
     {{"Familie", {-1, -1}}, {"Work", {650, 450}}}, true},
    {"FileEndsInsideAnEntry",
     DesktopWith({{"Work", PanelRecord(kWorkAt)}}, Cut(EntryBytes(1, "Familie", PanelRecord({100, 100, 300, 300})), 20)),
     {{"Work", {650, 450}}}, true},
    {"FlagNeitherZeroNorOne", DesktopWith({{"Work", PanelRecord(kWorkAt)}}, std::string("\x07\x00\x00\x00", 4)),
     {{"Work", {650, 450}}}, true},
    {"HugeRecordLength",
     DesktopWith({{"Work", PanelRecord(kWorkAt)}}, EntryBytes(1, "Familie", "FUN", 0x7FFFFFFF)),
     {{"Work", {650, 450}}}, true},
};

class BadPanelsTest : public PanelDesktopTest, public ::testing::WithParamInterface<BadPanels> {};

TEST_P(BadPanelsTest, TheOtherPanelsComeBackAndNothingBreaks) {
  Put("telva.dsk", GetParam().desktop);
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(BoxTexts(), GetParam().box ? Lines{kNoDesktop} : Lines{});
  // The handset's record before the panels was taken.
  EXPECT_EQ(Placed(Handset()).left, 30);
  EXPECT_EQ(Placed(Handset()).top, 40);
  for (const char* category : {"Familie", "Shops", "Work"}) {
    TCZestra* panel = Panel(category);
    auto expected = GetParam().open.find(category);
    if (expected == GetParam().open.end()) {
      EXPECT_EQ(panel, nullptr) << category;
      continue;
    }
    ASSERT_NE(panel, nullptr) << category;
    EXPECT_TRUE(IsWindowVisible(panel->HWindow)) << category;
    EXPECT_EQ(panel->EditMode(), 0) << category;
    if (expected->second.x < 0) continue;
    EXPECT_EQ(Placed(panel->HWindow), (RECT{expected->second.x, expected->second.y, expected->second.x + 200,
                                             expected->second.y + 200}))
        << category;
  }
  // The next save is a good desktop, taken silently at the start after.
  StopKyo();
  desk.ClearBoxes();
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(BoxTexts(), Lines{});
  EXPECT_NE(Panel("Work"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Records, BadPanelsTest, ::testing::ValuesIn(kBadPanels),
                         [](const auto& info) { return std::string(info.param.name); });

// Kyo after a restart with two panels restored, one of them in edit mode.
TEST_F(PanelDesktopTest, PictureOfTwoRestoredPanels) {
  StartKyo();
  OpenPanels({"Familie", "Work"});
  desk.Press(Panel("Work")->HWindow, 7103);
  StopKyo();
  StartKyo();
  ASSERT_NE(Panel("Familie"), nullptr);
  ASSERT_NE(Panel("Work"), nullptr);
  EXPECT_FALSE(desk.Screenshot(Panel("Familie")->HWindow, "kyo-restored-panel-run").empty());
  EXPECT_FALSE(desk.Screenshot(Panel("Work")->HWindow, "kyo-restored-panel-edit").empty());
}

}  // namespace
