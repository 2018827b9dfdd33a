// The quick-dial panels fun.db: button records found, written, deleted and renamed by category and button number.
#pragma once

#include "db/stovik.h"
#include "platform/kernel/wintypes.h"
#include "quickdial/funrow.h"

#include <memory>
#include <string>

class TCFunDb {
 public:
  TCFunDb() = default;
  ~TCFunDb() = default;  // an open database closes with its kernel
  TCFunDb(const TCFunDb&) = delete;
  TCFunDb& operator=(const TCFunDb&) = delete;

  // The suite passes "" and "fun.db" (the current directory). 1: the
  // database can be used; 0: it can be neither opened nor created, or the
  // file is no quick-dial database. An open inside an open (a panel acting
  // while another holds the database) answers 1 and shares the kernel; the
  // matching Close keeps it for the outer user.
  int Open(const std::string& directory, const std::string& name);
  void Close();
  // Open, but read only: the file is damaged, or its torn tail could not be
  // cut off (the kernel answered kStovikDamaged or kStovikNotRepaired). Every
  // write is refused and the file stays as it is.
  bool Damaged() const { return kernel_ && kernel_->Damaged(); }
  // 1: the file was compacted.
  int Consolidate();

  // The first, or the next, live record (1), with its row header; 0: none.
  int GetFirst(TCFunRow& row);
  int GetNext(TCFunRow& row);
  int GetFirst(std::string& category, int& button);
  int GetNext(std::string& category, int& button);
  int GetFirstKey(std::string& category);
  // The next category after the records of the given one, which it replaces.
  int GetNextKey(std::string& category);

  // The first live record of the category with the button (below 0: any
  // button): 1, the kernel stays on it and the result row holds it.
  int SearchAndSetRow(const std::string& category, int button);
  // 1: row is a copy of the record; 0: row is all zero, row header included.
  int Get(const std::string& category, int button, TCFunRow& row);
  // Writes row over the record of its category and button, or appends it.
  int Set(const TCFunRow& row);
  int Delete(const std::string& category, int button);
  // Renames buttons 1 to 12; 0 at the first button missing or not written.
  int ChangeKey(const std::string& oldName, const std::string& newName);

 private:
  int TakeCurrent();

  TCFunRow workRow_;
  TCFunRow compareRow_;
  TCFunRow resultRow_;
  std::unique_ptr<TC_Stovik> kernel_;
  int opens_ = 0;
};
