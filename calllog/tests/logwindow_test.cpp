// The call-log window through the test desktop: its lines and columns, each command and what it leaves in logfile2.log, bad files, a long log and its picture.
#include "calllog/tests/logtest.h"

#include "calllog/chronel_module.h"
#include "calllog/logremarks.h"
#include "lang/languagemanager.h"
#include "db/stovik.h"
#include "platform/kernel/paths.h"
#include "platform/user/help.h"

#include <cstdio>

namespace logtest {
namespace {

using telva::TestDesktop;

// Starts with a tab as the listed lines do, so captions and texts begin at the same first tab
// stop.
constexpr const char* kStandardCaption = "\tPhone\tName\tDate\tFrom\tTo\tComments\tMsg File\tDuration\tCharge";

TEST_F(LogWindowTest, WithoutOrderTheStandardOrderIsWrittenAndNineColumnsShow) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  ASSERT_TRUE(log);
  // Each letter names an entry of the record, A for 0 up to O for 14, and the number is the
  // column's length in characters. The standard lengths are the entry widths less the closing zero
  // byte, as in C29 for the 30 bytes of the phone. A, B, H, L, M and N are missing, which leaves
  // nine columns.
  EXPECT_EQ(Ini("Logfile", "Order"), "C29D29E8F8G8I199J12K8O11");
  EXPECT_EQ(TestDesktop::Text(log), "Call Log Book");
  EXPECT_EQ(List()->Columns().size(), 9u);
  EXPECT_EQ(List()->CaptionWindow()->Caption(), kStandardCaption);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\t0 7771234\tAnna Berg\t24.12.26\t10:00:00\t10:01:05\tCalled back\t\t00:01:05\t\t");
  EXPECT_EQ(lines[1], "\t0 030-5550100\tBernd Cole\t24.12.26\t11:15:30\t11:20:00\t\tCALL0002.WAV\t00:04:30\t3 units\t");
  EXPECT_EQ(lines[2], "\t21\tDesk 21\t25.12.26\t09:00:00\t09:00:40\t\tundef.wav\t00:00:40\t\t");
  // Newest at the bottom, selected, and the file untouched by listing it.
  EXPECT_EQ(List()->GetSelIndex(), 2);
  // Opening the window writes the order to telva.ini but must not change a byte of the log.
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls.log"));
  struct Button {
    int id;
    const char* text;
  };
  for (Button b : {Button{119, "Edit &Comment"}, Button{118, "Edit &Format"}, Button{114, "&Play Msg"},
                   Button{117, "&Delete Msg"}, Button{128, "&Export"}, Button{2, "&Close"}, Button{998, "&Help"}})
    EXPECT_EQ(TestDesktop::Text(desk.Control(log, b.id)), b.text) << b.id;
}

TEST_F(LogWindowTest, OrderD10C15CutsNameAndDialStringAtTabStops24_109_234) {
  PutLog("logfile2-three-calls.log");
  WritePrivateProfileString("Logfile", "Order", "D10C15", "telva.ini");
  Open();
  // The first stop is 24, and each column adds 8 per character and 5 more: 24 + 10 * 8 + 5 = 109,
  // then 109 + 15 * 8 + 5 = 234. There is one stop more than there are columns, since the last one
  // marks the end.
  EXPECT_EQ(List()->Tabs(), (std::vector<int>{24, 109, 234}));
  EXPECT_EQ(List()->CaptionWindow()->Caption(), "\tName\tPhone");
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "\tBernd Cole\t0 030-5550100\t");
  // An order that is already there is used as it stands and not replaced by the standard one.
  EXPECT_EQ(Ini("Logfile", "Order"), "D10C15");
}

