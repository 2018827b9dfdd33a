// The call log logfile2.log over the record database kernel.
#include "calllog/dblogfile.h"

void TCDbLogFile::DbOpen(const std::string& directory, const std::string& name) {
  if (opens_++ == 0) kernel_ = std::make_unique<TC_Stovik>(directory, name, &workRow_, &compareRow_, nullptr);
}

void TCDbLogFile::DbClose() {
  if (opens_ > 0 && --opens_ == 0) kernel_.reset();
}

int TCDbLogFile::DbGetFirst(TC_LogFileRow& row) {
  if (!kernel_ || kernel_->ReadIsn(1) != kStovikRead) return 0;
  return kernel_->GetCurrent(&row) == 0 ? 1 : 0;
}

int TCDbLogFile::DbGetNext(TC_LogFileRow& row) {
  if (!kernel_ || kernel_->MoveToNextRow() != kStovikRead) return 0;
  return kernel_->GetCurrent(&row) == 0 ? 1 : 0;
}

int TCDbLogFile::ReadRow(LONG n, TC_LogFileRow& row) {
  // A failed read leaves the work row as it was: copying it would hand out
  // another record as record n.
  if (!kernel_ || kernel_->ReadIsn(n) != kStovikRead) return 1;
  if (kernel_->GetCurrentIsn() != n) return 1;
  return kernel_->GetCurrent(&row);
}

int TCDbLogFile::DbInsert(LONG n, TC_LogFileRow& row) {
  if (!kernel_) return 1;
  kernel_->MoveTo(n);
  return kernel_->Write(&row);
}

int TCDbLogFile::DbAppend(TC_LogFileRow* row) {
  if (!kernel_) return 1;
  if (row == nullptr) return 2;
  // The ID is the ISN that Append hands out; from a million records on it
  // no longer fits its six digits and is cut.
  row->SetText(TC_LogFileRow::kId, std::to_string(kernel_->GetNumberOfRows() + 1L));
  return kernel_->Append(row);
}
