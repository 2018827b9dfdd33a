// The call log logfile2.log over the record database kernel.
#include "calllog/dblogfile.h"

void TCDbLogFile::DbOpen(const std::string& directory, const std::string& name) {
  if (m_opens++ == 0) m_kernel = std::make_unique<TC_Stovik>(directory, name, &m_workRow, &m_compareRow, nullptr);
}

void TCDbLogFile::DbClose() {
  if (m_opens > 0 && --m_opens == 0) m_kernel.reset();
}

int TCDbLogFile::DbGetFirst(TC_LogFileRow& row) {
  if (!m_kernel || m_kernel->ReadIsn(1) != kStovikRead) return 0;
  return m_kernel->GetCurrent(&row) == 0 ? 1 : 0;
}

int TCDbLogFile::DbGetNext(TC_LogFileRow& row) {
  if (!m_kernel || m_kernel->MoveToNextRow() != kStovikRead) return 0;
  return m_kernel->GetCurrent(&row) == 0 ? 1 : 0;
}

int TCDbLogFile::ReadRow(LONG n, TC_LogFileRow& row) {
  // A failed read leaves the work row as it was: copying it would hand out
  // another record as record n.
  if (!m_kernel || m_kernel->ReadIsn(n) != kStovikRead) return 1;
  if (m_kernel->GetCurrentIsn() != n) return 1;
  return m_kernel->GetCurrent(&row);
}

int TCDbLogFile::DbInsert(LONG n, TC_LogFileRow& row) {
  if (!m_kernel) return 1;
  m_kernel->MoveTo(n);
  return m_kernel->Write(&row);
}

int TCDbLogFile::DbAppend(TC_LogFileRow* row) {
  if (!m_kernel) return 1;
  if (row == nullptr) return 2;
  // The ID is the ISN that Append hands out; from a million records on it
  // no longer fits its six digits and is cut.
  row->SetText(TC_LogFileRow::kId, std::to_string(m_kernel->GetNumberOfRows() + 1L));
  return m_kernel->Append(row);
}