TEST_F(LogWindowTest, OrderTextsAreReadAsTheirColumns) {
  struct Case {
    const char* order;
    std::vector<int> tabs;
    const char* caption;
  };
  // D3 gives 24 + 3 * 8 + 5 = 53 and leaves three letters of "Name". A skipped letter takes its
  // number with it: D10x5C15 has the same stops as D10C15. I99999 is held at 199, the most the
  // comment entry can store.
  const Case cases[] = {
      {"D3", {24, 53}, "\tNam"},                   // a caption is cut to a length given in Order
      {"A6D10H3", {24, 109}, "\tName"},            // hidden columns get no tab and no caption
      {"D10x5C15", {24, 109, 234}, "\tName\tPhone"},  // a letter outside A to O is skipped
      {"I99999", {24, 24 + 199 * 8 + 5}, "\tComments"},  // a length is kept below the column's maximum
  };
  PutLog("logfile2-three-calls.log");
  for (const Case& c : cases) {
    WritePrivateProfileString("Logfile", "Order", c.order, "telva.ini");
    Open();
    EXPECT_EQ(List()->Tabs(), c.tabs) << c.order;
    EXPECT_EQ(List()->CaptionWindow()->Caption(), c.caption) << c.order;
    // The order is read when the window opens, so each case needs a new window.
    CloseView();
  }
}

TEST_F(LogWindowTest, ACaptionLongerThanItsLengthWidensTheColumn) {
  PutLog("logfile2-three-calls.log");
  WritePrivateProfileString("LOGLENGTH", "Name", "2", "telva.ini");
  WritePrivateProfileString("LOGCAPTION", "Duration", "Length of call", "telva.ini");
  Open();
  // Name was set to 2, but its caption has four letters, so D4 is written. "Length of call" has 14
  // characters and raises K from 8 to 14. The widened lengths are what the order keeps.
  EXPECT_EQ(Ini("Logfile", "Order"), "C29D4E8F8G8I199J12K14O11");
  EXPECT_EQ(List()->CaptionWindow()->Caption(),
            "\tPhone\tName\tDate\tFrom\tTo\tComments\tMsg File\tLength of call\tCharge");
}

TEST_F(LogWindowTest, InGermanTheCaptionsAndTheirKeysAreGerman) {
  PutLog("logfile2-three-calls.log");
  // The key is the caption in the current language, so the German window finds this length under
  // "Gebühren" and not under "Charge". The 3 is then raised to the caption's 8 characters.
  WritePrivateProfileString("LOGLENGTH", "Gebühren", "3", "telva.ini");
  WritePrivateProfileString("Language", "CurrentLanguage", "01", "telva.ini");
  HWND log = Open();
  EXPECT_EQ(TestDesktop::Text(log), "Anrufliste");
  EXPECT_EQ(TestDesktop::Text(desk.Control(log, 119)), "&Kommentar ändern");
  // "Gebühren" is 8 characters wide, not its 9 bytes.
  EXPECT_EQ(Ini("Logfile", "Order"), "C29D29E8F8G8I199J12K8O8");
  EXPECT_EQ(List()->CaptionWindow()->Caption(),
            "\tTelefon\tName\tDatum\tVon\tBis\tBemerkungen\tNachricht\tDauer\tGebühren");
  CloseView();
  // Both the module's language and the entry in telva.ini are put back, so a language kept beyond
  // this window does not reach later tests.
  ChronelLanguage()->SetLanguage(0);
  WritePrivateProfileString("Language", "CurrentLanguage", "00", "telva.ini");
}

// No recording is written to disk here, so the bitmap follows from the file name in the record and
// not from a file that exists.
TEST_F(LogWindowTest, OnlyARealRecordingGetsTheWaveBitmap) {
  PutLog("logfile2-three-calls.log");
  Open();
  EXPECT_FALSE(HasBitmap(0));  // no file name
  EXPECT_TRUE(HasBitmap(1));   // CALL0002.WAV
  EXPECT_FALSE(HasBitmap(2));  // the placeholder undef.wav
}

