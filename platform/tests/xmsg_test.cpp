// The class library's message exception: its text, copies of it, and raising it.
#include "platform/owl/xmsg.h"

#include <gtest/gtest.h>

namespace {

TEST(XmsgTest, CarriesItsTextAsWhyAndWhat) {
  xmsg e("no line");
  EXPECT_EQ(e.why(), "no line");
  EXPECT_STREQ(e.what(), "no line");
}

TEST(XmsgTest, ACopyCarriesTheSameText) {
  xmsg e("first");
  xmsg copy(e);
  EXPECT_EQ(copy.why(), "first");
  xmsg assigned("other");
  assigned = e;
  EXPECT_EQ(assigned.why(), "first");
}

TEST(XmsgTest, RaiseThrowsACopyThatIsCaughtAsItselfAndAsAStandardException) {
  xmsg e("raised");
  try {
    e.raise();
    FAIL() << "raise returned";
  } catch (const xmsg& caught) {
    EXPECT_EQ(caught.why(), "raised");
  }
  EXPECT_THROW(e.raise(), std::exception);
}

}  // namespace
