// The call log logfile2.log: records listed, read, rewritten in place and appended with their ID.
#pragma once

#include "calllog/logfilerow.h"
#include "db/stovik.h"
#include "platform/kernel/wintypes.h"

#include <memory>
#include <string>

class TCDbLogFile {
 public:
  TCDbLogFile() = default;
  ~TCDbLogFile() = default;
  TCDbLogFile(const TCDbLogFile&) = delete;
  TCDbLogFile& operator=(const TCDbLogFile&) = delete;

  // The suite passes "" and "logfile2.log" (the current directory). An open
  // inside an open (the controller logging a call while the log window
  // holds the log open) shares the one kernel, so both see the same row
  // count; the matching close keeps it for the outer user.
  void DbOpen(const std::string& directory, const std::string& name);
  void DbClose();

  // 1: row holds the first (next) record; 0: there is none.
  int DbGetFirst(TC_LogFileRow& row);
  int DbGetNext(TC_LogFileRow& row);
  // 0: row holds record n; else there is no record n (nothing copied).
  int ReadRow(LONG n, TC_LogFileRow& row);
  // Rewrites record n with row, which must carry record n's ISN: 0 written,
  // 1 record n not readable, 2 row is another record, else not written.
  int DbInsert(LONG n, TC_LogFileRow& row);
  // Gives row the next ID and appends it: 0 appended (row's ISN is the new
  // record number), 1 not open, else not written.
  int DbAppend(TC_LogFileRow* row);

  // The open kernel, for the export; null while closed.
  TC_Stovik* Kernel() const { return kernel_.get(); }

 private:
  TC_LogFileRow workRow_;
  TC_LogFileRow compareRow_;
  std::unique_ptr<TC_Stovik> kernel_;
  int opens_ = 0;
};
