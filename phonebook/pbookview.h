// The phone-book window: the sorted list of pbook.db with dial, add, edit, delete, copy, paste, export, import and drag and drop of numbers.
#pragma once

#include "numbers/phonenumber.h"
#include "phonebook/pbookdb.h"
#include "platform/owl/dialog.h"
#include "ui/basedialog.h"
#include "ui/captionlistbox.h"

#include <string>

class TCheckBox;
class TCUserProfile;
class TEdit;

/*
 *   controller (notify window)                    TCPBookView (dialog 201, top level)
 *     |  new TCPBookView(this, bookDb)              | TCListBox 104 under caption line 106
 *     |  Create(), Show(SW_SHOW)                    |   line: name TAB dial string, item data the ISN
 *     |<-- UM_GETUSERPROFILE (each fill, each Add) -|
 *     |<-- "DialMessageString" (1, TCPhoneNumber*) -| Dial, double click
 *     |<-- UM_CHILDDESTROYED (posted) --------------| the window is gone: delete the object
 *
 * Every command opens pbook.db right before it reads or writes and closes it
 * right after; a line is only added, or removed, once the file agrees.
 */

// The entry list: the drag source of the window's numbers.
class TCListBox : public TCCaptionListBox {
 public:
  TCListBox(TWindow* parent, int id, int captionId, TModule* module, TCPBookDb* database);

  // The line the commands work on; -1: none.
  INT16 RememberedSelection = -1;

  DECLARE_RESPONSE_TABLE(TCListBox);

 protected:
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);
  LRESULT EvMouseMove(WPARAM, LPARAM);

 private:
  TCPBookDb* database_;
};

// What the entry dialog transfers.
struct TSPBookEntryBuffer {
  char name[30];
  char countryCode[30];
  char areaCode[30];
  char number[30];
  std::uint16_t internal;
};

// The modal entry dialog (dialog 202) to add and edit: OK needs a name and a number.
class TCEditDialog : public TDialog {
 public:
  TCEditDialog(TWindow* parent, TSPBookEntryBuffer* buffer, const char* caption);

  const char* GetClassName() override { return "TCEditDialog"; }
  void CmOk() override;
  void CmHelp();

 protected:
  void SetupWindow() override;

 private:
  std::string caption_;

  DECLARE_RESPONSE_TABLE(TCEditDialog);
};

class TCPBookView : public TCBaseDialog {
 public:
  // Control ids of dialog 201.
  enum : int {
    IDD_PBOOK = 201,
    IDC_DIAL = 101,
    IDC_ADD = 102,
    IDC_DELETE = 103,
    IDC_LIST = 104,
    IDC_EDIT = 105,
    IDC_CAPTION = 106,
    IDC_EXPORT = 114,
    IDC_IMPORT = 115,
    IDC_HELP = 998,
    CM_COPY = 9996,
    CM_CUT = 9997,
    CM_PASTE = 9998,
    CM_SELECTALL = 9999,
  };

  // notify: the controller, which serves UM_GETUSERPROFILE and
  // "DialMessageString" and hears UM_CHILDDESTROYED; the database is
  // borrowed and may be null.
  TCPBookView(TWindow* notify, TCPBookDb* database);
  ~TCPBookView() override;

  const char* StreamableName() const override { return "PBOOK"; }
  HICON LoadIcon() override;

  // Adds the number to pbook.db and, once written, as a new selected line.
  // Answers 1 when written, 0 when the file refused it (a box said so).
  int Insert(TCPhoneNumber* number);

  TCListBox* List() const { return list_; }
  // Lists pbook.db again, after someone else (the controller) changed it.
  void Refill();

  void EvDial();
  void EvInsert();
  void EvDelete();
  void EvEdit();
  void EvExport();
  void EvImport();
  void EvHelp();
  void EvCopy();
  void EvPaste();
  void EvSelectAll() {}
  void EvListboxDoubleClick() { EvDial(); }
  void EvListboxSelChange();
  void EvListboxSelCancel();
  LRESULT EvDrop(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TCPBookView);

 protected:
  void SetupWindow() override;

 private:
  // Notes that the view went (the controller deleted it at shutdown) while a
  // modal dialog or box of its own was up: the command then stops at once,
  // and the dialog object, which lives on the command's stack, is not
  // deleted with the view.
  struct TModalWatch {
    TModalWatch(TCPBookView* view, TDialog* dialog = nullptr);
    ~TModalWatch();
    TCPBookView* view;
    TDialog* dialog;
    TModalWatch* outer;
    bool gone = false;
  };
  // Runs a box or a dialog of the view; false when the view is gone after it.
  bool Box(const std::string& text, const char* caption, UINT type, int* answer = nullptr);
  bool Run(TDialog& dialog, int& answer);

  // The line of a number: name, TAB, dial string for the profile.
  std::string LineOf(const TCPhoneNumber& number, const TCUserProfile* profile) const;
  TCUserProfile* Profile() const;
  // Adds the line with its record number, remembers and selects it.
  void AddLine(const TCPhoneNumber& number, LONG isn, const TCUserProfile* profile);
  void FillList();
  // The database, open; false (and a box) when there is none or it cannot
  // be written. A failed check closes it again.
  bool OpenForWriting();
  // Stores the number as a new record and answers its record number, or
  // -1 when the file refused it (the box is shown).
  LONG Store(const TCPhoneNumber& number);
  void SelectRemembered();
  bool NoSelectionBox();
  bool ErrorBox(unsigned id);

  TCListBox* list_;
  TCPBookDb* database_;
  TModalWatch* watch_ = nullptr;
};
