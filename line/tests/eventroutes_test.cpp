// The events' routes: every event message finds the route of its own event, and no other message finds one.
#include "line/eventroutes.h"
#include "line/tests/linetest.h"

namespace {

class EventRouteTest : public linetest::LineTest {};

TEST_F(EventRouteTest, EveryEventMessageFindsTheRouteOfItsEvent) {
  for (int i = 0; i < kDvEvents; ++i) {
    SCOPED_TRACE(kDvEventNames[i]);
    auto event = static_cast<TEDvEvent>(i);
    const TDvEventRoute* route = FindDvEventRoute(RegisterWindowMessage(kDvEventNames[i]));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->event, event);
    EXPECT_STREQ(route->message, kDvEventNames[i]);
    EXPECT_EQ(route, &DvEventRoute(event));
  }
}

TEST_F(EventRouteTest, NoOtherMessageFindsARoute) {
  for (UINT message : {0u, static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_USER), ZetrinDoneMessage(),
                       RegisterWindowMessage("dv_Unknown")})
    EXPECT_EQ(FindDvEventRoute(message), nullptr) << message;
}

}  // namespace
