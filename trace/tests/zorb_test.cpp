// Tests of the trace library: lines and formatted lines, the sink, the debugger echo, the registry and ZorbCmd, linked lists.
#include "trace/zorb.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using telva::TestDesktop;

namespace {

// A stand-in for the trace server's list: keeps the lines and a more-info per line.
class FakeList : public TC_ZorbList {
 public:
  // A line and its more-info are added together, so the returned index finds both. A refusal
  // answers -2 and adds neither.
  int AddString(const char* line) override {
    if (refuse) return -2;
    lines.push_back(line);
    more.push_back(std::make_unique<TC_MoreInfo>());
    return static_cast<int>(lines.size()) - 1;
  }
  TC_MoreInfo* GetMoreInfo(int index) override {
    // The range check turns an index such as the -2 of a refused line into null instead of reading
    // outside the vector.
    return index >= 0 && index < static_cast<int>(more.size()) ? more[static_cast<std::size_t>(index)].get() : nullptr;
  }
  bool refuse = false;
  std::vector<std::string> lines;
  std::vector<std::unique_ptr<TC_MoreInfo>> more;
};

class ZorbTest : public ::testing::Test {
 protected:
  // Replaces the whole file, so the switch is the only setting in it afterwards.
  void UseServer(bool on) {
    TestDesktop::WriteFile(desk.WindowsDir() + "/Zorbal.Ini",
                           std::string("[General]\nMakeUseOfServer=") + (on ? "1" : "0") + "\n");
  }
  TestDesktop desk;
};

TEST_F(ZorbTest, LinesAndFormattedLinesReachTheBoxAndTheSink) {
  TC_Zorbal box("DialJob Output");
  box.Write("Dial started");
  box.Write("Number", "0711 123456");
  box.Printf("Attempt %i of %i, %s", 2, 3, "busy");
  // The second argument of Write is not part of the line: the box keeps just "Number", and the
  // extra text is found in the sink entry's more.
  const std::vector<std::string> expected{"Dial started", "Number", "Attempt 2 of 3, busy"};
  EXPECT_EQ(std::vector<std::string>(box.Lines().begin(), box.Lines().end()), expected);
  EXPECT_EQ(ZorbLinesOf("DialJob Output"), expected);
  std::vector<TZorbLine> sink = ZorbSinkLines();
  ASSERT_EQ(sink.size(), 3u);
  EXPECT_EQ(sink[1].box, "DialJob Output");
  EXPECT_EQ(sink[1].more, "0711 123456");
  EXPECT_EQ(sink[0].more, "");
}

TEST_F(ZorbTest, PrintfTakesWsprintfFormats) {
  TC_Zorbal box("Formats");
  const struct {
    const char* format;
    long value;
    const char* line;
  } cases[] = {
      {"Now %i Buffers in Q", 3, "Now 3 Buffers in Q"},
      {"%li ms", 20000L, "20000 ms"},
      {"WCSH %04x", 0xBEEF, "WCSH beef"},
      {"%04X", 0x1A, "001A"},
      {"rc==%i", -15, "rc==-15"},
  };
  // The arguments are variadic, so their type must match the format: %li needs the long itself,
  // while %i and %x need an int.
  for (const auto& c : cases) {
    if (std::string(c.format).find("%l") != std::string::npos) box.Printf(c.format, c.value);
    else box.Printf(c.format, static_cast<int>(c.value));
    EXPECT_EQ(box.Lines().back(), c.line) << c.format;
  }
  box.Printf("%u Bits, %c", 16u, 'x');
  EXPECT_EQ(box.Lines().back(), "16 Bits, x");
}

TEST_F(ZorbTest, AFormattedLineStopsAt1023BytesOnACharacterBoundary) {
  TC_Zorbal box("Long");
  std::string umlauts;
  for (int i = 0; i < 600; ++i) umlauts += "\xC3\xBC";  // 1200 bytes of ü
  box.Printf("x%s", umlauts.c_str());                   // ü ends at odd offsets: 1023 would split one
  // One byte for the x and 511 characters of two bytes make 1023, so the cut falls between two
  // characters.
  EXPECT_EQ(box.Lines().back(), "x" + umlauts.substr(0, 1022));
  box.Printf("%s", std::string(2000, 'a').c_str());
  EXPECT_EQ(box.Lines().back().size(), 1023u);
}

TEST_F(ZorbTest, ABoxKeepsItsLast500Lines) {
  TC_Zorbal box("Many");
  for (int i = 0; i < 502; ++i) box.Printf("line %i", i);
  ASSERT_EQ(box.Lines().size(), TC_Zorbal::kKeptLines);
  EXPECT_EQ(box.Lines().front(), "line 2");
  EXPECT_EQ(box.Lines().back(), "line 501");
  EXPECT_EQ(ZorbLinesOf("Many").size(), 502u);
}

TEST_F(ZorbTest, BadArgumentsLeaveTheCallerAlone) {
  TC_Zorbal box(nullptr);
  EXPECT_EQ(box.Name, "");
  box.Write(nullptr);
  box.Write(nullptr, nullptr);
  box.Printf(nullptr);
  // Each Write with null leaves an empty line, while Printf without a format leaves none. That
  // makes two lines, which are also found under the null name.
  EXPECT_EQ(std::vector<std::string>(box.Lines().begin(), box.Lines().end()), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(ZorbLinesOf(nullptr).size() == 2u);
}

// Echoing covers only the lines written between the two EchoToDebugger calls, as null switches it
// off again. Extra text is set between dashes after the line.
TEST_F(ZorbTest, ABoxEchoesToTheDebuggerOutputWithItsModulesPrefixWhenAsked) {
  TC_Zorbal box("Kabloer");
  box.Write("not echoed");
  box.EchoToDebugger("Kablo: ");
  box.Write("About to open ");
  box.Write("Device", "0x1000");
  box.EchoToDebugger(nullptr);
  box.Write("not echoed either");
  EXPECT_EQ(desk.DebugLines(), (std::vector<std::string>{"Kablo: About to open ", "Kablo: Device -- 0x1000 --"}));
}

// This test does without the fixture, whose desk member would already hold a session. The inner
// block ends the first session before the second begins.
TEST(ZorbLibrary, TheSinkStartsEmptyWithEachSession) {
  {
    TestDesktop first;
    TC_Zorbal box("Earlier");
    box.Write("old");
    ASSERT_EQ(ZorbLinesOf("Earlier").size(), 1u);
  }
  TestDesktop second;  // the library starts again with the new session
  EXPECT_TRUE(ZorbSinkLines().empty());
}

TEST_F(ZorbTest, TheRegistryCountsFromOneInTheOrderOfCreation) {
  TC_Registry registry("Zorbal.Ini");
  // The count is one more than the number of boxes, so valid entries run from 1 to GetCount() - 1,
  // and 0 or the count itself gives null.
  EXPECT_EQ(registry.GetCount(), 1);
  auto first = std::make_unique<TC_Zorbal>("first");
  TC_Zorbal second("second");
  EXPECT_EQ(registry.GetCount(), 3);
  EXPECT_EQ(registry.GetEntry(0), nullptr);
  EXPECT_EQ(registry.GetEntry(1), first.get());
  EXPECT_EQ(registry.GetEntry(2), &second);
  EXPECT_EQ(registry.GetEntry(3), nullptr);
  EXPECT_EQ(registry.GetEntry(-1), nullptr);
  first.reset();
  EXPECT_EQ(registry.GetCount(), 2);
  // Deleting a box closes the gap, so an index is good only until the next box goes.
  EXPECT_EQ(registry.GetEntry(1), &second);
}

// The trace server's window: logs ZorbCmd and, for a new box, links a list to it as the server does.
struct ServerLog {
  std::vector<std::pair<WPARAM, TC_Zorbal*>> commands;
  FakeList list;
};
// A window procedure gets no pointer to the test, so the log is reached through this global. While
// it is null the messages go to DefWindowProc and nothing is logged.
ServerLog* g_server = nullptr;

LRESULT CALLBACK ServerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // RegisterWindowMessage gives the same number for the same text, so sender and receiver agree on
  // the message by name.
  if (msg == RegisterWindowMessage("ZorbCmd") && g_server) {
    auto* box = reinterpret_cast<TC_Zorbal*>(l);
    g_server->commands.emplace_back(w, box);
    // Command 1 announces a new box. Linking the list right here lets it receive the box's first
    // line already. For other commands the pointer is only recorded.
    if (w == 1 && box) box->WindowLink = &g_server->list;
    return 1;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

HWND StartServer() {
  WNDCLASS wc;
  wc.lpfnWndProc = ServerProc;
  wc.lpszClassName = "ZorbTestServer";
  // The window is created in a different task, and CS_GLOBALCLASS makes the class usable beyond
  // the module that registered it.
  wc.style = CS_GLOBALCLASS;
  RegisterClass(&wc);
  HWND server = 0;
  // The handle is returned to the test, so this relies on StartTask coming back only after the new
  // task has created its window and waits for messages. The captured reference is not used after
  // that point.
  telva::StartTask("Zorbhost", [&server] {
    server = CreateWindow("ZorbTestServer", "Zorbal Server", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  return server;
}

TEST_F(ZorbTest, ARegisteredServerHearsOfEveryBoxAndShowsItsLines) {
  ServerLog log;
  g_server = &log;
  UseServer(true);
  HWND server = StartServer();
  ASSERT_TRUE(server);
  TC_Zorbal* seen = nullptr;
  desk.RunInTask([&] {
    // The registry object is a temporary and is gone before the box is made, yet the box is still
    // announced: the registration does not depend on the object's life.
    TC_Registry("Zorbal.Ini").RegisterServer(server);
    TC_Zorbal box("Kabloer");
    // The box is gone when the expectations run, so this address is only compared and never
    // followed.
    seen = &box;
    box.Write("About to open ");
    box.Write("Device Opened", "device 0");
  });
  // The log is a local, so the window procedure must lose its pointer before the log goes out of
  // scope.
  g_server = nullptr;
  ASSERT_EQ(log.commands.size(), 2u);
  // The box sends 1 when it is made and 2 when it goes, with the same address both times.
  EXPECT_EQ(log.commands[0], std::make_pair(WPARAM{1}, seen));
  EXPECT_EQ(log.commands[1], std::make_pair(WPARAM{2}, seen));
  EXPECT_EQ(log.list.lines, (std::vector<std::string>{"About to open ", "Device Opened"}));
  EXPECT_STREQ(log.list.more[0]->GetText(), "");
  EXPECT_STREQ(log.list.more[1]->GetText(), "device 0");
  // The title of a line's more-info is the name of the box that wrote it.
  EXPECT_STREQ(log.list.more[1]->GetTitle(), "Kabloer");
}

// Being announced takes both a registered window and the switch set to 1. The three boxes try a
// missing switch, a switch of 0, and a set switch after the window was unregistered with 0.
TEST_F(ZorbTest, NoZorbCmdWithoutTheServerSwitchOrAfterUnregistering) {
  ServerLog log;
  g_server = &log;
  HWND server = StartServer();
  desk.RunInTask([&] {
    TC_Registry registry("Zorbal.Ini");
    registry.RegisterServer(server);
    { TC_Zorbal box("switch absent"); }
    UseServer(false);
    { TC_Zorbal box("switch 0"); }
    UseServer(true);
    registry.RegisterServer(0);
    { TC_Zorbal box("unregistered"); }
  });
  g_server = nullptr;
  EXPECT_TRUE(log.commands.empty());
}

TEST_F(ZorbTest, TheLinkedListGetsLinesOnlyWhileTheOutputFlagIsSet) {
  FakeList list;
  TC_Zorbal box("Flags");
  box.WindowLink = &list;
  box.Write("shown");
  // Output stops only the linked list; the box itself goes on storing lines.
  box.Output = 0;
  box.Write("not shown");
  box.Output = 1;
  list.refuse = true;  // a full list: the line is not shown, the caller goes on
  box.Write("refused", "more");
  box.WindowLink = nullptr;
  box.Write("no list");
  EXPECT_EQ(list.lines, (std::vector<std::string>{"shown"}));
  // The four are "shown", "not shown", "refused" and "no list", of which only the first reached
  // the list.
  EXPECT_EQ(box.Lines().size(), 4u);  // the box keeps them all
}

TEST_F(ZorbTest, AMoreInfoStartsEmpty) {
  TC_MoreInfo more;
  EXPECT_STREQ(more.GetText(), "");
  EXPECT_STREQ(more.GetTitle(), "");
  more.SetText("0711 123456");
  // A null title is stored as empty text, so readers never get a null pointer back.
  more.SetTitle(nullptr);
  EXPECT_STREQ(more.GetText(), "0711 123456");
  EXPECT_STREQ(more.GetTitle(), "");
}

}  // namespace