TEST_F(LogWindowTest, EditCommentWritesNameAndCommentBackInPlace) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 108)), "Bernd Cole");
  // The dialog shows the bare number, while the list shows the full dial string "0 030-5550100".
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 107)), "5550100");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 113)), "Exists (CALL0002.WAV)");
  // Typing adds to the text already in the field, so the name becomes "Bernd Cole-Meier".
  desk.TypeInto(desk.Control(dialog, 108), "-Meier");
  desk.TypeInto(desk.Control(dialog, 104), "Wants the offer by Friday");
  desk.Press(dialog, IDOK);
  EXPECT_FALSE(Dialog("Edit Call Log Comment"));
  // The whole file is compared, so a change to another record or a record added at the end would
  // show up as well.
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls-comment-edited.log"));
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            "\t0 030-5550100\tBernd Cole-Meier\t24.12.26\t11:15:30\t11:20:00\tWants the offer by Friday\tCALL0002.WAV\t"
            "00:04:30\t3 units\t");
  EXPECT_TRUE(HasBitmap(1));
  // The line is renewed after the edit, but it must keep its place, its bitmap and the selection.
  EXPECT_EQ(List()->GetSelIndex(), 1);
  EXPECT_TRUE(desk.Boxes().empty()) << BoxText();
}

TEST_F(LogWindowTest, CancelledCommentLeavesFileAndLine) {
  PutLog("logfile2-three-calls.log");
  Open();
  std::vector<std::string> before = Lines();
  // A double click on a line opens the same dialog as the Edit Comment button. The changed name
  // must reach neither the file nor the list when the dialog is cancelled.
  desk.DoubleClick(ListWindow(), 20, 5);  // line 0
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 108)), "Anna Berg");
  desk.TypeInto(desk.Control(dialog, 108), " and more");
  desk.Press(dialog, IDCANCEL);
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls.log"));
  EXPECT_EQ(Lines(), before);
}

TEST_F(LogWindowTest, CommandsWithoutSelectionSayToSelectAnEntry) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  for (int id : {119, 114, 117}) {
    // The window opens with the last line selected, so the selection has to be taken away before
    // each command.
    InTask([&] { List()->SetSelIndex(-1); });
    desk.ClearBoxes();
    desk.Press(log, id);
    EXPECT_EQ(BoxText(), "You must select an entry.") << id;
  }
  // Playing without a selection must end at the message, before any request goes to the
  // controller.
  EXPECT_TRUE(kui->commands.empty());
}

TEST_F(LogWindowTest, PlayAsksTheControllerAndTheButtonFollowsPlayback) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 114);
  EXPECT_EQ(kui->commands, (std::vector<std::string>{"play CALL0002.WAV"}));
  EXPECT_EQ(TestDesktop::Text(desk.Control(log, 114)), "&Stop Msg");
  // The window passes itself as the callback object. The cast to that base class is needed for the
  // comparison, since a base can lie at another address than the whole object.
  EXPECT_EQ(kui->callback, static_cast<TC_AuralonCallBackObj*>(kui->view.get()));
  // Reports the end of playback as the sound device would. The window then gives the button its
  // old text and clears its playing state.
  InTask([&] { kui->callback->WomClosed(nullptr); });
  EXPECT_EQ(TestDesktop::Text(desk.Control(log, 114)), "&Play Msg");
  EXPECT_EQ(kui->view->Playing(), 0);
  // Pressed again while playing, it stops.
  desk.Press(log, 114);
  // The second press sends "stop" and restores the button at once, without waiting for WomClosed.
  desk.Press(log, 114);
  EXPECT_EQ(kui->commands, (std::vector<std::string>{"play CALL0002.WAV", "play CALL0002.WAV", "stop"}));
  EXPECT_EQ(TestDesktop::Text(desk.Control(log, 114)), "&Play Msg");
}

// A negative answer means that playback did not start: -6 has its own message and -1 gets the
// general one. The window sends "stop" even then, and the button must not stay on "&Stop Msg".
TEST_F(LogWindowTest, RefusedPlaybackSaysWhyAndStops) {
  struct Case {
    LRESULT answer;
    const char* text;
  };
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  for (Case c : {Case{-6, "Sound-file not found."}, Case{-1, "Error playing Sound-file."}}) {
    kui->playReply = c.answer;
    kui->commands.clear();
    desk.SelectItem(ListWindow(), 1);
    desk.Press(log, 114);
    EXPECT_EQ(BoxText(), c.text);
    EXPECT_EQ(kui->commands, (std::vector<std::string>{"play CALL0002.WAV", "stop"}));
    EXPECT_EQ(TestDesktop::Text(desk.Control(log, 114)), "&Play Msg");
  }
}

