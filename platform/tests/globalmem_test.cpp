// Global memory: blocks by handle, locked at a fixed address, zeroed, and refused beyond the memory limit.
#include "platform/kernel/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemTest, ABlockIsZeroedLocksAtOneAddressAndIsFreedOnce) {
  // The count covers the whole process, so the test compares against this starting value instead
  // of zero.
  std::size_t before = telva::GlobalMemoryInUse();
  HGLOBAL h = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE, 300);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GlobalSize(h), 300u);
  EXPECT_EQ(telva::GlobalMemoryInUse(), before + 300);
  auto* p = static_cast<char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  // A second lock gives the same address but raises the lock count to two, which is why two
  // unlocks follow.
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(std::memcmp(p, std::string(300, '\0').data(), 300), 0);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
  EXPECT_EQ(GlobalFree(h), 0);
  // GlobalFree returns 0 on success and the handle itself on failure, so freeing again must give h
  // back.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(telva::GlobalMemoryInUse(), before);
}

TEST(GlobalMemTest, AllocationsBeyondTheLimitOrOfNoSizeFail) {
  // Of the 1000 bytes, 600 leave no room for another 600, but 400 fill the limit exactly and then
  // even 1 byte fails. Freeing a makes its 600 available again.
  telva::SetGlobalMemoryLimit(telva::GlobalMemoryInUse() + 1000);
  HGLOBAL a = GlobalAlloc(GHND, 600);
  EXPECT_NE(a, 0);
  EXPECT_EQ(GlobalAlloc(GHND, 600), 0);
  HGLOBAL b = GlobalAlloc(GHND, 400);
  EXPECT_NE(b, 0);
  EXPECT_EQ(GlobalAlloc(GHND, 1), 0);
  GlobalFree(a);
  HGLOBAL c = GlobalAlloc(GHND, 600);
  EXPECT_NE(c, 0);
  telva::SetGlobalMemoryLimit(0);
  EXPECT_EQ(GlobalAlloc(GHND, 0), 0);
  EXPECT_EQ(GlobalAlloc(GHND, (16u << 20) + 1), 0);
  GlobalFree(b);
  GlobalFree(c);
}

TEST(GlobalMemTest, ABlockIsFoundByTheAddressItStartsAt) {
  HGLOBAL a = GlobalAlloc(GHND, 16);
  char* p = static_cast<char*>(GlobalLock(a));
  EXPECT_EQ(GlobalHandle(p), a);
  EXPECT_EQ(GlobalHandle(p + 1), 0);  // only the start names the block
  EXPECT_EQ(GlobalHandle(nullptr), 0);
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), 0);
  GlobalUnlock(a);
  GlobalFree(a);
  // The old address is only compared here, never read through.
  EXPECT_EQ(GlobalHandle(p), 0);
}

}  // namespace
