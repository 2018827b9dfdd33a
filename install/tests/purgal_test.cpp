// The removal program through the test desktop: a temporary installation, the confirmation's choices, the warning, bad input.
#include "install/purgal.h"
#include "install/removal.h"

#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using telva::TestDesktop;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Gives every file and folder below dir by its path relative to dir. A folder that does not exist
// sets the error code and yields an empty set, the same answer as for an empty folder.
std::set<std::string> Tree(const fs::path& dir) {
  std::set<std::string> all;
  std::error_code error;
  // The error code overloads end the walk instead of throwing, which matters because the product
  // folder may be gone after a removal.
  for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    all.insert(fs::relative(it->path(), dir).string());
  return all;
}

// Like Tree, but with the bytes of each file, so that a comparison before and after a run also
// catches a rewritten file. Folders carry the marker "<dir>" and therefore count too, even when
// they are empty.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (const std::string& name : Tree(dir)) {
    fs::path p = dir / name;
    std::ifstream in(p, std::ios::binary);
    all[name] = fs::is_directory(p) ? "<dir>" : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return all;
}

// "data" names a folder, and its whole content is expected to go with it. shared.dll stands under
// EXCLUDE to contradict the install log, which names the same file.
constexpr const char* kList =
    "; the suite's removal list\n"
    "[EXCLUDE]\n"
    "shared.dll\n"
    "[TELVA]\n"
    "KYO.EXE\n"
    "data\n"
    "[WINDOWS]\n"
    "telvax.ini\n"
    "[SYSTEM]\n"
    "tlsys.drv\n";

// SHARED.DLL is written in capitals here and in small letters in the removal list, so the
// exclusion has to ignore case for the file to stay.
constexpr const char* kInstallLog =
    "Installation log\n"
    "copy 'A:\\X.EX_' to: 'C:\\TELVA\\X.EXE'\n"
    "copy 'A:\\SHARED.DL_' to: 'C:\\TELVA\\SHARED.DLL'\n";

// Each test gets its own desktop, home folder and installation. A test changes the installation or
// `options` first, then calls Start, presses the buttons, runs the desktop until idle and looks at
// what is left on disk.
class PurgalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program folder is a temporary one too: the removal may delete in it.
    setenv("TELVA_BIN_DIR", (desk.Home() + "/bin").c_str(), 1);
    fs::create_directories(desk.Home() + "/bin");
    home = desk.Home();
    product = home / "c" / "TELVA";
    // With this key the captions are the English ones that Start looks for by default; the German
    // test takes the key away.
    WritePrivateProfileString("Language", "CurrentLanguage", "0", "telva.ini");
    WritePrivateProfileString("DESTINATION", "PATH", "C:\\TELVA", "telva.ini");
    Write(product / "Purgal.lst", kList);
    Write(product / "Logfile.txt", kInstallLog);
    // The names cover each rule in Remaining: files named by a list, by the log or by neither,
    // wave files for each of the three choices, and ICM/notes.txt, which keeps its folder from
    // becoming empty.
    for (const char* f : {"KYO.EXE", "X.EXE", "shared.dll", "readme.txt", "owl252.dll", "data/pbook.db",
                          "data/sub/fun.db", "OGM/OGMgreet.wav", "OGM/OGMother.wav", "ICM/ICM001.wav",
                          "ICM/ICM002.wav", "ICM/notes.txt", "AAA/AAA001.wav", "ogmnote.txt"})
      Write(product / f, f);
    Write(fs::path(WindowsDirectory()) / "telvax.ini", "[x]\n");
    Write(fs::path(WindowsDirectory()) / "system" / "tlsys.drv", "drv");
    WriteProfileString("TelvaCheck", "ReRun", "1");
    WriteProfileString("GadrixCheck", "a", "1");
    WriteProfileString("windows", "load", "");
    WritePrivateProfileString("TelvaCheck", "x", "1", "system.ini");
    WritePrivateProfileString("Trovadix", "y", "2", "system.ini");
    // A section that is not the suite's; it has to survive the cleaning of system.ini.
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
    ASSERT_TRUE(purgal::WriteProgramGroup("Telvarion", ProgramDirectory()));
    // Proves that the menu entry is there before the run, as the later checks for its absence
    // would otherwise pass without any removal.
    ASSERT_TRUE(fs::exists(purgal::ProgramGroupDirectory("Telvarion") / "telvarion-kyo.desktop"));
  }
  // The environment belongs to the whole process, so a value left here would point the next test
  // at this test's folder.
  void TearDown() override { unsetenv("TELVA_BIN_DIR"); }

  // The program's run as its own task; the confirmation is then up.
  HWND Start(const char* caption = "Security request") {
    // The task reads `options` when it runs, so a callback must be set before Start. `finished`
    // turns true after RunRemoval has returned; while a dialog waits for an answer it stays false.
    telva::StartTask("Purgal", [this] {
      RunRemoval(options);
      finished = true;
      return 0;
    });
    desk.RunUntilIdle();
    return FindWindow(nullptr, caption);
  }
  std::string Log() { return TestDesktop::ReadFile(PurgalLogFile()); }
  // The default is empty, so a length above 0 means that the key exists with a value. A key with
  // an empty value counts as absent.
  bool Has(const char* section, const char* key, const char* file) {
    char value[32];
    return GetPrivateProfileString(section, key, "", value, sizeof value, file) > 0;
  }

  TestDesktop desk;
  fs::path home, product;
  RemovalOptions options;
  bool finished = false;
};

