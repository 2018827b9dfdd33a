// Program start: WinExec of suite programs as tasks and of anything else as processes.
#include "platform/kernel/private/sessionstate.h"

#include "platform/kernel/kernel.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

// Launches a command line as a task inside this process or, when no program module matches, as a
// separate process found through PATH. Only the process route splits the command into words; a
// task gets everything after the first space as one string. Results below 32 mean failure.
extern char** environ;

namespace {

// "prog a b" -> {"prog", "a", "b"}; blanks separate, nothing is interpreted.
std::vector<std::string> SplitCommand(std::string_view cmd) {
  std::vector<std::string> words;
  std::string word;
  for (char c : cmd) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

UINT StartProcess(std::string_view cmd) {
  std::vector<std::string> words = SplitCommand(cmd);
  if (words.empty()) return 2;  // file not found
  std::vector<char*> argv;
  // These pointers reach into words, which must stay unchanged until the spawn.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 2;
  return 33;
}

}  // namespace

UINT WinExec(LPCSTR cmdLine, UINT cmdShow) {
  if (!cmdLine) return 2;
  std::string cmd = cmdLine;
  while (!cmd.empty() && cmd.front() == ' ') cmd.erase(cmd.begin());
  telva::ProgramModule program;
  if (!telva::FindProgramModule(cmd, &program)) return StartProcess(cmd);
  std::size_t space = cmd.find(' ');
  std::string args = space == std::string::npos ? "" : cmd.substr(space + 1);
  HINSTANCE prev = 0;
  // Looked up before StartTask, so the new task cannot count as its own previous instance.
  for (auto& [h, t] : telva::State().tasks)
    if (program.instance && t->instance == program.instance) prev = program.instance;
  HINSTANCE instance = program.instance;
  ProgramEntry entry = program.entry;
  telva::StartTask(program.name, [=]() mutable {
    // A writable copy that lives until entry returns.
    std::string a = args;
    return entry(instance, prev, a.data(), static_cast<int>(cmdShow));
  }, instance);
  // An instance of 5 answers 32, so a small handle does not read as an error.
  return instance >= 32 ? instance : 32;
}
