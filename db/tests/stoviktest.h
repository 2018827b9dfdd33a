// What the tests of the record database and of its wrappers share: a file size limit that makes writes fail, and a fixture that answers the file dialogs with a given path and keeps the texts of the boxes.
#pragma once

#include "platform/display/commdlg.h"
#include "platform/kernel/session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Limits the size of every file this process writes, while it lives: how the
// tests make a write fail.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }

 private:
  rlimit previous_{};
};

// The path the file dialogs answer, nothing for Cancel.
struct FileDialogAnswer {
  std::optional<std::string> answer;
};

// Sits in front of the test's desktop: keeps the text of every box, then
// lets the desktop answer it as before.
class BoxTextRecorder final : public telva::SessionObserver {
 public:
  BoxTextRecorder(telva::SessionObserver* next, std::vector<std::string>* texts) : next_(next), texts_(texts) {}
  void OnBeep(UINT type) override {
    if (next_) next_->OnBeep(type);
  }
  void OnDebugOutput(std::string_view line) override {
    if (next_) next_->OnDebugOutput(line);
  }
  int OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) override {
    texts_->emplace_back(text);
    return next_ ? next_->OnMessageBox(box, text, caption, style) : 0;
  }
  void OnHelp(HWND owner, std::string_view file, UINT command, std::uintptr_t data) override {
    if (next_) next_->OnHelp(owner, file, command, data);
  }
  telva::SessionObserver* Next() const { return next_; }

 private:
  telva::SessionObserver* next_;
  std::vector<std::string>* texts_;
};

// For the wrappers' tests, which own a test desktop: while a test runs, the
// file dialogs take `chooser.answer` and the texts of the boxes are kept in
// `messages`.
class StovikDisplayTest : public ::testing::Test {
 protected:
  static inline std::vector<std::string> messages;

  void SetUp() override {
    messages.clear();
    recorder_.emplace(telva::GetSessionObserver(), &messages);
    telva::SetSessionObserver(&*recorder_);
    telva::SetFileDialogStandIn([this](const telva::FileDialogRequest&) { return chooser.answer; });
  }
  void TearDown() override {
    telva::SetFileDialogStandIn(nullptr);
    telva::SetSessionObserver(recorder_->Next());
    recorder_.reset();
  }

  FileDialogAnswer chooser;

 private:
  std::optional<BoxTextRecorder> recorder_;
};
