// What the tests of the record database and of its wrappers share: a file chooser that answers a given path, a file size limit that makes writes fail, and a fixture that routes the dialogs and boxes to them.
#pragma once

#include "db/display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Answers the path it was given (or cancels) and remembers what it was asked.
class FakeFileChooser final : public TCFileChooser {
 public:
  std::optional<std::string> answer;
  std::vector<TCFileChoice> saveAsked, openAsked;
  std::vector<std::string> cwdWhenAsked;
  // Where the dialog leaves the current directory, as real dialogs may.
  std::optional<std::string> wanderTo;

  std::optional<std::string> ChooseSaveFile(TWindow*, const TCFileChoice& choice) override {
    saveAsked.push_back(choice);
    return Choose();
  }
  std::optional<std::string> ChooseOpenFile(TWindow*, const TCFileChoice& choice) override {
    openAsked.push_back(choice);
    return Choose();
  }

 private:
  std::optional<std::string> Choose() {
    cwdWhenAsked.push_back(std::filesystem::current_path().string());
    if (wanderTo) std::filesystem::current_path(*wanderTo);
    return answer;
  }
};

// Limits the size of every file this process writes, while it lives: how the
// tests make a write fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_previous);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }

 private:
  rlimit m_previous{};
};

// While a test runs, the file dialogs are answered by `chooser` and the
// texts of the boxes are kept in `messages`.
class StovikDisplayTest : public ::testing::Test {
 protected:
  static inline std::vector<std::string> messages;

  void SetUp() override {
    messages.clear();
    SetFileChooser(&chooser);
    SetStovikMessageBox([](TWindow*, const char* text) { messages.push_back(text); });
  }
  void TearDown() override {
    SetFileChooser(nullptr);
    SetStovikMessageBox(nullptr);
  }

  FakeFileChooser chooser;
};
