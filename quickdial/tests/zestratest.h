// Shared parts of the quick-dial window tests: a controller window that answers as the controller does, and a session with it.
#pragma once

#include "main/messages.h"
#include "numbers/userprofile.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "quickdial/fundb.h"
#include "quickdial/zestralist.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zestra_test {

// The controller's part: dials and renames written down, the user's profile
// (home codes 49 and 89), fun.db, and the list of categories with their
// panels, whose ends it hears as the controller does (it deletes the panel
// and clears it from the list).
class TCKuiStandIn : public TWindow {
 public:
  TCKuiStandIn();
  ~TCKuiStandIn() override;

  TCUserProfile profile;
  bool hasProfile = true;
  TCFunDb funDb;
  TSZestraList panels;
  std::vector<std::string> dialled;  // "name|country-area-number|internal"
  std::vector<std::string> renames;  // "old>new"
  int panelsGone = 0;
  int selectAnswer = 0;  // what the last category dialog answered

  LRESULT RmDial(WPARAM, LPARAM);
  LRESULT UmGetUserProfile(WPARAM, LPARAM);
  LRESULT UmUpdateFunKeys(WPARAM, LPARAM);
  LRESULT UmChildDestroyed(WPARAM, LPARAM);
  LRESULT UmRun(WPARAM, LPARAM);
  LRESULT UmFunKeys(WPARAM, LPARAM);

  static constexpr UINT kRun = WM_USER + 700;
  // Posted: runs the category dialog, as the handset's quick-dial command makes the controller do.
  static constexpr UINT kFunKeys = WM_USER + 701;

  DECLARE_RESPONSE_TABLE(TCKuiStandIn);
};

class ZestraTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Runs fn in the main program's task, as a message handler of the controller.
  void InKui(const std::function<void()>& fn);

  static std::string Fixture(const std::string& name);
  std::string Fun() const;
  // fun.db holds exactly the fixture's bytes (else: where they first differ).
  ::testing::AssertionResult FunIs(const std::string& fixture) const;
  void PutFun(const std::string& fixture);
  std::string FunPath() const { return desk.SuiteDir() + "/fun.db"; }

  // A panel on the category, made as the category dialog makes one and
  // entered in the controller's list; its window.
  HWND OpenPanel(const std::string& category);
  // The open panel of the category, or null.
  TCZestra* Panel(const std::string& category) const;
  HWND Button(HWND panel, int n) { return desk.Control(panel, 7400 + n); }
  // The categories of the controller's list, with "*" after those whose panel is open.
  std::string List() const;
  // The texts of the boxes shown, "caption: text", and then forgotten.
  std::vector<std::string> TakeBoxes();

  telva::TestDesktop desk;
  TCKuiStandIn* kui = nullptr;
};

}  // namespace zestra_test
