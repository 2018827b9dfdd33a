// Menus: the calls on menus and templates, the system menu and menu bars opened by keys, pop-up menus chosen from.
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using telva::TestDesktop;
namespace key = telva::key;

namespace {

// Tests menus on three levels: direct calls on a loaded menu, the bar and system menu of a dialog,
// and a pop-up tracked by another task. The tables here form a resource that the dialog template
// and LoadMenu find by name. StartHandset runs the dialog in its own task, and HandsetProc writes
// commands, system commands and pop-up openings into g_seen in the order they arrive. A test then
// sends keys or clicks and checks that record along with the windows and pixels shown.
constexpr MENUITEMTEMPLATE kModules[] = {
    MenuItem("&Phone book", 131),
    MenuItem("&Function keys", 129),
    MenuSeparator(),
    MenuItem("&Log book", 126, MF_GRAYED),
};
constexpr MENUITEMTEMPLATE kTools[] = {
    MenuItem("&Redial\tCtrl+R", 130),
    MenuItem("Re&cord", 122, MF_CHECKED),
};
// The order gives each pop-up its position, which the tests see again: opening &Modules is
// recorded as "init popup 0", &Tools as "init popup 1".
constexpr MENUITEMTEMPLATE kBar[] = {
    Popup("&Modules", kModules),
    Popup("&Tools", kTools),
};

constexpr DLGITEMTEMPLATE kItems[] = {EditText(102, 4, 4, 120, 12), DefPushButton("OK", IDOK, 130, 4, 40, 14)};
constexpr DLGTEMPLATE kDialog{.caption = "Handset",
                              .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                              .cx = 180,
                              .cy = 24,
                              .fontName = "MS Sans Serif",
                              .items = kItems,
                              .menu = "IDM_KYO2"};

const TResource kResources[] = {
    MenuResource("IDM_KYO2", kBar),
};
const TModuleDeclaration kModule("MenuTests", {}, kResources);

std::vector<std::string> g_seen;

// TRUE ends the handling of a message, FALSE leaves it to the dialog's default. Commands return
// TRUE without ending the dialog, so OK or Esc does not close it here.
BOOL CALLBACK HandsetProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_INITDIALOG: {
      // FALSE asks for this window's own copy of the system menu, which can be changed; the two
      // entries are appended after Close, at positions 4 and 5.
      HMENU sys = GetSystemMenu(hwnd, FALSE);
      AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
      AppendMenu(sys, MF_STRING, 103, "Se&tup...");
      return TRUE;
    }
    case WM_COMMAND:
      // HIWORD(l) holds a control's notification code and is 0 for a menu choice, so the edit
      // field's notifications stay out of the record.
      if (HIWORD(l) == 0) g_seen.push_back("command " + std::to_string(LOWORD(w)));
      return TRUE;
    case WM_SYSCOMMAND:
      // SC_KEYMENU is left out since it only tells that a key opened the menu. The mask serves the
      // comparison alone; the full value is recorded, so 103 stays 103 and not 96.
      if ((w & 0xFFF0) != SC_KEYMENU) g_seen.push_back("syscommand " + std::to_string(w));
      return FALSE;  // the default handling too
    case WM_INITMENUPOPUP:
      // LOWORD(l) is the position of the pop-up. The system menu also gives 0, so the record does
      // not tell it from &Modules.
      g_seen.push_back("init popup " + std::to_string(LOWORD(l)));
      return FALSE;
  }
  return FALSE;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { g_seen.clear(); }
  void StartHandset() {
    telva::StartTask("Handset", [this] {
      handset = CreateDialogIndirectParam(kModule.Instance(), &kDialog, 0, HandsetProc, 0);
      MSG m;
      while (GetMessage(&m, 0, 0, 0))
        if (!IsDialogMessage(handset, &m)) DispatchMessage(&m);
      return 0;
    });
    desk.RunUntilIdle();
    ASSERT_NE(handset, 0);
    g_seen.clear();
  }
  // The focus is asked for again at each step, because opening a menu may move it. Alt is released
  // only after the letter, when the menu is already open.
  void AltKey(int k, const char* text) {
    desk.KeyDown(GetFocus(), key::Alt);
    desk.PressKey(GetFocus(), k, text);
    desk.KeyUp(GetFocus(), key::Alt);
  }
  TestDesktop desk;
  HWND handset = 0;
};

