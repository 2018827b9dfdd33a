// A frame window's client made without a parent becomes the frame's child, not a second top-level window.
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClientTest, AClientMadeWithoutParentIsTheFramesChild) {
  telva::TestDesktop desk;
  desk.RunInTask([] {
    TApplication app("FrameClient");
    auto* client = new TWindow(nullptr, "client");
    TFrameWindow frame(nullptr, "frame", client);
    ASSERT_TRUE(frame.Create());
    ASSERT_NE(client->HWindow, 0);
    EXPECT_TRUE(IsChild(frame.HWindow, client->HWindow));
    EXPECT_TRUE(GetWindowLong(client->HWindow, GWL_STYLE) & WS_CHILD);
    // Among the top-level windows of the program only the frame.
    int topLevel = 0;
    EnumWindows(
        [](HWND, LPARAM l) {
          ++*reinterpret_cast<int*>(l);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&topLevel));
    EXPECT_EQ(topLevel, 1);
  });
}

}  // namespace
