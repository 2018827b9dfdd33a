// The installation finisher: a temporary tree of the setup toolkit's leftovers, the program run as the toolkit runs it.
#include "install/varen.h"

#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Maps each path below dir to its bytes, or to "<dir>" for a folder. The folder must exist, since
// this form of the iterator throws otherwise.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    std::ifstream in(it->path(), std::ios::binary);
    all[fs::relative(it->path(), dir).string()] =
        it->is_directory() ? "<dir>" : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return all;
}

// Builds a home with the leftovers on its drive C: and, beside it, a folder that must never
// change. Tests run the real program through RunVaren or call FinishInstallation directly.
class VarenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/purgal-varen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmp = pattern;
    home = tmp / "home";
    drive = home / "c";
    // _MSRSTRT.EXE is in capitals while the finisher looks for it in small letters, so the lookup
    // has to ignore case.
    for (const char* f : {"SETUPTMP/_mssetup.bat", "SETUPTMP/_MSRSTRT.EXE", "SETUPTMP/_varen.exe", "_mssetup.bat"})
      Write(drive / f, f);
    fs::create_directories(drive / "~mssetup.t");
    Write(drive / "TELVA" / "KYO.EXE", "kyo");
    Write(home / "windows" / "win.ini", "[windows]\n");
    // The same names as the leftovers, placed where C:\..\..\outside would lead: two steps up from
    // home/c is the temporary folder.
    Write(tmp / "outside" / "_varen.exe", "not ours");
    Write(tmp / "outside" / "_mssetup.bat", "not ours");
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(tmp, error);
  }
  // The finisher as its own process: exit code and output.
  int RunVaren(const std::string& argument, std::string* output) {
    std::string program = std::string(TELVA_BIN_DIR) + "/_Varen";
    std::string out = (tmp / "out.txt").string();
    // The child sees these two variables and nothing of the test's own environment, so its drive
    // C: is sure to lie in the temporary home.
    std::vector<std::string> env = {"TELVA_HOME=" + home.string(), "TELVA_BIN_DIR=" + (tmp / "bin").string()};
    // The pointers refer into the strings of `env`, which must not change or go away before the
    // spawn.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to a file beside the home, not in it, so that a snapshot of the home is
    // not disturbed. It is truncated for each run.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The argument is passed on as one string and no shell reads it, so a semicolon in it has no
    // meaning.
    std::vector<char*> argv = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The values -1000 and -1001 lie outside the exit codes 0 to 255, so a failed start or a death
    // by signal cannot be taken for an answer of the program.
    if (spawned != 0) return -1000;
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    *output = std::string(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1001;
  }

  fs::path tmp, home, drive;
};

TEST_F(VarenTest, RemovesExactlyTheLeftoversAndExitsZero) {
  // The expected state is the state before the run minus the six paths that must go, so any other
  // loss or addition fails the comparison.
  auto keep = Snapshot(home);
  for (const char* gone : {"c/SETUPTMP", "c/SETUPTMP/_mssetup.bat", "c/SETUPTMP/_MSRSTRT.EXE",
                           "c/SETUPTMP/_varen.exe", "c/_mssetup.bat", "c/~mssetup.t"})
    keep.erase(gone);
  auto outside = Snapshot(tmp / "outside");
  std::string output;
  EXPECT_EQ(RunVaren("C:\\SETUPTMP", &output), 0);
  EXPECT_EQ(Snapshot(home), keep);
  EXPECT_EQ(Snapshot(tmp / "outside"), outside);
  EXPECT_NE(output.find("DIR deleted : " + (drive / "SETUPTMP").string()), std::string::npos);
}

TEST_F(VarenTest, AFolderWithOtherFilesStays) {
  Write(drive / "SETUPTMP" / "user.txt", "mine");
  Write(drive / "~mssetup.t" / "x", "x");
  purgal::Fence fence({home.string()});
  purgal::Log log;
  // Called in this process, the finisher does not get the environment that RunVaren builds, so the
  // home is set by hand before drive C: is resolved. The path in small letters must still find
  // SETUPTMP.
  SetTelvaHome(home.string());
  EXPECT_EQ(purgal::FinishInstallation("c:\\setuptmp", fence, log), 0);
  SetTelvaHome("");
  EXPECT_TRUE(fs::exists(drive / "SETUPTMP" / "user.txt"));
  EXPECT_FALSE(fs::exists(drive / "SETUPTMP" / "_varen.exe"));
  EXPECT_TRUE(fs::exists(drive / "~mssetup.t" / "x"));
  EXPECT_FALSE(fs::exists(drive / "_mssetup.bat"));
}

TEST_F(VarenTest, AMissingOrHostileFolderIsReportedAndNothingOutsideChanges) {
  auto outside = Snapshot(tmp / "outside");
  // Covers a missing folder, a climb out of the home, a path that is not a DOS path, an empty
  // argument and shell syntax. Each must give the message and exit code 0.
  for (const char* argument : {"C:\\NOSUCH", "C:\\..\\..\\outside", "/tmp", "", "D:\\x; rm -rf /"}) {
    SCOPED_TRACE(argument);
    std::string output;
    EXPECT_EQ(RunVaren(argument, &output), 0);
    EXPECT_NE(output.find("Kann nicht in Verzeichnis " + std::string(argument) + " wechseln!"), std::string::npos);
  }
  EXPECT_EQ(Snapshot(tmp / "outside"), outside);
  // No folder was accepted, so the toolkit's files in the real one stay.
  EXPECT_TRUE(fs::exists(drive / "SETUPTMP" / "_varen.exe"));
  EXPECT_TRUE(fs::exists(drive / "TELVA" / "KYO.EXE"));
}

}  // namespace