TEST_F(PurgalTest, ConfirmationTicksAllBoxesAndCancelIsTheDefault) {
  // Taken before Start, so that a write made while the confirmation is merely shown would be
  // noticed as well.
  auto before = Contents(home);
  HWND dialog = Start();
  ASSERT_NE(dialog, 0);
  for (int id : {IDC_OWNMESSAGES, IDC_INCOMING, IDC_RECORDINGS}) EXPECT_TRUE(IsDlgButtonChecked(dialog, id));
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, IDCANCEL)), "Cancel");
  EXPECT_TRUE(GetWindowLong(desk.Control(dialog, IDCANCEL), GWL_STYLE) & BS_DEFPUSHBUTTON);
  desk.Screenshot(dialog, "purgal-confirm");
  // The key goes to the dialog and not to a button, so the result depends on which button is the
  // default one.
  desk.PressKey(dialog, telva::key::Return);
  desk.RunUntilIdle();
  EXPECT_TRUE(finished);
  EXPECT_EQ(Contents(home), before);  // nothing at all, not even the log
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(PurgalTest, GermanConfirmationWhenTheLanguageIsMissing) {
  // A null value deletes the key, so the program finds no language setting at all.
  WritePrivateProfileString("Language", "CurrentLanguage", nullptr, "telva.ini");
  HWND dialog = Start("Sicherheitsabfrage");
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, IDCANCEL)), "Abbrechen");
  desk.Press(dialog, IDCANCEL);
  desk.RunUntilIdle();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(fs::exists(PurgalLogFile()));
}

// What stays of the product folder after the lists, the install log and the choices.
std::set<std::string> Remaining(bool ogm, bool icm, bool aaa) {
  // With all three choices the folder goes as a whole, and with it the excluded shared.dll, the
  // list and the log.
  if (ogm && icm && aaa) return {};
  // These six entries stay in the other seven cases. owl252.dll is missing here although neither
  // the list nor the log names it, so the removal has to take it unasked. For example, (true,
  // false, true) leaves these six and the two ICM wave files, eight entries in all.
  std::set<std::string> left = {"Purgal.lst", "Logfile.txt", "shared.dll", "readme.txt", "ICM", "ICM/notes.txt"};
  // ogmnote.txt lies outside the OGM folder but shares its fate, as its name begins with the same
  // letters.
  if (!ogm) left.insert({"OGM", "OGM/OGMgreet.wav", "OGM/OGMother.wav", "ogmnote.txt"});
  if (!icm) left.insert({"ICM/ICM001.wav", "ICM/ICM002.wav"});
  if (!aaa) left.insert({"AAA", "AAA/AAA001.wav"});
  return left;
}

class PurgalChoices : public PurgalTest, public ::testing::WithParamInterface<std::tuple<bool, bool, bool>> {};

