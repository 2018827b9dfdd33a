// Test support of the database tests: a small record type, and a fresh test desktop per test that answers the file dialogs and watches the boxes and the cursor.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "db/row.h"
#include "db/tests/stoviktest.h"
#include "platform/user/cursor.h"
#include "platform/kernel/paths.h"
#include "platform/testdesktop/testdesktop.h"

// Whether the wait cursor shows, each change once, as seen whenever the
// database touches a test row, while a box is open and when an operation is over (the
// arrow before it does not count): {true, false} is the wait cursor and then
// the arrow again.
class CursorWatch {
 public:
  static inline std::vector<bool> seen;
  static void Look() {
    const bool wait = GetCursor() == LoadCursor(0, IDC_WAIT);
    if (wait != (seen.empty() ? false : seen.back())) seen.push_back(wait);
  }
};

// A desktop that also looks at the cursor whenever a box opens.
class CursorWatchingDesktop final : public telva::TestDesktop {
 public:
  int OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) override {
    CursorWatch::Look();
    return TestDesktop::OnMessageBox(box, text, caption, style);
  }
};

// 16-byte body: number char[6] at 0 (entry 1), name char[8] at 6 (entry 0),
// flag int16 at 14 (entry 2); entries are not in body order on purpose.
class TestRow final : public TC_DbRowBase {
 public:
  TestRow() { std::memset(body_, 0, sizeof body_); }
  TestRow(std::string_view name, std::string_view number, int flag) : TestRow() {
    InString(0, std::string(name));
    InString(1, std::string(number));
    InString(2, std::to_string(flag));
  }

  char* Get() const override {
    CursorWatch::Look();
    return body_;
  }
  std::int16_t GetNumberOfEntries() const override {
    CursorWatch::Look();
    return 3;
  }
  char* GetEntry(int n) const override {
    CursorWatch::Look();
    switch (n) {
      case 0: return body_ + 6;
      case 1: return body_;
      case 2: return body_ + 14;
      default: return nullptr;
    }
  }
  std::int16_t GetSizeOfEntry(int n) const override {
    CursorWatch::Look();
    switch (n) {
      case 0: return 8;
      case 1: return 6;
      case 2: return 2;
      default: return 0;
    }
  }
  std::string AsString(int n) const override {
    CursorWatch::Look();
    if (n == 0 || n == 1) return TextOfEntry(GetEntry(n), GetSizeOfEntry(n));
    if (n == 2) return std::to_string(Flag());
    return "Undefined";
  }
  void InString(int n, const std::string& text) override {
    CursorWatch::Look();
    if (n == 0 || n == 1) StoreTextEntry(GetEntry(n), GetSizeOfEntry(n), text);
    if (n == 2) {
      const auto flag = static_cast<std::uint16_t>(std::atoi(text.c_str()));
      body_[14] = static_cast<char>(flag & 0xFF);
      body_[15] = static_cast<char>(flag >> 8);
    }
  }

  std::string Name() const { return AsString(0); }
  std::string Number() const { return AsString(1); }
  int Flag() const {
    return static_cast<std::int16_t>(static_cast<unsigned char>(body_[14]) |
                                     (static_cast<unsigned char>(body_[15]) << 8));
  }

 private:
  mutable char body_[16];
};

// A record of another length: one 20-byte text.
class WideRow final : public TC_DbRowBase {
 public:
  WideRow() { std::memset(body_, 0, sizeof body_); }
  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 1; }
  char* GetEntry(int n) const override { return n == 0 ? body_ : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n == 0 ? 20 : 0; }
  std::string AsString(int n) const override { return TextOfEntry(GetEntry(n), GetSizeOfEntry(n)); }
  void InString(int n, const std::string& text) override { StoreTextEntry(GetEntry(n), GetSizeOfEntry(n), text); }

 private:
  mutable char body_[20];
};

// A 4-byte user header.
class TestUserHeader final : public TC_UserHeaderBase {
 public:
  TestUserHeader() { std::memset(body_, 0, sizeof body_); }
  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 1; }
  char* GetEntry(int n) const override { return n == 0 ? body_ : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n == 0 ? 4 : 0; }
  std::string AsString(int) const override { return std::string(body_, 4); }
  void InString(int, const std::string& text) override { std::memcpy(body_, text.data(), std::min<std::size_t>(4, text.size())); }

 private:
  mutable char body_[4];
};

inline std::vector<char> ReadBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<char> Fixture(const std::string& name) {
  return ReadBytes(std::string(TELVA_TEST_DATA) + "/" + name);
}

inline void WriteBytes(const std::string& hostPath, const std::vector<char>& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every test runs on a fresh test desktop: its user data folder, its suite
// folder as the current directory, the file dialogs answered by the desktop,
// the boxes and the cursor watched.
class DbTest : public ::testing::Test {
 protected:
  std::vector<bool>& cursors = CursorWatch::seen;

  void SetUp() override {
    root = desk.Home();
    cursors.clear();
    SetCursor(LoadCursor(0, IDC_ARROW));
  }

  // The file dialogs answer this path, then Cancel; no path: Cancel.
  void AnswerDialogWith(const std::optional<std::string>& path) {
    desk.AnswerFileDialogs(path ? std::vector<std::string>{*path} : std::vector<std::string>{});
  }
  // The texts of the boxes the database showed itself (the file dialogs' own
  // boxes carry the dialog's caption).
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& box : desk.Boxes())
      if (box.caption != "Save As" && box.caption != "Open") texts.push_back(box.text);
    return texts;
  }

  // Where a name the suite passes lands on this system.
  static std::string Host(const std::string& name) { return MapDosPath(name); }
  void PutFixture(const std::string& fixture, const std::string& name) { WriteBytes(Host(name), Fixture(fixture)); }
  std::string WinIni() const { return desk.WindowsDir() + "/win.ini"; }
  void SetListSeparator(const std::string& separator) {
    std::ofstream ini(WinIni(), std::ios::trunc);
    ini << "[intl]\r\nsList=" << separator << "\r\n";
  }
  // Names of the files in the current directory, sorted.
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  CursorWatchingDesktop desk;
  std::string root;
};
