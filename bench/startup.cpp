// Benchmark: the time from launching Kyo to its handset shown, and the program's resident memory then, on the real clock.
//
// Each run launches build/bin/Kyo as a person would, in a user data folder
// of its own. The controller writes its window handle to key KuiHandle of
// section other in telva.ini right after it has shown the handset (the last
// step of its set-up): the run is timed from the launch to that write, and
// the resident memory of the process is read from /proc at that moment.
// The first run of each kind starts from an empty folder (the hardware ini
// is installed, every file is made); a warm run starts again in the folder
// a previous run left.
//
//   startup [runs] [path to Kyo]     (defaults: 10, the Kyo beside this program's build)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
  double ms = -1;
  long rssKb = -1;
};

bool HandsetShown(const fs::path& ini) {
  std::ifstream in(ini);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("KuiHandle=", 0) == 0) return line != "KuiHandle=0x0000" && line.size() > 10;
  }
  return false;
}

long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

Run Launch(const std::string& kyo, const fs::path& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TELVA_HOME=", 11) != 0) env.emplace_back(*e);
  env.push_back("TELVA_HOME=" + home.string());
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) env.emplace_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = kyo;
  char* argv[] = {program.data(), nullptr};

  fs::path ini = home / "windows" / "telva.ini";
  Run run;
  auto start = Clock::now();
  // The program's own chatter on standard error is not the benchmark's output.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    std::perror("posix_spawn");
    return run;
  }
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (HandsetShown(ini)) {
      run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      run.rssKb = ResidentKb(pid);
      break;
    }
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return run;  // ended before showing the handset
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return run;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return run;
}

void Report(const char* name, std::vector<Run> runs) {
  std::vector<double> ms;
  std::vector<long> rss;
  for (const Run& r : runs)
    if (r.ms >= 0) {
      ms.push_back(r.ms);
      rss.push_back(r.rssKb);
    }
  if (ms.empty()) {
    std::printf("%-6s no run showed the handset\n", name);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::sort(rss.begin(), rss.end());
  std::printf("%-6s %zu runs: to the handset min %.1f ms, median %.1f ms, max %.1f ms; resident %.1f MB (median)\n",
              name, ms.size(), ms.front(), ms[ms.size() / 2], ms.back(), rss[rss.size() / 2] / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::string kyo = argc > 2 ? argv[2] : (fs::path(argv[0]).parent_path() / ".." / "bin" / "Kyo").string();
  if (!fs::exists(kyo)) {
    std::fprintf(stderr, "startup: no program at %s\n", kyo.c_str());
    return 1;
  }
  std::vector<Run> cold, warm;
  for (int i = 0; i < runs; ++i) {
    char pattern[] = "/tmp/telva-startup-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    fs::path home = pattern;
    cold.push_back(Launch(kyo, home));
    // The previous run was killed without its clean-up: the handle key is cleared by hand.
    std::error_code error;
    fs::path ini = home / "windows" / "telva.ini";
    std::string text;
    {
      std::ifstream in(ini);
      std::string line;
      while (std::getline(in, line))
        if (line.rfind("KuiHandle=", 0) != 0) text += line + "\n";
    }
    std::ofstream(ini) << text;
    fs::remove(home / "session.sock", error);
    warm.push_back(Launch(kyo, home));
    fs::remove_all(home, error);
  }
  std::printf("Kyo: %s\n", kyo.c_str());
  Report("first", cold);
  Report("again", warm);
  return 0;
}
