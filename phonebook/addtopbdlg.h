// The add-or-merge dialog: a logged number offered for the phone book beside the entry of the same name or number.
#pragma once

#include "numbers/phonenumber.h"
#include "phonebook/pbookdb.h"
#include "platform/owl/dialog.h"

class TCPBookView;

class TC_ReallyWannaAddToPbDlg : public TDialog {
 public:
  // Dialog 300 and its controls.
  enum : int {
    IDD_ADDTOPB = 300,
    IDC_NEWGROUP = 301,
    IDC_OLDGROUP = 302,
    IDC_NEWNAME = 303,
    IDC_NEWCOUNTRY = 304,
    IDC_NEWAREA = 315,
    IDC_NEWNUMBER = 306,
    IDC_OLDNAME = 307,
    IDC_OLDCOUNTRY = 308,
    IDC_OLDAREA = 309,
    IDC_OLDNUMBER = 310,
    IDC_NUMBEREXISTS = 311,
    IDC_QUESTION = 312,
    IDC_NAMEEXISTS = 313,
  };

  // Borrows everything; the caller keeps it alive until the dialog is gone.
  // view: the open phone-book window, or null.
  TC_ReallyWannaAddToPbDlg(TWindow* parent, TCPBookDb* database, TCPBookView* view, TCPhoneNumber* existing,
                           TCPhoneNumber* added, TETOFIND match);

  const char* GetClassName() override { return "TC_ReallyWannaAddToPbDlg"; }
  // Yes: the new entry goes into the phone book, then the dialog closes.
  void CmOk() override;
  // Adds the new entry: through the view when it is open, else to the file.
  // Answers 1 when it was written.
  int InsertIntoDb();

 protected:
  void SetupWindow() override;

 private:
  TETOFIND match_;
  TCPBookView* view_;
  // The view's window: once it is gone the view object may be gone too.
  HWND viewWindow_;
  TCPBookDb* database_;
  TCPhoneNumber* existing_;
  TCPhoneNumber* added_;
};

// What the controller does with UM_ADDTOPHONEBOOK once it has the number of
// the call-log record: looks it up in the phone book (a full match, else by
// name or number); a full match adds nothing; a match by name or number
// asks with the dialog above (parent: the controller), no match adds it
// without asking. Answers the search's result.
TETOFIND OfferToPhoneBook(TWindow* parent, TCPBookDb* database, TCPBookView* view, const TCPhoneNumber& number);
