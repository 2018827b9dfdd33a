// A modal dialog whose owner belongs to another task ends when that task destroys the owner.
#include "platform/user/dialog.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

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

}  // namespace
