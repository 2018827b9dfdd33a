// Resources of a library that is unloaded and loaded again are found under its new handle.
#include "platform/kernel/kernel.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ResourceReloadTest, ALibraryLoadedAgainFindsItsResources) {
  setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0);
  telva::TestDesktop desk;
  for (int round = 0; round < 3; ++round) {
    HINSTANCE h = LoadLibrary("ModTest.dll");
    ASSERT_NE(h, 0) << round;
    HRSRC r = FindResource(h, "helptext", "TEXT");
    ASSERT_NE(r, 0) << round;
    const char* data = static_cast<const char*>(LockResource(LoadResource(h, r)));
    ASSERT_TRUE(data) << round;
    EXPECT_EQ(std::string(data, SizeofResource(h, r)), "English text\\Deutscher Text\\") << round;
    FreeLibrary(h);
  }
}

}  // namespace
