// Class library MDI: the window menu lists the open children and activates the one chosen; children made during another task's send are painted and shown.
#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/kernel/module.h"
#include "platform/owl/mdi.h"
#include "platform/owl/module.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kMakeChild = WM_USER + 7;

constexpr MENUITEMTEMPLATE kFile[] = {MenuItem("E&xit", 24310)};
constexpr MENUITEMTEMPLATE kWindow[] = {
    MenuItem("&Cascade", CM_CASCADECHILDREN),
    MenuItem("&Tile", CM_TILECHILDREN),
    MenuItem("Arrange &Icons", CM_ARRANGEICONS),
    MenuItem("C&lose All", CM_CLOSECHILDREN),
};
constexpr MENUITEMTEMPLATE kBar[] = {Popup("&File", kFile), Popup("&Window", kWindow)};
const TResource kResources[] = {MenuResource("MDIMENU", kBar)};
const TModuleDeclaration kModule("MdiTests", {}, kResources);

TModule* TestModule() {
  static TModule module("MdiTests", kModule.Instance());
  return &module;
}

// A client that opens a child when told to, as a server does for another program.
class TTestClient : public TMDIClient {
 public:
  TTestClient() : TMDIClient(TestModule()) {}
  TMDIChild* Open(const char* title) {
    auto* child = new TMDIChild(*this, title, new TWindow(nullptr, "inner", TestModule()), TestModule());
    child->Create();
    return child;
  }

 protected:
  bool DispatchEvent(TEventInfo& e) override {
    if (e.message == kMakeChild) {
      e.result = Open(reinterpret_cast<const char*>(e.lParam)) ? 1 : 0;
      return true;
    }
    return TMDIClient::DispatchEvent(e);
  }
};

class TTestApp : public TApplication {
 public:
  TTestApp(TTestClient** client, TMDIFrame** frame) : TApplication("MdiTest"), client_(client), frame_(frame) {}
  void InitMainWindow() override {
    *client_ = new TTestClient();
    *frame_ = new TMDIFrame("MDI Test", "MDIMENU", **client_, TestModule());
    (*frame_)->Attr.W = 480;
    (*frame_)->Attr.H = 320;
    SetMainWindow(*frame_);
  }

 private:
  TTestClient** client_;
  TMDIFrame** frame_;
};

class MdiTest : public ::testing::Test {
 protected:
  // The program that shows the frame runs in a task of its own until it is closed.
  void StartFrame() {
    telva::StartTask("MdiFrame", [this] {
      TTestApp app(&client, &frame);
      return app.Run();
    });
    desk.RunUntilIdle();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->HWindow, 0);
  }
  void TearDown() override {
    if (frame && IsWindow(frame->HWindow)) PostMessage(frame->HWindow, WM_CLOSE, 0, 0);
    desk.RunUntilIdle();
  }

  // Opens a child in the frame's task, as another program asks it to.
  TMDIChild* Open(const char* title) {
    desk.RunInTask([&] { SendMessage(client->HWindow, kMakeChild, 0, reinterpret_cast<LPARAM>(title)); });
    return client->GetActiveMDIChild();
  }

  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    HMENU m = client->GetWindowMenu();
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      UINT id = GetMenuItemID(m, i);
      if (id < IDW_FIRSTMDICHILD || id >= IDW_FIRSTMDICHILD + TMDIClient::kListedChildren) continue;
      char text[100] = "";
      GetMenuString(m, i, text, sizeof text, MF_BYPOSITION);
      bool checked = GetMenuState(m, i, MF_BYPOSITION) & MF_CHECKED;
      out.push_back(std::string(text) + (checked ? " *" : ""));
    }
    return out;
  }

  telva::TestDesktop desk;
  TTestClient* client = nullptr;
  TMDIFrame* frame = nullptr;
};

