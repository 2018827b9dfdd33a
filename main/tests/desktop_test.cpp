// The desktop file telva.dsk: written at close, restored at the next start; a garbage, cut or foreign file gives the default layout and a message, never a crash.
#include "main/tests/kyotest.h"

#include "platform/owl/objstrm.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

constexpr const char* kNoDesktop = "Unable to restore desktop.";

class DesktopTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    UseTestBackend();
  }

  std::string Desktop() const { return desk.ReadFile(SuiteFile("telva.dsk")); }
  void WriteDesktop(const std::string& bytes) const {
    std::ofstream(SuiteFile("telva.dsk"), std::ios::binary | std::ios::trunc) << bytes;
  }

  // A desktop as this program writes it, from its parts.
  static std::string Make(const char* handsetClass, std::initializer_list<DWORD> handsetWords,
                          std::initializer_list<DWORD> rest) {
    std::ostringstream out;
    opstream os(out);
    os.writeString(handsetClass);
    for (DWORD w : handsetWords) os.writeWord(w);
    for (DWORD w : rest) os.writeWord(w);
    return out.str();
  }

  static WINDOWPLACEMENT Placement(HWND hwnd) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(hwnd, &p);
    return p;
  }
};

TEST_F(DesktopTest, WithoutAFileTheHandsetStandsInItsDefaultPlaceAndNothingIsSaid) {
  StartKyo();
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(desk.Boxes().empty());
  EXPECT_TRUE(IsWindowVisible(Handset()));
}