TEST_F(LogWindowTest, NoRecordingToPlayOrDelete) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  for (int line : {0, 2})
    for (int id : {114, 117}) {
      desk.ClearBoxes();
      desk.SelectItem(ListWindow(), line);
      desk.Press(log, id);
      EXPECT_EQ(BoxText(), "There is no Sound-file.") << line << " " << id;
    }
  EXPECT_TRUE(kui->commands.empty());
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls.log"));
}

// The controller still holds a callback pointer to the window during playback. Close therefore
// only asks for the stop and marks itself pending; the window goes when WomClosed arrives, and the
// controller then deletes the object on the destruction notice.
TEST_F(LogWindowTest, ClosingDuringPlaybackWaitsForItsEnd) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 114);
  desk.Press(log, 2);
  EXPECT_EQ(kui->commands.back(), "stop");
  EXPECT_TRUE(IsWindow(log));
  EXPECT_EQ(kui->view->ClosePending(), 1);
  InTask([&] { kui->callback->WomClosed(nullptr); });
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(log));
  EXPECT_EQ(kui->view, nullptr);
}

// Deleting the object directly cannot wait for WomClosed, so the stop request has to go out during
// the deletion itself.
TEST_F(LogWindowTest, AWindowDeletedDuringPlaybackStopsIt) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 114);
  CloseView();
  EXPECT_EQ(kui->commands, (std::vector<std::string>{"play CALL0002.WAV", "stop"}));
}

TEST_F(LogWindowTest, CloseWithoutPlaybackClosesAtOnce) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.Press(log, 2);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(log));
  // The view is null because the controller received the destruction notice and deleted it, not
  // because the test did.
  EXPECT_EQ(kui->view, nullptr);
}

TEST_F(LogWindowTest, DeleteMsgDeletesTheRecordingAndClearsItsName) {
  PutLog("logfile2-three-calls.log");
  // The file is in lower case while the record says CALL0002.WAV, so the deletion must find it
  // regardless of case.
  TestDesktop::WriteFile(desk.SuiteDir() + "/call0002.wav", "RIFF");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  // The answer is set before the press, because the question comes up while the command runs. With
  // No, both the recording and the record must stay.
  desk.AnswerBoxesWith(IDNO);
  desk.Press(log, 117);
  EXPECT_EQ(BoxText(), "Do you really want to delete the file\nCALL0002.WAV ?");
  EXPECT_EQ(desk.Boxes().back().caption, "QUESTION");
  EXPECT_TRUE(TestDesktop::FileExists(desk.SuiteDir() + "/call0002.wav"));
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls.log"));
  desk.AnswerBoxesWith(IDYES);
  desk.Press(log, 117);
  EXPECT_FALSE(TestDesktop::FileExists(desk.SuiteDir() + "/call0002.wav"));
  // Only the file name is cleared. The call itself stays in the log with its duration and charge,
  // and its line loses the bitmap.
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls-recording-deleted.log"));
  EXPECT_FALSE(HasBitmap(1));
  EXPECT_EQ(Lines()[1], "\t0 030-5550100\tBernd Cole\t24.12.26\t11:15:30\t11:20:00\t\t\t00:04:30\t3 units\t");
}

// No recording is written in this test. A file that is already gone must not keep its name in the
// record, or the line would go on offering a message that cannot be played.
TEST_F(LogWindowTest, DeleteMsgOfAMissingFileStillClearsTheName) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.AnswerBoxesWith(IDYES);
  desk.Press(log, 117);
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls-recording-deleted.log"));
}

