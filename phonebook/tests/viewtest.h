// What the phone-book window tests share: a controller stand-in in the main program's task that opens the window, serves its messages and writes down dial requests, a handset stand-in that takes dropped numbers, and the window as the test desktop shows it.
#pragma once

#include "calllog/logfilerow.h"
#include "main/messages.h"
#include "numbers/userprofile.h"
#include "phonebook/addtopbdlg.h"
#include "phonebook/pbookview.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "pbooktest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pbook_test {

// The controller's part: opens the phone-book window on the handset's
// command as the controller does, answers the profile, takes "dial" requests
// and call-note offers, and forgets the window when it is gone.
class TCKuiStandIn : public TWindow {
 public:
  TCKuiStandIn();
  ~TCKuiStandIn() override;

  TCPBookDb bookDb;
  TCPBookView* bookWindow = nullptr;
  TCUserProfile profile;
  std::vector<std::string> log;  // "dial <name>|<dial string>", "view gone"
  int profileRequests = 0;

  LRESULT UmGetUserProfile(WPARAM, LPARAM);
  LRESULT UmHandyCommand(WPARAM, LPARAM);
  LRESULT UmChildDestroyed(WPARAM, LPARAM);
  LRESULT UmAddToPhoneBook(WPARAM, LPARAM);
  LRESULT RmDialMessageString(WPARAM, LPARAM);
  LRESULT UmRun(WPARAM, LPARAM);
  LRESULT UmQuit(WPARAM, LPARAM);

  static UINT RunMessage() { return RegisterWindowMessage("PBookTestRun"); }
  static UINT QuitMessage() { return RegisterWindowMessage("PBookTestQuit"); }

  DECLARE_RESPONSE_TABLE(TCKuiStandIn);
};

// The handset's part of a drop: it takes every dropped number and asks the
// controller to dial it.
class THandsetStandIn : public TWindow {
 public:
  explicit THandsetStandIn(TWindow* controller);
  const char* GetClassName() override { return "Davud"; }
  LRESULT EvDrop(WPARAM, LPARAM);

 private:
  TWindow* controller_;

  DECLARE_RESPONSE_TABLE(THandsetStandIn);
};

class PBookViewTest : public PBookTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs fn in the main program's task, as a handler of the controller.
  void InKui(std::function<void()> fn);
  // The handset asks for the phone book; answers the window.
  HWND Open();
  HWND View() const;
  HWND Control(int id) { return desk.Control(View(), id); }
  HWND ListWindow() { return Control(TCPBookView::IDC_LIST); }
  TCListBox* List() { return kui->bookWindow ? kui->bookWindow->List() : nullptr; }
  std::vector<std::string> Lines();
  std::vector<long> RecordNumbers();
  int Remembered() { return List() ? List()->RememberedSelection : -2; }
  // The modal dialog of that class now open, or 0.
  static HWND Dialog(const char* className);
  void Pick(int line) { desk.SelectItem(ListWindow(), line); }
  void Press(int id) { desk.Press(View(), id); }
  void Key(char letter) { desk.PressKey(ListWindow(), letter, std::string(1, static_cast<char>(letter - 'A' + 1)), true); }
  // The texts of the boxes shown since the last call.
  std::vector<std::string> TakeBoxes();
  // A call note offers its number, as it sends UM_ADDTOPHONEBOOK.
  void OfferFromCallNote(const TCPhoneNumber& number);

  TCKuiStandIn* kui = nullptr;
  HWND kuiWindow = 0;
  HWND handset = 0;

 private:
  HTASK task_ = 0;
};

// The Munich number of a person, written as a pbook.db row would hold it.
inline std::string Line(const char* name, const char* dial) { return std::string(name) + "\t" + dial; }

// The lines of pbook-three-entries.db dialled from Munich, in sort order.
inline const std::vector<std::string> kThreeLines = {
    Line("Anna Berg", "0 777123"),
    Line("Bert Cole", "0 001-212-5550100"),
    Line("Pförtner", "12"),
};

}  // namespace pbook_test
