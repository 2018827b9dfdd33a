// Tests of the clipboard text reader: lines of the clipboard's text, and the clipboard opened only while there is text.
#include "common/clip.h"
#include "platform/user/clipboard.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using telva::TestDesktop;

namespace {

// Puts text on the clipboard, or empties it, then reads it through TCClip inside a desktop task
// and compares the lines as strings. The reader holds the clipboard from its constructor to its
// destructor only while there is text, so several tests call OpenClipboard beside a living or
// destroyed reader to see who has it.
class ClipTest : public ::testing::Test {
 protected:
  // Every line the reader gives, as "answer word|rest", and the answer that ended it.
  std::vector<std::string> ReadClipboard() {
    std::vector<std::string> lines;
    desk.RunInTask([&] {
      TCClip clip(0);
      char word[32], rest[32];  // the phone book's sizes: 31 characters each
      // The bound keeps a reader that never answers 0 from looping forever.
      for (int guard = 0; guard < 10; ++guard) {
        int answer = clip.GetNextLine(rest, sizeof rest, word, sizeof word);
        lines.push_back(std::to_string(answer) + " " + word + "|" + rest);
        if (!answer) break;
      }
    });
    return lines;
  }

  void EmptyTheClipboard() {
    desk.RunInTask([] {
      ASSERT_TRUE(OpenClipboard(0));
      EmptyClipboard();
      CloseClipboard();
    });
  }

  TestDesktop desk;
};

TEST_F(ClipTest, ReadsEachLinesWordAndRest) {
  telva::SetClipboardText("0711 123456 Anna Berg\n089 Carl Dorn\n");
  // GetWordAndRest ends a rest only at a carriage return, so two separate lines here depend on the
  // clipboard block holding one after each line.
  EXPECT_EQ(ReadClipboard(), (std::vector<std::string>{"1 0711|123456 Anna Berg", "1 089|Carl Dorn", "0 |"}));
}

TEST_F(ClipTest, AWordWithoutARestIsALine) {
  telva::SetClipboardText("0711");
  // GetWordAndRest answers 0 when the text ends after a word, but GetNextLine answers by the word
  // buffer, so this line still counts as 1.
  EXPECT_EQ(ReadClipboard(), (std::vector<std::string>{"1 0711|", "0 |"}));
}

TEST_F(ClipTest, LongWordsAndRestsAreCutToTheBuffers) {
  telva::SetClipboardText(std::string(40, '1') + " " + std::string(40, 'a') + "\n2 b");
  EXPECT_EQ(ReadClipboard(),
            (std::vector<std::string>{"1 " + std::string(31, '1') + "|" + std::string(31, 'a'), "1 2|b", "0 |"}));
}

TEST_F(ClipTest, NoTextGivesNoLineAndClosesTheClipboardAtOnce) {
  EmptyTheClipboard();
  bool openedMeanwhile = false;
  int answer = -1;
  desk.RunInTask([&] {
    TCClip clip(0);
    char word[32], rest[32];
    answer = clip.GetNextLine(rest, sizeof rest, word, sizeof word);
    // The reader is still alive here, so this open succeeds only if its constructor has already
    // closed the clipboard.
    openedMeanwhile = OpenClipboard(0);
    CloseClipboard();
  });
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(openedMeanwhile);
}

TEST_F(ClipTest, TheClipboardStaysOpenWhileTheTextIsReadAndIsClosedAfter) {
  telva::SetClipboardText("1 A");
  bool openedMeanwhile = true;
  desk.RunInTask([&] {
    {
      TCClip clip(0);
      openedMeanwhile = OpenClipboard(0);
    }
    // The reader's scope has ended, so its destructor must have closed the clipboard by now.
    EXPECT_TRUE(OpenClipboard(0));
    CloseClipboard();
  });
  EXPECT_FALSE(openedMeanwhile);
  EXPECT_TRUE(telva::SetClipboardText("free"));  // closed, and its block no longer locked
}

TEST_F(ClipTest, AClipboardHeldByAnotherTaskGivesNoLine) {
  telva::SetClipboardText("1 A");
  int answer = -1;
  desk.RunInTask([&] {
    // The holder never closes the clipboard itself; its message loop keeps the task alive while
    // the reader tries to open it.
    telva::StartTask("Holder", [] {
      OpenClipboard(0);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    TCClip clip(0);
    // Filled beforehand, so the empty strings below show that GetNextLine clears both buffers even
    // without text.
    char word[32] = "x", rest[32] = "x";
    answer = clip.GetNextLine(rest, sizeof rest, word, sizeof word);
    EXPECT_STREQ(word, "");
    EXPECT_STREQ(rest, "");
  });
  EXPECT_EQ(answer, 0);
}

}  // namespace