TEST_F(DesktopTest, TheHandsetComesBackWhereItWasLeft) {
  StartKyo();
  ASSERT_NE(Handset(), 0);
  RECT before;
  GetWindowRect(Handset(), &before);
  SetWindowPos(Handset(), 0, before.left + 40, before.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT moved;
  GetWindowRect(Handset(), &moved);
  StopKyo();
  std::string saved = Desktop();
  ASSERT_FALSE(saved.empty());
  // The handset's record, three closed views and no panels.
  std::istringstream in(saved);
  ipstream is(in);
  EXPECT_EQ(is.readString(), "DAVUD");
  for (int i = 0; i < 11; ++i) is.readWord();
  EXPECT_EQ(is.readWord(), 0u);
  EXPECT_EQ(is.readWord(), 0u);
  EXPECT_EQ(is.readWord(), 0u);
  EXPECT_EQ(is.readWord(), 0u);
  EXPECT_TRUE(is.good());
  is.readByte();
  EXPECT_TRUE(is.bad()) << "nothing after the panel count";

  StartKyo();
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(desk.Boxes().empty());
  RECT restored;
  GetWindowRect(Handset(), &restored);
  EXPECT_EQ(restored.left, moved.left);
  EXPECT_EQ(restored.top, moved.top);
}

TEST_F(DesktopTest, ARecordOfAViewThatCannotOpenYetIsKeptForTheNextSave) {
  // A phone-book window was open when the desktop was saved.
  WriteDesktop(Make("DAVUD", {22, 0, 1, 0, 0, 0, 0, 30, 40, 230, 440}, {0}) +
               [] {
                 std::ostringstream out;
                 opstream os(out);
                 os.writeWord(1);
                 os.writeString("PBOOK");
                 for (DWORD w : {22u, 0u, 1u, 0u, 0u, 0u, 0u, 300u, 100u, 700u, 500u}) os.writeWord(w);
                 os.writeWord(0);
                 os.writeWord(0);
                 return out.str();
               }());
  StartKyo();
  EXPECT_TRUE(desk.Boxes().empty()) << (desk.Boxes().empty() ? "" : desk.Boxes()[0].text);
  StopKyo();
  std::istringstream in(Desktop());
  ipstream is(in);
  EXPECT_EQ(is.readString(), "DAVUD");
  for (int i = 0; i < 11; ++i) is.readWord();
  EXPECT_EQ(is.readWord(), 0u);  // call log
  EXPECT_EQ(is.readWord(), 1u);  // phone book, its record as it was
  EXPECT_EQ(is.readString(), "PBOOK");
  std::vector<DWORD> words;
  for (int i = 0; i < 11; ++i) words.push_back(is.readWord());
  EXPECT_EQ(words, (std::vector<DWORD>{22, 0, 1, 0, 0, 0, 0, 300, 100, 700, 500}));
  EXPECT_EQ(is.readWord(), 0u);  // calling queue
  EXPECT_EQ(is.readWord(), 0u);  // panels
  EXPECT_TRUE(is.good());
}

struct BadDesktop {
  const char* name;
  std::string bytes;
};

class BadDesktopTest : public DesktopTest, public ::testing::WithParamInterface<BadDesktop> {};

std::string GoodHandsetRecord() {
  std::ostringstream out;
  opstream os(out);
  os.writeString("DAVUD");
  for (DWORD w : {22u, 0u, 1u, 0u, 0u, 0u, 0u, 30u, 40u, 230u, 440u}) os.writeWord(w);
  return out.str();
}

std::string Foreign() {
  std::ostringstream out;
  opstream os(out);
  os.writeString("LOGFILE");
  for (int i = 0; i < 11; ++i) os.writeWord(7);
  return out.str();
}

// Four panel entries said, two there. (More entries than categories is no
// fault: panels are found by their category, see paneldesktop_test.cpp.)
std::string FewerPanelEntriesThanCounted() {
  std::ostringstream out;
  opstream os(out);
  for (int i = 0; i < 3; ++i) os.writeWord(0);
  os.writeWord(4);
  for (int i = 0; i < 2; ++i) os.writeWord(0);
  return GoodHandsetRecord() + out.str();
}

std::string HugeCount() {
  std::ostringstream out;
  opstream os(out);
  for (int i = 0; i < 3; ++i) os.writeWord(0);
  os.writeWord(0xFFFFFFFF);
  return GoodHandsetRecord() + out.str();
}

std::string HugeName() {
  std::string bytes = "\xfe\xff";
  bytes += std::string(0xFFFE, 'A');
  return bytes;
}

constexpr char kGarbage[] = "\x13\x37\xde\xad\xbe\xef\x00\x01\x02 garbage \xff\xfe";

const BadDesktop kBad[] = {
    {"Empty", ""},
    {"Garbage", std::string(kGarbage, sizeof kGarbage - 1)},
    {"CutInTheHandsetRecord", GoodHandsetRecord().substr(0, 20)},
    {"CutAfterTheHandsetRecord", GoodHandsetRecord()},
    {"ForeignRecord", Foreign()},
    {"FewerPanelEntriesThanCounted", FewerPanelEntriesThanCounted()},
    {"HugePanelCount", HugeCount()},
    {"HugeClassName", HugeName()},
};

TEST_P(BadDesktopTest, GivesTheDefaultLayoutAndOneMessage) {
  WriteDesktop(GetParam().bytes);
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_EQ(BoxTexts(), Lines{kNoDesktop});
  EXPECT_EQ(desk.Boxes()[0].caption, "Error");
  // A broken desktop is no failed start: the phone setup is not asked for.
  EXPECT_EQ(Ini("TelvaCheck", "ReRun"), "");
  ASSERT_NE(Handset(), 0);
  EXPECT_TRUE(IsWindowVisible(Handset()));
  // The next save writes a good desktop, which the next start takes silently.
  StopKyo();
  desk.ClearBoxes();
  StartKyo();
  EXPECT_TRUE(desk.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadDesktopTest, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// An open view's saved placement: applied when it is one a view can have, else the view opens where it would.
TEST_F(DesktopTest, AViewsSavedPlacementIsAppliedOnlyWhenAViewCanHaveIt) {
  struct Case {
    const char* name;
    std::vector<DWORD> words;
    bool applied;
  };
  const Case cases[] = {
      {"as saved", {22, 0, 1, 0, 0, 0, 0, 300, 100, 700, 500}, true},
      {"another length", {40, 0, 1, 0, 0, 0, 0, 300, 100, 700, 500}, false},
      {"unknown show command", {22, 0, 99, 0, 0, 0, 0, 300, 100, 700, 500}, false},
      {"rectangle inside out", {22, 0, 1, 0, 0, 0, 0, 700, 500, 300, 100}, false},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    opstream os(out);
    os.writeWord(0);  // call log closed
    os.writeWord(1);  // the phone book open
    os.writeString("PBOOK");
    for (DWORD w : c.words) os.writeWord(w);
    os.writeWord(0);  // calling queue closed
    os.writeWord(0);  // no panels
    WriteDesktop(GoodHandsetRecord() + out.str());
    StartKyo();
    ASSERT_NE(Controller(), nullptr) << c.name;
    TWindow* book = Controller()->View(HC_PBOOK);
    ASSERT_TRUE(book && book->HWindow) << c.name;
    RECT normal = Placement(book->HWindow).rcNormalPosition;
    EXPECT_EQ(normal.left == 300 && normal.top == 100 && normal.right == 700 && normal.bottom == 500, c.applied)
        << c.name;
    EXPECT_TRUE(IsWindowVisible(book->HWindow)) << c.name;
    StopKyo();
    desk.ClearBoxes();
  }
}

TEST_F(DesktopTest, AFolderThatCannotTakeTheFileKeepsTheOldDesktop) {
  StartKyo();
  StopKyo();
  std::string old = Desktop();
  ASSERT_FALSE(old.empty());
  // The new file cannot be made where it is written first.
  std::filesystem::create_directory(SuiteFile("telva.dsk.new"));
  std::filesystem::create_directory(SuiteFile("telva.lpn.new"));
  std::string oldNumber = desk.ReadFile(SuiteFile("telva.lpn"));
  StartKyo();
  desk.ClearBoxes();
  StopKyo();
  EXPECT_EQ(BoxTexts(), Lines{"Unable to open desktop file."});
  EXPECT_EQ(desk.Boxes()[0].caption, "Disk error");
  EXPECT_EQ(Desktop(), old);
  EXPECT_EQ(desk.ReadFile(SuiteFile("telva.lpn")), oldNumber);
  EXPECT_FALSE(Trace("telva.lpn not written").empty());
}

}  // namespace
