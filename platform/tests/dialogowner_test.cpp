// Modal dialogs over an owner: one ends when another task destroys its owner; one is drawn enabled while its owner is not.
#include "platform/user/dialog.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr DLGITEMTEMPLATE kItems[] = {DefPushButton("OK", IDOK, 10, 10, 40, 14)};
constexpr DLGTEMPLATE kDialog{.caption = "Owned", .cx = 60, .cy = 40, .items = kItems};

BOOL Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(DialogOwnerTest, AModalDialogEndsWhenAnotherTaskDestroysItsOwner) {
  telva::TestDesktop desk;
  HWND owner = 0;
  // The owner lives in a task of its own.
  telva::StartTask("Owner", [&] {
    owner = CreateWindow("#32770", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  ASSERT_NE(owner, 0);
  int result = 0;
  bool returned = false;
  telva::StartTask("Dialog", [&] {
    result = DialogBoxIndirectParam(0, &kDialog, owner, Proc, 0);
    returned = true;
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_FALSE(returned);
  desk.RunInTask([&] { DestroyWindow(owner); });
  desk.RunUntilIdle();
  // The dialog went with its owner; its loop must see that and return.
  EXPECT_TRUE(returned);
}

HWND g_shown = 0;
BOOL RememberingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    g_shown = hwnd;
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(hwnd, IDOK);
    return TRUE;
  }
  return FALSE;
}

TEST(DialogOwnerTest, AnOwnedModalDialogAndBoxLookEnabledWhileTheirOwnerIsDisabled) {
  telva::TestDesktop desk;
  desk.AnswerBoxesWith(0);  // left open
  HWND owner = 0;
  telva::StartTask("Owner", [&] {
    owner = CreateWindow("#32770", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  ASSERT_NE(owner, 0);
  EXPECT_TRUE(desk.LooksEnabled(owner));

  g_shown = 0;
  int result = 0;
  telva::StartTask("Dialog", [&] {
    result = DialogBoxIndirectParam(0, &kDialog, owner, RememberingProc, 0);
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_NE(g_shown, 0);
  HWND ok = GetDlgItem(g_shown, IDOK);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_FALSE(desk.LooksEnabled(owner));
  EXPECT_TRUE(desk.LooksEnabled(g_shown));
  EXPECT_TRUE(desk.LooksEnabled(ok));

  // A box over the dialog: the dialog greys, the box does not.
  telva::StartTask("Box", [&] {
    MessageBox(g_shown, "You hung up!", "Dial", MB_OK);
    return 0;
  });
  desk.RunUntilIdle();
  std::vector<HWND> boxes = desk.OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(desk.LooksEnabled(boxes[0]));
  EXPECT_TRUE(desk.LooksEnabled(GetDlgItem(boxes[0], IDOK)));
  EXPECT_FALSE(desk.LooksEnabled(g_shown));
  EXPECT_FALSE(desk.LooksEnabled(owner));
  desk.Answer(boxes[0], IDOK);
  EXPECT_TRUE(desk.LooksEnabled(g_shown));
  EXPECT_TRUE(desk.LooksEnabled(ok));
  EXPECT_FALSE(desk.LooksEnabled(owner));

  // Made topmost, the dialog takes new window flags and still keeps its own look.
  SetWindowPos(g_shown, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  desk.RunUntilIdle();
  EXPECT_TRUE(desk.LooksEnabled(g_shown));
  EXPECT_TRUE(desk.LooksEnabled(ok));
  EXPECT_FALSE(desk.LooksEnabled(owner));

  desk.Press(ok);
  desk.RunUntilIdle();
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(desk.LooksEnabled(owner));
  desk.RunInTask([&] { DestroyWindow(owner); });
  desk.RunUntilIdle();
}

}  // namespace