// The name ../keep.wav leads out of the folder with the log. The file there must survive the
// confirmed command, while the record's name is cleared all the same.
TEST_F(LogWindowTest, DeleteMsgNeverDeletesAFileOutsideTheLogsFolder) {
  {
    TCDbLogFile db;
    db.DbOpen("", "logfile2.log");
    TC_LogFileRow row;
    row.SetText(TC_LogFileRow::kName, "Crafted");
    row.SetText(TC_LogFileRow::kMsgFile, "../keep.wav");
    ASSERT_EQ(db.DbAppend(&row), 0);
    // The database is closed before the window opens the same file.
    db.DbClose();
  }
  TestDesktop::WriteFile(desk.Home() + "/keep.wav", "RIFF");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 0);
  desk.AnswerBoxesWith(IDYES);
  desk.Press(log, 117);
  EXPECT_TRUE(TestDesktop::FileExists(desk.Home() + "/keep.wav"));
  TCDbLogFile db;
  db.DbOpen("", "logfile2.log");
  TC_LogFileRow row;
  // Records count from 1, unlike the list's lines, which count from 0.
  ASSERT_EQ(db.ReadRow(1, row), 0);
  db.DbClose();
  EXPECT_EQ(row.AsString(TC_LogFileRow::kMsgFile), "");
}

TEST_F(LogWindowTest, ExportWritesTheLogAsText) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  std::string out = desk.SuiteDir() + "/calls.csv";
  // The file dialog opens while the Export command runs, so its answer has to be ready before the
  // press.
  desk.AnswerFileDialogs({out});
  desk.Press(log, 128);
  ASSERT_TRUE(TestDesktop::FileExists(out));
  std::string text = TestDesktop::ReadFile(out);
  EXPECT_NE(text.find("Bernd Cole"), std::string::npos);
  // Exporting only reads: the log must be the same byte for byte afterwards.
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls.log"));
}

TEST_F(LogWindowTest, HelpAndNoSoundCard) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.Press(log, 998);
  ASSERT_FALSE(desk.HelpRequests().empty());
  EXPECT_EQ(desk.HelpRequests().back().file, "kyo.hlp");
  EXPECT_EQ(desk.HelpRequests().back().data, 5409u);
  EXPECT_TRUE(IsWindowEnabled(desk.Control(log, 114)));
  CloseView();
  // The sound card entry takes effect when the window is made, so the test closes the first window
  // and opens another. Without the entry, as above, the Play button is enabled.
  WritePrivateProfileString("Uses", "SoundCard", "0", "Fantel.Ini");
  log = Open();
  EXPECT_FALSE(IsWindowEnabled(desk.Control(log, 114)));
}

TEST_F(LogWindowTest, AfterTwentyLinesDroppedLineZeroEditsRecord21) {
  desk.SetListBoxCapacity(10);
  {
    TCDbLogFile db;
    db.DbOpen("", "logfile2.log");
    for (int n = 1; n <= 30; ++n) {
      TC_LogFileRow row;
      row.SetText(TC_LogFileRow::kName, "Caller " + std::to_string(n));
      ASSERT_EQ(db.DbAppend(&row), 0);
    }
    db.DbClose();
  }
  HWND log = Open();
  EXPECT_EQ(List()->GetCount(), 10);
  EXPECT_EQ(List()->DroppedLines(), 20);
  EXPECT_EQ(List()->RecordOf(0), 21);
  desk.SelectItem(ListWindow(), 0);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 108)), "Caller 21");
  desk.Press(dialog, IDCANCEL);
}

TEST_F(LogWindowTest, ACallLoggedWhileTheCommentDialogWaitsDoesNotMoveTheEdit) {
  desk.SetListBoxCapacity(3);
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);  // Bernd Cole, record 2
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  // The controller logs a call meanwhile: the full list drops its top line.
  InTask([&] {
    TC_LogFileRow row;
    row.SetText(TC_LogFileRow::kName, "Late caller");
    kui->logDb.DbOpen("", "logfile2.log");
    ASSERT_EQ(kui->logDb.DbAppend(&row), 0);
    kui->logDb.DbClose();
    kui->view->LogFileAppend(&row);
  });
  EXPECT_EQ(List()->DroppedLines(), 1);
  desk.TypeInto(desk.Control(dialog, 104), "Checked");
  desk.Press(dialog, IDOK);
  TCDbLogFile db;
  db.DbOpen("", "logfile2.log");
  TC_LogFileRow two, three;
  ASSERT_EQ(db.ReadRow(2, two), 0);
  ASSERT_EQ(db.ReadRow(3, three), 0);
  db.DbClose();
  EXPECT_EQ(two.AsString(TC_LogFileRow::kComments), "Checked");
  // Record 3 took over the line that was selected when the dialog opened, so a write by line
  // number would land here.
  EXPECT_EQ(three.AsString(TC_LogFileRow::kComments), "");
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Bernd Cole"), std::string::npos);
  EXPECT_NE(lines[0].find("Checked"), std::string::npos);
  EXPECT_NE(lines[2].find("Late caller"), std::string::npos);
}

