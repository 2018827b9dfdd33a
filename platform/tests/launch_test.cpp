// A later launch of a suite program joins the running session of the same user data folder.
#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::string g_started;

int Joiner(HINSTANCE, HINSTANCE, LPSTR cmd, int) {
  g_started = std::string("Joiner ") + cmd;
  return 0;
}

telva::SessionOptions Listening() {
  telva::SessionOptions o = telva::TestDesktop::VirtualOptions();
  o.listenForLaunches = true;
  return o;
}

TEST(LaunchTest, SecondLaunchHandsItsProgramToTheRunningSession) {
  g_started.clear();
  RegisterProgram("Joiner", Joiner);
  telva::TestDesktop desk(Listening());
  struct stat st {};
  ASSERT_EQ(stat((desk.Home() + "/session.sock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "only the user may open the socket";

  std::atomic<int> code{-1};
  char prog[] = "Joiner", a1[] = "one", a2[] = "two";
  char* argv[] = {prog, a1, a2};
  // The second launch runs in its own thread, as it would in its own process.
  std::thread second([&] { code = telva::LaunchProgram("Joiner", 3, argv); });
  while (code == -1) desk.RunUntilIdle();
  second.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_started, "Joiner one two");
  UnregisterProgram("Joiner");
}

}  // namespace