TEST_F(MenuTest, MenuCallsBuildReadAndChangeMenus) {
  desk.RunInTask([] {
    HMENU bar = LoadMenu(kModule.Instance(), "IDM_KYO2");
    ASSERT_TRUE(IsMenu(bar));
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU modules = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuItemCount(modules), 4);
    EXPECT_EQ(GetMenuItemID(modules, 1), 129u);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a pop-up
    // Commands are found in the pop-ups.
    EXPECT_EQ(GetMenuState(bar, 126, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // Both calls answer the state before the change: item 122 starts checked in kTools, is
    // cleared, then checked again.
    EXPECT_EQ(CheckMenuItem(bar, 122, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 122, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(EnableMenuItem(bar, 126, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & 0xFF, static_cast<UINT>(MF_POPUP));
    // For a pop-up the low byte holds flags and the high byte the number of its items, 4 in
    // &Modules.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 4u);
    char text[8];
    // Eight bytes hold seven characters and the null, so the text ends right before the tab and
    // the key name.
    EXPECT_EQ(GetMenuString(bar, 130, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "&Redial");  // cut to the buffer
    EXPECT_TRUE(InsertMenu(modules, 0, MF_BYPOSITION | MF_STRING, 123, "&Queue"));
    EXPECT_EQ(GetMenuItemID(modules, 0), 123u);
    EXPECT_TRUE(ModifyMenu(modules, 123, MF_BYCOMMAND | MF_STRING, 124, "&Voice mail"));
    EXPECT_EQ(GetMenuItemID(modules, 0), 124u);
    EXPECT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(modules));  // the pop-ups go with it
  });
}

TEST_F(MenuTest, AltSpaceOpensTheSystemMenuAndItsCommandsArriveUnmasked) {
  StartHandset();
  AltKey(key::Space, " ");
  std::vector<HWND> open = TestDesktop::OpenMenus();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(desk.Screenshot(open[0], "menu-system").empty());
  // Restore, Minimize, separator, Close, separator, Setup.
  desk.PickMenuItem(open[0], 5);
  EXPECT_TRUE(TestDesktop::OpenMenus().empty());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "syscommand 103"}));
  g_seen.clear();
  // The standard items do what they say.
  AltKey(key::Space, " ");
  desk.PickMenuItem(TestDesktop::OpenMenus().at(0), 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "syscommand " + std::to_string(SC_MINIMIZE)}));
  EXPECT_TRUE(IsIconic(handset));
}

TEST_F(MenuTest, AltAndALetterOpenTheBarAndKeysChooseInIt) {
  StartHandset();
  AltKey('M', "m");
  std::vector<HWND> open = TestDesktop::OpenMenus();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(desk.Screenshot(open[0], "menu-bar-popup").empty());
  // A menu opened by key starts on its first item, so one Down reaches 129.
  desk.PressKey(GetFocus(), key::Down);   // Function keys
  desk.PressKey(GetFocus(), key::Return);
  EXPECT_TRUE(TestDesktop::OpenMenus().empty());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "command 129"}));
  g_seen.clear();
  // Right goes on to the next pop-up of the bar; a letter chooses there.
  AltKey('M', "m");
  desk.PressKey(GetFocus(), key::Right);
  // The underlined letter decides: R belongs to &Redial, while Re&cord answers to C.
  desk.Type(GetFocus(), "r");
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "init popup 1", "command 130"}));
  g_seen.clear();
  // A grayed item is not chosen; Esc closes.
  AltKey('M', "m");
  desk.Type(GetFocus(), "l");
  EXPECT_EQ(TestDesktop::OpenMenus().size(), 1u);
  desk.PressKey(GetFocus(), key::Escape);
  EXPECT_TRUE(TestDesktop::OpenMenus().empty());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0"}));
  // The dialog was not cancelled by that Esc.
  EXPECT_TRUE(IsWindow(handset));
}

TEST_F(MenuTest, TheBarIsDrawnAlongTheTopAndTheItemsLieBelowIt) {
  StartHandset();
  HWND bar = telva::MenuBarWindow(handset);
  ASSERT_NE(bar, 0);
  EXPECT_TRUE(IsWindowVisible(bar));
  int height = telva::MenuBarHeight(handset);
  EXPECT_GT(height, 10);
  RECT barRect, dialog, edit;
  GetWindowRect(bar, &barRect);
  GetWindowRect(handset, &dialog);
  GetWindowRect(GetDlgItem(handset, 102), &edit);
  EXPECT_EQ(barRect.left, dialog.left);
  EXPECT_EQ(barRect.top, dialog.top);
  EXPECT_EQ(barRect.right, dialog.right);
  EXPECT_GE(edit.top, barRect.bottom);  // the template's items start below the bar
  RECT modules, tools;
  ASSERT_TRUE(telva::MenuBarItemRect(handset, 0, &modules));
  ASSERT_TRUE(telva::MenuBarItemRect(handset, 1, &tools));
  EXPECT_LE(modules.right, tools.left);
  EXPECT_FALSE(telva::MenuBarItemRect(handset, 2, &tools));
  // Text is drawn in the items: dark pixels inside "Modules", none past the last item.
  bool ink = false;
  // PixelAt answers 0xRRGGBB and the comparison takes it as one number, so a red part below 0x40
  // is enough to count as ink. The search stops at the first hit.
  for (int x = modules.left; x < modules.right && !ink; ++x)
    for (int y = modules.top; y < modules.bottom && !ink; ++y) ink = desk.PixelAt(bar, x, y) < 0x404040;
  EXPECT_TRUE(ink);
  EXPECT_EQ(desk.PixelAt(bar, tools.right + 20, height / 2), 0xF0F0F0u);
  EXPECT_FALSE(desk.Screenshot(handset, "menu-bar").empty());
}

