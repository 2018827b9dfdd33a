// The phone book pbook.db: entries moved between the file and phone numbers, deleted, and found by name or number.
#pragma once

#include "db/csvfile.h"
#include "db/stovik.h"
#include "numbers/phonenumber.h"
#include "phonebook/pbookrow.h"
#include "platform/kernel/wintypes.h"

#include <memory>

// Mode and result of a search.
enum TETOFIND : INT16 {
  TF_NAMEANDNUMBER = 0,  // name and number match
  TF_NUMBER = 1,         // only the number matches
  TF_NAME = 2,           // only the name matches
  TF_NAMEORNUMBER = 3,   // search mode: name or number (never a result)
  TF_NOMATCH = 4,
};

// The columns of the CSV export and import, ended by entry -1.
extern TS_DBImportExport PBookImportExport[];

class TCPBookDb {
 public:
  TCPBookDb() = default;
  ~TCPBookDb() = default;
  TCPBookDb(const TCPBookDb&) = delete;
  TCPBookDb& operator=(const TCPBookDb&) = delete;

  // pbook.db in the current directory, opened or created empty. An open
  // inside an open (a view's dial that reaches the controller's caller
  // look-up) shares the one kernel; the matching close keeps it for the
  // outer user, so no user is left with a closed database.
  void DbOpen() {
    if (opens_++ == 0) kernel_ = std::make_unique<TC_Stovik>("", "pbook.db", &workRow_, &compareRow_, nullptr);
  }
  void DbClose() {
    if (opens_ > 0 && --opens_ == 0) kernel_.reset();
  }

  // The record number of the current row; -1 when it is deleted or there is none.
  LONG GetCurrentIsn() const;
  // 1: the number holds record n; 0: there is no live record n.
  int Get(LONG n, TCPhoneNumber& number);
  // 1: record n is marked deleted; 0: there is no live record n, or the file refused.
  int Delete(LONG n);
  int DbGetFirst(TCPhoneNumber& number);
  int DbGetNext(TCPhoneNumber& number);
  // The kernel's Append answer: 0 written (GetCurrentIsn is then its record
  // number), 1 not open, else not written.
  int DbInsert(const TCPhoneNumber& number);
  // 1: the first live record whose five entries equal the number's is deleted.
  int DbDelete(const TCPhoneNumber& number);
  // From the first record (start != 0) or after the last one read, the first
  // that matches the key by the mode; found holds it. TF_NOMATCH at the end.
  TETOFIND Find(int start, const TCPhoneNumber& key, TETOFIND mode, TCPhoneNumber& found);

  // Open on a file that may be written: not damaged, not another kind of file.
  bool Usable() const { return kernel_ && kernel_->Writable(); }

  // The open kernel, for the CSV export and import; null while closed.
  TC_Stovik* Kernel() const { return kernel_.get(); }

 private:
  // The current row into the result row, and on to the number.
  int TakeCurrent(TCPhoneNumber& number);

  TCPBookRow workRow_;
  TCPBookRow compareRow_;
  TCPBookRow resultRow_;
  std::unique_ptr<TC_Stovik> kernel_;
  int opens_ = 0;
};