// Makes the same changes as the test that presses OK and expects the same file, so ending the
// dialog from outside keeps what the user has typed.
TEST_F(LogWindowTest, KillEditRemarksDialogEndsItAsOk) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  desk.TypeInto(desk.Control(dialog, 108), "-Meier");
  desk.TypeInto(desk.Control(dialog, 104), "Wants the offer by Friday");
  InTask([&] { kui->view->KillEditRemarksDialog(); });
  desk.RunUntilIdle();
  EXPECT_FALSE(Dialog("Edit Call Log Comment"));
  // The pointer to the open dialog must be cleared, since the second call relies on it to see that
  // there is nothing to end.
  EXPECT_EQ(TCEditRemarksDialog::OpenDialog(), nullptr);
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls-comment-edited.log"));
  // Nothing is open now: nothing happens.
  InTask([&] { kui->view->KillEditRemarksDialog(); });
}

TEST_F(LogWindowTest, LogFileAppendAddsTheNewCallAtTheBottom) {
  PutLog("logfile2-three-calls.log");
  Open();
  InTask([&] {
    // The call comes from the profile's own country and area, so the list shows only the prefix
    // and number, "0 4711". The new line is selected, as the newest call is after opening.
    kui->view->LogFileAppend("1", "49", "89", "4711", "Dora Eck", "26.12.26", "08:00:00", "08:02:00", "0",
                             "New", "CALL0004.WAV", "00:02:00", "", 0);
  });
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "\t0 4711\tDora Eck\t26.12.26\t08:00:00\t08:02:00\tNew\tCALL0004.WAV\t00:02:00\t\t");
  EXPECT_TRUE(HasBitmap(3));
  EXPECT_EQ(List()->GetSelIndex(), 3);
}

// --- Bad files ---------------------------------------------------------------------------------

TEST_F(LogWindowTest, AGarbageOrCutLogIsAnErrorAndStaysAsItIs) {
  struct Case {
    const char* fixture;
  };
  // With either file the window still opens, but with an empty list and one message. Neither the
  // edit command nor a newly logged call may write afterwards, because that would destroy what
  // might still be recovered from the file.
  for (Case c : {Case{"logfile2-garbage.log"}, Case{"logfile2-cut-header.log"}}) {
    PutLog(c.fixture);
    // Boxes of the previous pass are cleared, so the message checked below comes from this file.
    desk.ClearBoxes();
    HWND log = Open();
    ASSERT_TRUE(log) << c.fixture;
    EXPECT_EQ(List()->GetCount(), 0) << c.fixture;
    EXPECT_EQ(List()->FileTrouble(), kStovikNotUsable) << c.fixture;
    EXPECT_EQ(BoxText(), "The call log logfile2.log cannot be read. It is left as it is.") << c.fixture;
    desk.Press(log, 119);
    InTask([&] {
      TC_LogFileRow row;
      kui->view->LogFileAppend(&row);
    });
    EXPECT_EQ(Log(), FixtureBytes(c.fixture)) << c.fixture;
    CloseView();
  }
}

// Unlike an unusable file, a damaged one still lists its readable calls and even opens the comment
// dialog. The refusal comes when OK tries to write.
TEST_F(LogWindowTest, ADamagedLogIsShownAndNeverWritten) {
  PutLog("logfile2-damaged.log");
  TestDesktop::WriteFile(desk.SuiteDir() + "/call0002.wav", "RIFF");
  HWND log = Open();
  EXPECT_EQ(List()->FileTrouble(), kStovikDamaged);
  EXPECT_EQ(BoxText(),
            "The call log logfile2.log is damaged. Its calls are shown, but nothing in it can be changed.");
  ASSERT_GE(List()->GetCount(), 1);
  desk.SelectItem(ListWindow(), 0);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  desk.TypeInto(desk.Control(dialog, 104), "Lost?");
  desk.Press(dialog, IDOK);
  EXPECT_EQ(BoxText(), "The call could not be written to the call log.");
  EXPECT_EQ(Log(), FixtureBytes("logfile2-damaged.log"));
  // The line is checked too: it must not show a comment that the file did not take.
  EXPECT_EQ(Lines()[0].find("Lost?"), std::string::npos);
}