// Runs the whole program once for each combination of the three boxes and compares the folder with
// Remaining, so a file too many fails as surely as a file too few.
TEST_P(PurgalChoices, DeleteExactlyWhatTheyName) {
  auto [ogm, icm, aaa] = GetParam();
  std::vector<std::string> statuses;
  // Collects the status line at each progress call. It is set before Start because the task picks
  // up the options from there.
  options.onProgress = [&](HWND progress) {
    char text[256] = "";
    GetWindowText(GetDlgItem(progress, IDC_STATUS), text, sizeof text);
    statuses.push_back(text);
  };
  auto otherHome = Tree(home);
  HWND dialog = Start();
  ASSERT_NE(dialog, 0);
  bool want[3] = {ogm, icm, aaa};
  int ids[3] = {IDC_OWNMESSAGES, IDC_INCOMING, IDC_RECORDINGS};
  // The boxes start ticked, so a press takes away a choice that is not wanted.
  for (int i = 0; i < 3; ++i)
    if (!want[i]) desk.Press(dialog, ids[i]);
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);

  EXPECT_EQ(Tree(product), Remaining(ogm, icm, aaa));
  // Tree answers an empty set both for a missing folder and for an empty one, so whether the
  // folder itself went needs its own check.
  EXPECT_EQ(fs::exists(product), !(ogm && icm && aaa));
  EXPECT_FALSE(fs::exists(fs::path(WindowsDirectory()) / "telvax.ini"));
  EXPECT_FALSE(fs::exists(fs::path(WindowsDirectory()) / "system" / "tlsys.drv"));
  EXPECT_FALSE(fs::exists(purgal::ProgramGroupDirectory("Telvarion")));
  EXPECT_FALSE(Has("TelvaCheck", "ReRun", "win.ini"));
  EXPECT_FALSE(Has("GadrixCheck", "a", "win.ini"));
  EXPECT_FALSE(Has("TelvaCheck", "x", "system.ini"));
  EXPECT_FALSE(Has("Trovadix", "y", "system.ini"));
  EXPECT_TRUE(Has("drivers", "wave", "system.ini"));
  // Outside the product folder, the Windows folder's two files and the menu, nothing went.
  for (const std::string& name : otherHome) {
    // A search with rfind from position 0 can match nowhere but at the start, so these tests ask
    // for a prefix.
    if (name.rfind("c/TELVA", 0) == 0 || name.rfind("menu", 0) == 0 || name == "windows/telvax.ini" ||
        name == "windows/system/tlsys.drv")
      continue;
    EXPECT_TRUE(fs::exists(home / name)) << name;
  }
  // The log lists every deletion, and stays.
  std::string log = Log();
  for (const char* line : {"Deleted FILE : ", "FILE deleted : ", "DIR deleted : "}) EXPECT_NE(log.find(line), std::string::npos);
  EXPECT_NE(log.find("KYO.EXE"), std::string::npos);
  EXPECT_NE(log.find("X.EXE"), std::string::npos);
  // The exclusion forbids a deletion by name, which is logged in this wording. When all three
  // boxes are ticked the file still goes with its folder, so its name alone may well appear in the
  // log.
  EXPECT_EQ(log.find("Deleted FILE : " + (product / "shared.dll").string()), std::string::npos);
  // The status line moved with the deletions.
  EXPECT_GE(statuses.size(), 8u);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Uninstalling INI-Entries"), statuses.end());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), (product / "KYO.EXE").string()), statuses.end());
  // The program ends with its message.
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].caption, "Telvarion - Uninstall");
}

// Three booleans give 2 x 2 x 2 = 8 runs. The names must be unique and hold letters, digits or
// underscores; (true, false, true) becomes OgmNoIcmAaa.
INSTANTIATE_TEST_SUITE_P(AllEight, PurgalChoices,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "Ogm" : "NoOgm") +
                                  (std::get<1>(info.param) ? "Icm" : "NoIcm") +
                                  (std::get<2>(info.param) ? "Aaa" : "NoAaa");
                         });

