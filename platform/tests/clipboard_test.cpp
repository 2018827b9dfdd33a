// The text clipboard: one opener at a time, CR LF on the programs' side, LF on the display's.
#include "platform/user/clipboard.h"
#include "platform/kernel/globalmem.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using telva::TestDesktop;

namespace {

// Passes text between the two sides of the clipboard inside a fresh desktop session. The telva
// functions stand for the display's side and are mostly called from the test body, while the
// Windows calls run inside a task, bracketed by OpenClipboard and CloseClipboard. The tests check
// the line ends on each side, who may open, who owns a block, and what happens when a task ends
// without closing.
class ClipboardTest : public ::testing::Test {
 protected:
  TestDesktop desk;
};

// Copies the text while the block is locked, since the pointer is not to be used after the unlock.
// The copy runs to the first zero, so the block must have one; a failed lock gives "(none)".
std::string Locked(HANDLE h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p ? p : "(none)";
  GlobalUnlock(h);
  return s;
}

TEST_F(ClipboardTest, TextFromTheDisplayReachesProgramsWithCrLf) {
  // The input mixes a bare LF with a CR LF: the first must gain a CR, and the second must not get
  // another.
  ASSERT_TRUE(telva::SetClipboardText("123 Smith\n456 Jones\r\nend"));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  std::string seen;
  desk.RunInTask([&] {
    ASSERT_TRUE(OpenClipboard(0));
    seen = Locked(GetClipboardData(CF_TEXT));
    EXPECT_EQ(GetClipboardData(2), 0);  // text is all it holds
    CloseClipboard();
  });
  EXPECT_EQ(seen, "123 Smith\r\n456 Jones\r\nend");
  EXPECT_EQ(telva::ClipboardText(), "123 Smith\n456 Jones\nend");
}

TEST_F(ClipboardTest, ProgramsPutTextThatTheDisplayReadsWithLf) {
  desk.RunInTask([] {
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // GHND zeroes the block; the text takes 4 characters and a zero of the 16 bytes.
    HGLOBAL h = GlobalAlloc(GHND, 16);
    std::strcpy(static_cast<char*>(GlobalLock(h)), "a\r\nb");
    GlobalUnlock(h);
    // Once accepted, the block belongs to the clipboard, so it is not freed here, unlike the
    // refused one below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    HGLOBAL bitmap = GlobalAlloc(GHND, 4);
    EXPECT_EQ(SetClipboardData(2, bitmap), 0);  // refused: still the caller's
    EXPECT_EQ(GlobalFree(bitmap), 0);
    CloseClipboard();
  });
  EXPECT_EQ(telva::ClipboardText(), "a\nb");
}

TEST_F(ClipboardTest, OneOpenerAtATime) {
  telva::SetClipboardText("kept");
  desk.RunInTask([] {
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_FALSE(telva::SetClipboardText("replaced"));  // its data may be locked
    // Starts as true, so a task that had not run by the time StartTask returns would fail the
    // check as well.
    bool otherOpened = true;
    telva::StartTask("Other", [&] {
      otherOpened = OpenClipboard(0);
      return 0;
    });
    EXPECT_FALSE(otherOpened);
    EXPECT_TRUE(CloseClipboard());
    // The first close ended the opening, so there is nothing left to close.
    EXPECT_FALSE(CloseClipboard());
  });
  EXPECT_EQ(telva::ClipboardText(), "kept");
}

TEST_F(ClipboardTest, CallsThatNeedAnOpenClipboardAreRefused) {
  telva::SetClipboardText("x");
  desk.RunInTask([] {
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_FALSE(EmptyClipboard());
    HGLOBAL h = GlobalAlloc(GHND, 2);
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0);
    // The refused block never changed owner, so the caller still has to free it.
    GlobalFree(h);
  });
  EXPECT_EQ(telva::ClipboardText(), "x");
}

TEST_F(ClipboardTest, ATaskThatEndedWithTheClipboardOpenDoesNotKeepIt) {
  HTASK t = telva::StartTask("Forgetful", [] { return OpenClipboard(0) ? 0 : 1; });
  desk.RunUntilIdle();
  EXPECT_FALSE(telva::TaskAlive(t));
  // Exit code 0 means the task did open the clipboard, so the later success shows that its hold
  // ended with it.
  EXPECT_EQ(telva::TaskExitCode(t), 0);
  EXPECT_TRUE(telva::SetClipboardText("free again"));
  desk.RunInTask([] {
    EXPECT_TRUE(OpenClipboard(0));
    CloseClipboard();
  });
}

TEST_F(ClipboardTest, ABlockWithoutItsZeroIsReadOnlyToItsSize) {
  desk.RunInTask([] {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    // Exactly three bytes are asked for, with no room for a zero, so the reader has to stop at the
    // block's size.
    HGLOBAL h = GlobalAlloc(GHND, 3);
    std::memcpy(GlobalLock(h), "abc", 3);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  });
  EXPECT_EQ(telva::ClipboardText(), "abc");
}

}  // namespace
