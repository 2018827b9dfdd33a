// The fence around the suite's folders: hostile list and log entries against a temporary tree, everything outside untouched.
#include "install/removal.h"

#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds a temporary tree with a home folder, a folder outside it and links leading from one to
// the other, then runs refused and accepted paths through Fence and Remover. SetUp takes snapshots
// once the tree is complete, and the deletion test compares them afterwards to show that nothing
// outside has changed. The home folder and the drive D mapping are process-wide, so TearDown
// resets both.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every path below dir with the content of its files (links as their targets).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> all;
  // The iterator does not enter linked folders by default, so a link is recorded but its target's
  // content is not.
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    std::string key = it->path().string();
    // Tested first, because is_regular_file follows links and would record the target's content
    // instead.
    if (it->is_symlink()) all[key] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      all[key] = std::string(std::istreambuf_iterator<char>(in), {});
    } else all[key] = "<dir>";
  }
  return all;
}

class FenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it must not be a string constant.
    char pattern[] = "/tmp/purgal-fence-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmp = pattern;
    home = tmp / "home";
    outside = tmp / "outside";
    product = home / "c" / "TELVA";
    SetTelvaHome(home.string());
    Write(product / "KYO.EXE", "kyo");
    Write(product / "data" / "pbook.db", "db");
    Write(outside / "victim.txt", "keep me");
    Write(outside / "deep" / "KYO.EXE", "keep me too");
    // Differs from the home folder in letter case alone, to show that the fence compares roots
    // exactly. This needs a file system that tells the two apart.
    Write(tmp / "HOME" / "c" / "TELVA" / "x.txt", "another case of the home folder");
    Write(tmp / "programs" / "Kyo", "program");
    fs::create_directory_symlink(outside, product / "link");
    fs::create_symlink(outside / "victim.txt", product / "victim-link.txt");
    fs::create_directory_symlink(outside, home / "c" / "LINKED");
    // Drive D leads to a real folder outside the roots, so "D:\victim.txt" names an existing file
    // and only the fence stands in the way.
    setenv("TELVA_DRIVE_D", outside.c_str(), 1);
    before = Snapshot(outside);
    beforeOtherCase = Snapshot(tmp / "HOME");
  }
  void TearDown() override {
    unsetenv("TELVA_DRIVE_D");
    SetTelvaHome("");
    std::error_code error;
    fs::remove_all(tmp, error);
  }

  fs::path tmp, home, outside, product;
  std::map<std::string, std::string> before, beforeOtherCase;
};

struct Hostile {
  const char* entry;
  bool full;  // a full DOS path of the install log, else an entry relative to the product folder
};

// Each entry must be refused in exactly one step, since the test expects one skip per row. In
// "da\x01ta" the letter after the escape must not be a hex digit, or it would become part of the
// escape.
const Hostile kHostile[] = {
    {"..\\..\\..\\outside\\victim.txt", false},
    {"data\\..\\..\\..\\..\\outside", false},
    {"\\tmp\\victim.txt", false},
    {"/etc/passwd", false},
    {"C:\\TELVA\\KYO.EXE", false},
    {"C:..\\outside", false},
    {"D:victim.txt", false},
    {"link\\victim.txt", false},
    {"link", false},
    {"victim-link.txt", false},
    {"LINK\\deep\\KYO.EXE", false},
    {".", false},
    {"", false},
    {"da\x01ta", false},
    {"C:\\TELVA\\..\\..\\..\\outside\\victim.txt", true},
    {"C:\\LINKED\\victim.txt", true},
    {"c:\\linked\\deep\\kyo.exe", true},
    {"D:\\victim.txt", true},
    {"D:\\deep", true},
    {"\\\\server\\share\\x", true},
    {"/tmp/purgal-anything", true},
    {"TELVA\\KYO.EXE", true},
    {"C:\\", true},
    {"C:\\TELVA\\link\\victim.txt", true},
    {"C:\\TELVA:stream", true},
};

TEST_F(FenceTest, HostileEntriesAreSkippedAndLoggedAndNothingOutsideChanges) {
  purgal::Fence fence({home.string(), (tmp / "programs").string()});
  purgal::Log log;
  purgal::Remover remover(fence, log);
  int expectedSkips = 0;
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(h.entry);
    int skipped = remover.Skipped();
    if (h.full) remover.DeleteFiles({h.entry});
    else remover.DeleteList({h.entry}, product);
    // Checked per entry, so a wrong count points to its row through SCOPED_TRACE rather than
    // showing up as a wrong total.
    EXPECT_EQ(remover.Skipped(), skipped + 1);
    ++expectedSkips;
  }
  EXPECT_EQ(remover.Deleted(), 0);
  EXPECT_EQ(remover.Skipped(), expectedSkips);
  // The whole product folder goes, but through no link.
  remover.DeleteTree(product, "");
  // symlink_status asks about the link itself; a plain exists would look at its target. The
  // product folder survives too, as its two links keep it from being empty.
  EXPECT_TRUE(fs::exists(fs::symlink_status(product / "link")));
  EXPECT_FALSE(fs::exists(product / "KYO.EXE"));
  EXPECT_FALSE(fs::exists(product / "data"));
  EXPECT_EQ(Snapshot(outside), before);
  EXPECT_EQ(Snapshot(tmp / "HOME"), beforeOtherCase);
  EXPECT_TRUE(fs::exists(tmp / "programs" / "Kyo"));
  int skipLines = 0;
  for (const std::string& line : log.Lines()) skipLines += line.rfind("Skipped : ", 0) == 0;
  // The 25 rows and the two links met by DeleteTree make 27 on both sides. The match relies on the
  // "Skipped : " prefix written by Remover::Skip.
  EXPECT_EQ(skipLines, remover.Skipped());
}

TEST_F(FenceTest, TheRootsThemselvesAndOtherCasesAreNotInside) {
  purgal::Fence fence({home.string()});
  std::string why;
  EXPECT_FALSE(fence.Inside(home, &why));
  EXPECT_FALSE(fence.Inside(tmp / "HOME" / "c", &why));
  EXPECT_FALSE(fence.Inside(tmp, &why));
  EXPECT_FALSE(fence.Inside(home / ".." / "outside", &why));
  EXPECT_FALSE(fence.Inside("relative/path", &why));
  EXPECT_TRUE(fence.Inside(product / "KYO.EXE", &why));
  // The folder is inside, but it would take the log with it. The log has not been created here;
  // the comparison is textual.
  EXPECT_FALSE(fence.MayClear(home / "c", {home / "c" / "temp" / "purgal.log"}, &why));
  // "/" is dropped as a root, which leaves a fence without roots that refuses everything.
  EXPECT_FALSE(purgal::Fence({"/"}).Inside("/tmp", &why));
}

TEST_F(FenceTest, LetterCaseIsMatchedBelowTheBaseOnly) {
  purgal::Fence fence({home.string()});
  std::string why;
  // Both parts differ in case from the disk, and the path must come back in the disk's spelling,
  // data/pbook.db.
  std::optional<fs::path> found = fence.Below(product, "Data\\PBOOK.DB", &why);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, product / "data" / "pbook.db");
  // The drive letter is accepted in lower case, and "telva" is matched to TELVA below the mapped
  // drive folder.
  std::optional<fs::path> full = fence.FullDosPath("c:\\telva\\kyo.exe", &why);
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, product / "KYO.EXE");
}

}  // namespace