TEST_F(MdiTest, TheWindowMenuListsTheChildrenAndTheChosenOneBecomesActive) {
  StartFrame();
  ASSERT_NE(client->GetWindowMenu(), 0);
  int own = GetMenuItemCount(client->GetWindowMenu());
  EXPECT_EQ(own, 4);  // no children: nothing listed, no separator
  TMDIChild* a = Open("Alpha");
  TMDIChild* b = Open("Beta & Co");
  TMDIChild* c = Open("Gamma");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&1 Alpha", "&2 Beta && Co", "&3 Gamma *"}));
  EXPECT_EQ(GetMenuState(client->GetWindowMenu(), own, MF_BYPOSITION) & MF_SEPARATOR, UINT{MF_SEPARATOR});

  PostMessage(frame->HWindow, WM_COMMAND, IDW_FIRSTMDICHILD + 0, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(client->GetActiveMDIChild(), a);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&1 Alpha *", "&2 Beta && Co", "&3 Gamma"}));

  // A new title is listed; a child that goes leaves the list.
  desk.RunInTask([&] { b->SetCaption("Delta"); });
  EXPECT_EQ(Listed()[1], "&2 Delta");
  desk.RunInTask([&] { a->Destroy(); });
  desk.RunUntilIdle();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"&1 Delta", "&2 Gamma *"}));
  // A command beyond the list does nothing.
  PostMessage(frame->HWindow, WM_COMMAND, IDW_FIRSTMDICHILD + 5, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(client->GetActiveMDIChild(), c);
  desk.RunInTask([&] { client->CloseChildren(); });
  desk.RunUntilIdle();
  EXPECT_EQ(GetMenuItemCount(client->GetWindowMenu()), own);
}

TEST_F(MdiTest, AMinimisedChildChosenFromTheListIsRestored) {
  StartFrame();
  TMDIChild* a = Open("Alpha");
  TMDIChild* b = Open("Beta");
  desk.RunInTask([&] { a->Minimize(true); });
  ASSERT_TRUE(a->IsMinimized());
  PostMessage(frame->HWindow, WM_COMMAND, IDW_FIRSTMDICHILD + 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(a->IsMinimized());
  EXPECT_EQ(client->GetActiveMDIChild(), a);
  (void)b;
}

TEST_F(MdiTest, ChildrenMadeDuringAnotherTasksSendArePaintedAndShownWithTheMenuBar) {
  StartFrame();
  HWND bar = telva::MenuBarWindow(frame->HWindow);
  ASSERT_NE(bar, 0);
  std::uint32_t barBefore = desk.PixelAt(bar, 12, 8);
  // Another program's task sends; the child and its inner window are made in that send.
  LRESULT made = 0;
  desk.RunInTask([&] {
    made = SendMessage(client->HWindow, kMakeChild, 0, reinterpret_cast<LPARAM>("From another task"));
  });
  ASSERT_EQ(made, 1);
  desk.RunUntilIdle();
  TMDIChild* child = client->GetActiveMDIChild();
  ASSERT_NE(child, nullptr);
  // Each window belongs to the frame's task, was painted there, and shows.
  EXPECT_EQ(GetWindowTask(child->HWindow), GetWindowTask(frame->HWindow));
  for (HWND h : {child->HWindow, child->GetClientWindow()->HWindow, bar}) {
    SCOPED_TRACE(h == bar ? "the menu bar" : h == child->HWindow ? "the child" : "its inner window");
    EXPECT_TRUE(telva::TestDesktop::Shows(h));
    RECT update;
    EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
  }
  // The inner window paints nothing of its own; the caption strip and the bar are drawn.
  for (HWND h : {child->HWindow, bar}) {
    SIZE painted = telva::TestDesktop::BackingSize(h);
    EXPECT_GT(painted.cx, 0);
    EXPECT_GT(painted.cy, 0);
  }
  // The caption strip carries the active colour; the bar still shows its first item.
  COLORREF active = GetSysColor(COLOR_ACTIVECAPTION);
  std::uint32_t expected = (GetRValue(active) << 16) | (GetGValue(active) << 8) | GetBValue(active);
  EXPECT_EQ(desk.PixelAt(child->HWindow, 2, 2), expected);
  EXPECT_EQ(desk.PixelAt(bar, 12, 8), barBefore);
  desk.Screenshot(frame->HWindow, "mdi-child-from-another-task");
}

}  // namespace
