// Test support of the database tests: a small record type and a fresh folder per test.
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

#include "db/display.h"
#include "db/row.h"
#include "db/tests/stoviktest.h"
#include "platform/paths.h"

// 16-byte body: number char[6] at 0 (entry 1), name char[8] at 6 (entry 0),
// flag int16 at 14 (entry 2); entries are not in body order on purpose.
class TestRow final : public TC_DbRowBase {
 public:
  TestRow() { std::memset(m_body, 0, sizeof m_body); }
  TestRow(std::string_view name, std::string_view number, int flag) : TestRow() {
    InString(0, std::string(name));
    InString(1, std::string(number));
    InString(2, std::to_string(flag));
  }

  char* Get() const override { return m_body; }
  std::int16_t GetNumberOfEntries() const override { return 3; }
  char* GetEntry(int n) const override {
    switch (n) {
      case 0: return m_body + 6;
      case 1: return m_body;
      case 2: return m_body + 14;
      default: return nullptr;
    }
  }
  std::int16_t GetSizeOfEntry(int n) const override {
    switch (n) {
      case 0: return 8;
      case 1: return 6;
      case 2: return 2;
      default: return 0;
    }
  }
  std::string AsString(int n) const override {
    if (n == 0 || n == 1) return TextOfEntry(GetEntry(n), GetSizeOfEntry(n));
    if (n == 2) return std::to_string(Flag());
    return "Undefined";
  }
  void InString(int n, const std::string& text) override {
    if (n == 0 || n == 1) StoreTextEntry(GetEntry(n), GetSizeOfEntry(n), text);
    if (n == 2) {
      const auto flag = static_cast<std::uint16_t>(std::atoi(text.c_str()));
      m_body[14] = static_cast<char>(flag & 0xFF);
      m_body[15] = static_cast<char>(flag >> 8);
    }
  }

  std::string Name() const { return AsString(0); }
  std::string Number() const { return AsString(1); }
  int Flag() const {
    return static_cast<std::int16_t>(static_cast<unsigned char>(m_body[14]) |
                                     (static_cast<unsigned char>(m_body[15]) << 8));
  }

 private:
  mutable char m_body[16];
};

// A record of another length: one 20-byte text.
class WideRow final : public TC_DbRowBase {
 public:
  WideRow() { std::memset(m_body, 0, sizeof m_body); }
  char* Get() const override { return m_body; }
  std::int16_t GetNumberOfEntries() const override { return 1; }
  char* GetEntry(int n) const override { return n == 0 ? m_body : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n == 0 ? 20 : 0; }
  std::string AsString(int n) const override { return TextOfEntry(GetEntry(n), GetSizeOfEntry(n)); }
  void InString(int n, const std::string& text) override { StoreTextEntry(GetEntry(n), GetSizeOfEntry(n), text); }

 private:
  mutable char m_body[20];
};

// A 4-byte user header.
class TestUserHeader final : public TC_UserHeaderBase {
 public:
  TestUserHeader() { std::memset(m_body, 0, sizeof m_body); }
  char* Get() const override { return m_body; }
  std::int16_t GetNumberOfEntries() const override { return 1; }
  char* GetEntry(int n) const override { return n == 0 ? m_body : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n == 0 ? 4 : 0; }
  std::string AsString(int) const override { return std::string(m_body, 4); }
  void InString(int, const std::string& text) override { std::memcpy(m_body, text.data(), std::min<std::size_t>(4, text.size())); }

 private:
  mutable char m_body[4];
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

// Every test runs in a fresh user data folder and a fresh current directory,
// with the file dialogs, message boxes and cursor recorded.
class DbTest : public StovikDisplayTest {
 protected:
  static inline std::vector<bool> cursors;

  void SetUp() override {
    char pattern[] = "/tmp/telva-db-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    std::filesystem::create_directories(root + "/home/windows");
    std::filesystem::create_directories(root + "/work");
    ::setenv("TELVA_HOME", (root + "/home").c_str(), 1);
    previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(root + "/work");
    StovikDisplayTest::SetUp();
    cursors.clear();
    SetStovikWaitCursor([](bool wait) { cursors.push_back(wait); });
  }

  void TearDown() override {
    StovikDisplayTest::TearDown();
    SetStovikWaitCursor(nullptr);
    std::filesystem::current_path(previousDirectory);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // Where a name the suite passes lands on this system.
  static std::string Host(const std::string& name) { return MapDosPath(name); }
  void PutFixture(const std::string& fixture, const std::string& name) { WriteBytes(Host(name), Fixture(fixture)); }
  void SetListSeparator(const std::string& separator) {
    std::ofstream ini(root + "/home/windows/win.ini", std::ios::trunc);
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

  std::string root;
  std::filesystem::path previousDirectory;
};
