// The add-or-merge dialog: the two entries side by side, the notice of what matched, and the insert.
#include "phonebook/addtopbdlg.h"

#include "lang/languagemanager.h"
#include "phonebook/adrel_module.h"
#include "phonebook/pbookview.h"
#include "platform/user/user.h"

// Offers a phone number to the phone book and asks the user when an entry with the same name or
// the same number exists. OfferToPhoneBook searches, closes the database and then either runs the
// dialog, inserts without showing it or does nothing. SetupWindow fills in both entries and the
// matching notice; Yes goes through CmOk to InsertIntoDb, which uses the open phone-book window or
// else the file. The window handle is noted at construction, so that a view closed while the
// question stands can be detected.
TC_ReallyWannaAddToPbDlg::TC_ReallyWannaAddToPbDlg(TWindow* parent, TCPBookDb* database, TCPBookView* view,
                                                   TCPhoneNumber* existing, TCPhoneNumber* added, TETOFIND match)
    : TDialog(parent, IDD_ADDTOPB, AdrelModule()),
      match_(match),
      view_(view),
      viewWindow_(view ? view->HWindow : 0),
      database_(database),
      existing_(existing),
      added_(added) {}

void TC_ReallyWannaAddToPbDlg::SetupWindow() {
  TDialog::SetupWindow();
  if (TC_LanguageManager* language = AdrelLanguage()) {
    language->TranslateCaption(this, 300);
    // These controls carry the same number as their text in the string table, so one id serves for
    // both.
    for (unsigned id : {1u, 2u, 301u, 302u, 311u, 313u, 312u}) language->TranslateStatic(this, id, id);
    // The rows' labels are the entry dialog's.
    const unsigned labels[][2] = {{320, 10103}, {321, 10102}, {322, 10101}, {323, 10104}};
    for (const auto& l : labels) language->TranslateStatic(this, l[0], l[1]);
  }
  if (existing_ && added_) {
    // The texts are held by reference, which is enough because the table is used up within this
    // block.
    const struct {
      int control;
      const std::string& text;
    } fields[] = {
        {IDC_NEWNAME, added_->Name},        {IDC_NEWCOUNTRY, added_->CountryCode},
        {IDC_NEWAREA, added_->AreaCode},    {IDC_NEWNUMBER, added_->Number},
        {IDC_OLDNAME, existing_->Name},     {IDC_OLDCOUNTRY, existing_->CountryCode},
        {IDC_OLDAREA, existing_->AreaCode}, {IDC_OLDNUMBER, existing_->Number},
    };
    for (const auto& f : fields) SetDlgItemText(HWindow, f.control, f.text.c_str());
  }
  HWND numberExists = GetDlgItem(HWindow, IDC_NUMBEREXISTS);
  HWND nameExists = GetDlgItem(HWindow, IDC_NAMEEXISTS);
  switch (match_) {
    case TF_NUMBER:
      ShowWindow(numberExists, SW_SHOW);
      ShowWindow(nameExists, SW_HIDE);
      break;
    case TF_NAME:
      ShowWindow(nameExists, SW_SHOW);
      ShowWindow(numberExists, SW_HIDE);
      break;
    case TF_NAMEANDNUMBER:
    case TF_NAMEORNUMBER:
    case TF_NOMATCH:
      // Neither notice: both stand in the same place.
      SetWindowText(numberExists, "");
      ShowWindow(nameExists, SW_HIDE);
      break;
    default: break;
  }
}

void TC_ReallyWannaAddToPbDlg::CmOk() {
  InsertIntoDb();
  TDialog::CmOk();
}

int TC_ReallyWannaAddToPbDlg::InsertIntoDb() {
  if (!added_) return 0;
  // The view pointer is compared but not followed until the window is known to exist and to belong
  // to this view. A handle alone would not do, as the system may give it to another window.
  if (view_ && viewWindow_ && ::IsWindow(viewWindow_) && GetWindowPtr(viewWindow_) == view_)
    return view_->Insert(added_);
  if (!database_) return 0;
  database_->DbOpen();
  int written = 0;
  // A damaged or foreign file is never written.
  if (database_->Usable()) written = database_->DbInsert(*added_) == 0 ? 1 : 0;
  database_->DbClose();
  return written;
}

TETOFIND OfferToPhoneBook(TWindow* parent, TCPBookDb* database, TCPBookView* view, const TCPhoneNumber& number) {
  if (!database) return TF_NOMATCH;
  // Find fills this with each record it reads, so after a miss it holds the last record read. The
  // result, not this object, tells whether there was a match.
  TCPhoneNumber found;
  TETOFIND result = TF_NOMATCH;
  database->DbOpen();
  result = database->Find(1, number, TF_NAMEANDNUMBER, found);
  // A second pass from the first record. Searching by name or number straight away would stop at
  // the first partial match: with the same name in record 1 and the full match in record 5, it
  // would report TF_NAME and ask needlessly.
  if (result == TF_NOMATCH) result = database->Find(1, number, TF_NAMEORNUMBER, found);
  // Closed before anyone is asked.
  database->DbClose();
  // The dialog takes a pointer it could write through, so it gets a copy of the caller's constant
  // number.
  TCPhoneNumber added = number;
  TC_ReallyWannaAddToPbDlg dialog(parent, database, view, &found, &added, result);
  switch (result) {
    case TF_NUMBER:
    case TF_NAME: dialog.Execute(); break;
    // The dialog object serves here without ever being shown: InsertIntoDb needs its pointers but
    // no window.
    case TF_NOMATCH: dialog.InsertIntoDb(); break;
    default: break;
  }
  return result;
}