TEST_F(LogWindowTest, ATornTailIsRepairedByTheKernelAndListed) {
  PutLog("logfile2-torn-tail.log");
  Open();
  EXPECT_EQ(List()->FileTrouble(), 0);
  EXPECT_EQ(List()->GetCount(), 2);
  // The size is 11 + 2 * 409 = 829 bytes, so the incomplete end is gone and two whole records are
  // left. Each takes 6 bytes more than the 403 of a row.
  EXPECT_EQ(Log().size(), 11u + 2 * 409);
}

// --- A long log --------------------------------------------------------------------------------

TEST_F(LogWindowTest, TenThousandCallsOpenAndScroll) {
  {
    TCDbLogFile db;
    db.DbOpen("", "logfile2.log");
    for (int n = 1; n <= 10000; ++n) {
      TC_LogFileRow row;
      row.SetText(TC_LogFileRow::kName, "Caller " + std::to_string(n));
      row.SetText(TC_LogFileRow::kPhone, std::to_string(1000000 + n));
      row.SetText(TC_LogFileRow::kCountryCode, "49");
      row.SetText(TC_LogFileRow::kAreaCode, "89");
      row.SetText(TC_LogFileRow::kComments, "A call of the long log");
      // Every seventh call has a recording, so the long list mixes lines with and without the
      // bitmap.
      if (n % 7 == 0) row.SetText(TC_LogFileRow::kMsgFile, "CALL" + std::to_string(n) + ".WAV");
      ASSERT_EQ(db.DbAppend(&row), 0);
    }
    db.DbClose();
  }
  HWND log = Open();
  ASSERT_TRUE(log);
  EXPECT_EQ(List()->GetCount(), 10000);
  EXPECT_EQ(List()->GetSelIndex(), 9999);
  // The last line is selected and must be in view. The bound of 9980 leaves room for different
  // window heights.
  EXPECT_GE(List()->GetTopIndex(), 9990 - 10);
  EXPECT_EQ(List()->RecordOf(9999), 10000);
  desk.PressKey(ListWindow(), telva::key::Home);
  EXPECT_EQ(List()->GetTopIndex(), 0);
  EXPECT_EQ(List()->GetSelIndex(), 0);
  desk.PressKey(ListWindow(), telva::key::PageDown);
  // How far Page Down goes depends on the height of the list, so the test only asks that the
  // selection moved.
  EXPECT_GT(List()->GetSelIndex(), 0);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  std::string name = TestDesktop::Text(desk.Control(dialog, 108));
  // Compares with the selection actually reached: line n must open the call of record n + 1.
  EXPECT_EQ(name, "Caller " + std::to_string(List()->GetSelIndex() + 1));
  desk.Press(dialog, IDCANCEL);
}

// --- Pictures ----------------------------------------------------------------------------------

TEST_F(LogWindowTest, PicturesOfTheWindowAndTheCommentDialog) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  std::string window = desk.Screenshot(log, "calllog-window");
  EXPECT_TRUE(TestDesktop::FileExists(window) || std::fopen(window.c_str(), "rb"));
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  // Checks how the controls are drawn and not just their state, so a field that wrongly looks
  // greyed out is noticed.
  EXPECT_TRUE(TestDesktop::LooksEnabled(desk.Control(dialog, 108)));
  EXPECT_TRUE(TestDesktop::LooksEnabled(desk.Control(dialog, IDOK)));
  desk.Screenshot(dialog, "calllog-comment-dialog");
  desk.Press(dialog, IDCANCEL);
}

}  // namespace
}  // namespace logtest