TEST_F(MenuTest, AClickOnABarItemOpensItsPopupBelowItAndAClickInThePopupChooses) {
  StartHandset();
  HWND bar = telva::MenuBarWindow(handset);
  RECT tools;
  ASSERT_TRUE(telva::MenuBarItemRect(handset, 1, &tools));
  desk.Click(bar, tools.left + 4, tools.top + 4);
  std::vector<HWND> open = TestDesktop::OpenMenus();
  ASSERT_EQ(open.size(), 1u);
  RECT popup, barRect;
  GetWindowRect(open[0], &popup);
  GetWindowRect(bar, &barRect);
  // MenuBarItemRect counts from the bar's own corner, so the bar's screen position is added.
  EXPECT_EQ(popup.left, barRect.left + tools.left);
  EXPECT_EQ(popup.top, barRect.bottom);
  // The open item shows highlighted.
  EXPECT_EQ(desk.PixelAt(bar, tools.left + 2, tools.top + 2), 0x308CC6u);
  EXPECT_FALSE(desk.Screenshot(handset, "menu-bar-open").empty());
  desk.PickMenuItem(open[0], 0);  // Redial
  EXPECT_TRUE(TestDesktop::OpenMenus().empty());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 1", "command 130"}));
  EXPECT_NE(desk.PixelAt(bar, tools.left + 2, tools.top + 2), 0x308CC6u);
}

TEST_F(MenuTest, MovingAlongTheBarSwitchesPopupsAndAClickOnTheOpenItemCloses) {
  StartHandset();
  HWND bar = telva::MenuBarWindow(handset);
  RECT modules, tools;
  ASSERT_TRUE(telva::MenuBarItemRect(handset, 0, &modules));
  ASSERT_TRUE(telva::MenuBarItemRect(handset, 1, &tools));
  desk.Click(bar, modules.left + 4, modules.top + 4);
  ASSERT_EQ(TestDesktop::OpenMenus().size(), 1u);
  HWND first = TestDesktop::OpenMenus()[0];
  // The open pop-up has the mouse; what the person points at on the bar still counts.
  desk.MouseMove(bar, tools.left + 4, tools.top + 4);
  ASSERT_EQ(TestDesktop::OpenMenus().size(), 1u);
  HWND second = TestDesktop::OpenMenus()[0];
  EXPECT_NE(second, first);
  // Pressing the open item closes its pop-up and does not open it again, so the record keeps two
  // openings and no command.
  desk.MouseDown(bar, tools.left + 4, tools.top + 4);
  EXPECT_TRUE(TestDesktop::OpenMenus().empty());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "init popup 1"}));
}

TEST_F(MenuTest, F10OpensTheBarsFirstPopup) {
  StartHandset();
  desk.PressKey(GetFocus(), key::F1 + 9);
  std::vector<HWND> open = TestDesktop::OpenMenus();
  ASSERT_EQ(open.size(), 1u);
  desk.PressKey(GetFocus(), key::Return);  // Phone book
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "command 131"}));
}

TEST_F(MenuTest, SetMenuWithNoMenuTakesTheBarAway) {
  StartHandset();
  // SetMenu does not destroy the menu it replaces, so the handle is fetched before and destroyed
  // at the end by the test.
  HMENU old = GetMenu(handset);
  desk.RunInTask([&] { EXPECT_TRUE(SetMenu(handset, 0)); });
  EXPECT_EQ(telva::MenuBarWindow(handset), 0);
  EXPECT_EQ(telva::MenuBarHeight(handset), 0);
  DestroyMenu(old);
}

TEST_F(MenuTest, APopupMenuPostsTheCommandChosenAndNothingWhenClosedOutside) {
  StartHandset();
  // Starts as the opposite of the expected answer, so the later check shows that TrackPopupMenu
  // set it. The second half starts from FALSE for the same reason.
  BOOL chosen = TRUE;
  // The task uses chosen and handset by reference, so it must end before the test does. StartTask
  // returns once TrackPopupMenu waits, which is why the pop-up is already open at the next check.
  HTASK asker = telva::StartTask("Popup", [&] {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 501, "&Copy");
    AppendMenu(m, MF_STRING, 502, "&Paste");
    chosen = TrackPopupMenu(m, TPM_LEFTALIGN, 60, 60, 0, handset, nullptr);
    DestroyMenu(m);
    return 0;
  });
  ASSERT_EQ(TestDesktop::OpenMenus().size(), 1u);
  desk.Click(handset, 2, 2);  // outside the pop-up
  EXPECT_FALSE(telva::TaskAlive(asker));
  EXPECT_FALSE(chosen);
  chosen = FALSE;
  asker = telva::StartTask("Popup", [&] {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 501, "&Copy");
    AppendMenu(m, MF_STRING, 502, "&Paste");
    chosen = TrackPopupMenu(m, TPM_LEFTALIGN, 60, 60, 0, handset, nullptr);
    DestroyMenu(m);
    return 0;
  });
  desk.PickMenuItem(TestDesktop::OpenMenus().at(0), 1);
  EXPECT_TRUE(chosen);
  // One opening for each task; only the second adds a command, since Paste at position 1 carries
  // 502.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"init popup 0", "init popup 0", "command 502"}));
}

}  // namespace
