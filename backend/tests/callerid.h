// The person gives the caller's number through a simulation window's "CallerId" button and the input dialog it asks with.
#pragma once

#include "platform/owl/inputdialog.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>

namespace simtest {

inline void EnterCallerId(telva::TestDesktop& desk, HWND callerIdButton, const std::string& number) {
  desk.Click(callerIdButton);
  desk.RunUntilIdle();
  HWND input = FindWindow(nullptr, "CallerId");
  ASSERT_NE(input, 0);
  desk.Click(GetDlgItem(input, ID_INPUT));
  desk.Type(GetDlgItem(input, ID_INPUT), number);
  desk.Click(GetDlgItem(input, IDOK));
  desk.RunUntilIdle();
}

}  // namespace simtest