TEST_F(PurgalTest, ProgressWindowShowsThePictureAndTheStatusLine) {
  std::unique_ptr<TCIntro> progress;
  // The window is created, served and destroyed inside one task, with the message loop between.
  // The test outside reaches it through `progress`, which is valid until the loop ends.
  telva::StartTask("Purgal", [&] {
    progress = std::make_unique<TCIntro>(nullptr, PurgalModule());
    progress->Create();
    ShowWindow(progress->HWindow, SW_SHOW);
    progress->SetStatusText((product / "KYO.EXE").string());
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    progress->Destroy();
    progress.reset();
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_TRUE(progress && progress->HWindow);
  // The handle is copied because the task resets `progress` when it ends, and the last check still
  // needs the handle.
  HWND window = progress->HWindow;
  EXPECT_EQ(TestDesktop::Text(GetDlgItem(window, IDC_STATUS)), (product / "KYO.EXE").string());
  EXPECT_EQ(TestDesktop::Text(GetDlgItem(window, IDC_PROGRESSTEXT)), "Telvarion uninstalling...");
  // Several full repaints with erased background come before the pixel is read, so it is the
  // repeated drawing that is tested and not just the first one.
  for (int i = 0; i < 5; ++i) {
    InvalidateRect(window, nullptr, TRUE);
    desk.RunUntilIdle();
  }
  EXPECT_EQ(desk.PixelAt(window, 35, 10), 0x000000u);  // the frame
  desk.Screenshot(window, "purgal-progress");
  // WM_QUIT makes GetMessage return 0, which ends the loop in the task and leads on to Destroy.
  PostMessage(window, WM_QUIT, 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(PurgalTest, GadrixKeysKeepTheirSections) {
  // This one key makes the difference. With the same box unticked but without the key, the run
  // NoOgmIcmAaa in PurgalChoices expects GadrixCheck in win.ini and Trovadix in system.ini to be
  // gone; here both have to stay, while TelvaCheck goes in either case.
  WritePrivateProfileString("GadrixCheck", "k", "1", "system.ini");
  HWND dialog = Start();
  desk.Press(dialog, IDC_OWNMESSAGES);
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  EXPECT_FALSE(Has("TelvaCheck", "x", "system.ini"));
  EXPECT_TRUE(Has("GadrixCheck", "k", "system.ini"));
  EXPECT_TRUE(Has("Trovadix", "y", "system.ini"));
  EXPECT_TRUE(Has("GadrixCheck", "a", "win.ini"));
}

TEST_F(PurgalTest, MissingListWarnsAndTheRestIsDone) {
  fs::remove(product / "Purgal.lst");
  HWND dialog = Start();
  desk.Press(dialog, IDC_OWNMESSAGES);  // not the whole folder
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  HWND warning = FindWindow(nullptr, "Warning");
  ASSERT_NE(warning, 0);
  desk.Screenshot(warning, "purgal-warning");
  // The removal waits inside the warning, so the task cannot have ended before the button is
  // pressed.
  EXPECT_FALSE(finished);
  desk.Press(warning, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(fs::exists(product / "KYO.EXE"));  // named only by the list
  EXPECT_FALSE(fs::exists(product / "X.EXE"));   // named by the install log
  EXPECT_FALSE(fs::exists(product / "ICM" / "ICM001.wav"));
  EXPECT_FALSE(Has("TelvaCheck", "ReRun", "win.ini"));
  EXPECT_FALSE(fs::exists(purgal::ProgramGroupDirectory("Telvarion")));
  EXPECT_NE(Log().find("The removal list cannot be read."), std::string::npos);
  ASSERT_EQ(desk.Boxes().size(), 1u);
}

TEST_F(PurgalTest, CutListAndGarbledLogAreSkippedLineByLine) {
  // The last entry is "data" cut to "da" with no line end. It must be taken literally: a file "da"
  // is not found and is logged as such, and the folder data stays.
  Write(product / "Purgal.lst", "[TELVA]\nKYO.EXE\nda");
  // Two lines are unreadable. The length 20 counts the 19 bytes of the literal and its closing
  // zero, so the first line holds control bytes, and the second is that zero followed by 3000
  // letters. The next three lines are readable but name nothing that may be deleted, and the last
  // is a good one, which shows that reading goes on after the bad ones.
  Write(product / "Logfile.txt", std::string("\xff\xfe\x01garbage to: '\x02'\n", 20) + std::string(3000, 'g') +
                                     "\nno quotes to: C:\\TELVA\\readme.txt\n"
                                     "copy to: 'C:\\TELVA\\..\\..\\windows\\win.ini'\n"
                                     "copy to: 'C:\\TELVA\\ICM'\n"
                                     "copy 'A:\\X.EX_' to: 'C:\\TELVA\\X.EXE'\n");
  HWND dialog = Start();
  // With all three boxes unticked, just the list and the log name files, so the wave file under
  // ICM could vanish only through the log line that names its folder.
  desk.Press(dialog, IDC_OWNMESSAGES);
  desk.Press(dialog, IDC_INCOMING);
  desk.Press(dialog, IDC_RECORDINGS);
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  EXPECT_FALSE(fs::exists(product / "KYO.EXE"));
  EXPECT_FALSE(fs::exists(product / "X.EXE"));
  EXPECT_TRUE(fs::exists(product / "data" / "pbook.db"));
  EXPECT_TRUE(fs::exists(product / "readme.txt"));
  // A folder where the log names a file: skipped, as a file that cannot be deleted would be.
  EXPECT_TRUE(fs::exists(product / "ICM" / "ICM001.wav"));
  EXPECT_TRUE(fs::exists(IniPath("win.ini")));
  std::string log = Log();
  EXPECT_NE(log.find("Install log: 2 unreadable lines skipped."), std::string::npos);
  EXPECT_NE(log.find("Could not delete FILE : " + (product / "da").string()), std::string::npos);
  // Without quotes the reader keeps the text from "to:" on, which does not begin with a drive
  // letter and so is no full DOS path. That is why readme.txt stays.
  EXPECT_NE(log.find("Skipped : to: C:\\TELVA\\readme.txt (not a full DOS path)"), std::string::npos);
  EXPECT_NE(log.find("Skipped : C:\\TELVA\\..\\..\\windows\\win.ini"), std::string::npos);
  EXPECT_NE(log.find("a folder where a file was expected"), std::string::npos);
  EXPECT_FALSE(Has("TelvaCheck", "ReRun", "win.ini"));
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_NE(desk.Boxes()[0].text.find("skipped"), std::string::npos);
}

TEST_F(PurgalTest, NothingHappensWhileTheMainProgramRuns) {
  // Held until the test ends, so that the module counts as present for the whole run.
  auto kyo = std::make_unique<TModuleDeclaration>("Kyo", std::span<const TStringResource>{});
  if (!GetModuleHandle("Kyo")) GTEST_SKIP() << "a module declared here is not loaded";
  auto before = Contents(home);
  // No confirmation is expected, so the returned handle is not used. The task has already ended
  // when Start comes back.
  Start();
  ASSERT_TRUE(finished);
  EXPECT_EQ(Contents(home), before);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].caption, "Davud active");
  EXPECT_EQ(desk.Boxes()[0].text, "Please close Telvarion and restart Uninstall.");
}

TEST_F(PurgalTest, TheLogFollowsNoLinkOutOfTheUserDataFolder) {
  // mkdtemp writes the chosen name into this array, so it cannot be a string constant.
  char pattern[] = "/tmp/purgal-logdir-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path elsewhere = pattern;
  // The link must exist before the run. Whatever is written through it would turn up in
  // `elsewhere`, which has to stay empty.
  fs::create_directory_symlink(elsewhere, home / "c" / "temp");
  HWND dialog = Start();
  // Unticking all three leaves the removal to the list and the log, so the loss of KYO.EXE shows
  // that the list was still worked through.
  for (int id : {IDC_OWNMESSAGES, IDC_INCOMING, IDC_RECORDINGS}) desk.Press(dialog, id);
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_FALSE(fs::exists(product / "KYO.EXE"));
  fs::remove_all(elsewhere);
}

// The same hostile entries as the fence's own table, through the whole program.
TEST_F(PurgalTest, HostileListAndLogEntriesLeaveEverythingOutsideUntouched) {
  char pattern[] = "/tmp/purgal-outside-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path outside = pattern;
  // These files bear names that the entries below ask for, so an entry that is followed out of the
  // product folder would visibly delete one.
  Write(outside / "victim.txt", "keep");
  Write(outside / "KYO.EXE", "keep");
  Write(outside / "OGM" / "OGM1.wav", "keep");
  fs::create_directory_symlink(outside, product / "OGMlink");
  fs::create_symlink(outside / "victim.txt", product / "victim.txt");
  // Drive D: now leads to the outside folder, so a path such as D:\victim.txt names an existing
  // file.
  setenv("TELVA_DRIVE_D", outside.c_str(), 1);
  // Climbs up with six steps and then down again; substr(1) drops the leading slash. A folder
  // /tmp/x gives ..\..\..\..\..\..\tmp/x.
  std::string rel = "..\\..\\..\\..\\..\\..\\" + outside.string().substr(1);
  // The entries try one way out each: climbing, a path from the root, a drive without a root, a
  // link to a folder, a path through that link, a link to a file, and the product folder itself.
  // The last two climb out of the Windows and the system folder.
  Write(product / "Purgal.lst", "[TELVA]\n" + rel + "\\victim.txt\n\\" + outside.string().substr(1) +
                                    "\nD:KYO.EXE\nOGMlink\nOGMlink\\OGM\\OGM1.wav\nvictim.txt\n.\n"
                                    "[WINDOWS]\n..\\c\\TELVA\\KYO.EXE\n[SYSTEM]\n..\\..\\..\\x\n");
  Write(product / "Logfile.txt", "to: 'D:\\victim.txt'\nto: 'C:\\TELVA\\..\\..\\..\\x'\n"
                                 "to: 'C:\\TELVA\\OGMlink\\KYO.EXE'\nto: '" + outside.string() + "/KYO.EXE'\n");
  auto before = Contents(outside);
  HWND dialog = Start();
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  unsetenv("TELVA_DRIVE_D");
  EXPECT_EQ(Contents(outside), before);
  // symlink_status looks at the link itself; a plain exists would follow it and answer for the
  // target.
  EXPECT_TRUE(fs::exists(fs::symlink_status(product / "OGMlink")));
  EXPECT_FALSE(fs::exists(product / "KYO.EXE"));  // the tree still went, around the links
  std::string log = Log();
  int skips = 0;
  for (std::size_t at = log.find("Skipped : "); at != std::string::npos; at = log.find("Skipped : ", at + 1)) ++skips;
  // Nine entries in the list, four in the log and the two links in the product folder make 15. A
  // changed entry above changes this number too.
  EXPECT_EQ(skips, 15);
  fs::remove_all(outside);
}

TEST_F(PurgalTest, AnUnsafeProductPathIsRefused) {
  // The root of the drive as product path would put everything on C: within reach, and all three
  // boxes are still ticked when OK is pressed.
  WritePrivateProfileString("DESTINATION", "PATH", "C:\\", "telva.ini");
  auto before = Contents(home / "c");
  HWND dialog = Start();
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  HWND warning = FindWindow(nullptr, "Warning");
  ASSERT_NE(warning, 0);
  desk.Press(warning, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  std::map<std::string, std::string> was;
  // Cuts the six characters of "TELVA/" so that the names match those from Contents(product):
  // "TELVA/KYO.EXE" becomes "KYO.EXE". The entry for the folder itself has no slash and drops out.
  for (auto& [name, content] : before)
    if (name.rfind("TELVA/", 0) == 0) was[name.substr(6)] = content;
  EXPECT_EQ(Contents(product), was);
  EXPECT_NE(Log().find("Telvarion-Path refused: C:\\"), std::string::npos);
}

TEST_F(PurgalTest, WithoutPathTheSuitesFolderIsTheProduct) {
  WritePrivateProfileString("DESTINATION", "PATH", nullptr, "telva.ini");
  fs::path suite = SuiteDirectory();
  // The suite's folder gets its own list and files, while the usual product folder stays as a
  // control that must not be touched.
  Write(suite / "Purgal.lst", "[TELVA]\npbook.db\n");
  Write(suite / "pbook.db", "db");
  Write(suite / "ICM" / "ICM1.wav", "w");
  HWND dialog = Start();
  desk.Press(dialog, IDC_OWNMESSAGES);
  desk.Press(dialog, IDC_RECORDINGS);
  desk.Press(dialog, IDOK);
  desk.RunUntilIdle();
  ASSERT_TRUE(finished);
  EXPECT_FALSE(fs::exists(suite / "pbook.db"));
  // The one wave file was all it held, so the folder goes as well, unlike the ICM folder with
  // notes.txt in the other tests.
  EXPECT_FALSE(fs::exists(suite / "ICM"));
  EXPECT_TRUE(fs::exists(suite / "Purgal.lst"));
  EXPECT_TRUE(fs::exists(product / "KYO.EXE"));
  // The list file stays in the folder, so the attempt to remove the folder itself fails and is
  // logged.
  EXPECT_NE(Log().find("Could not delete DIR: " + suite.string()), std::string::npos);
}

}  // namespace
