// The quick-dial panels fun.db over the record database kernel.
#include "quickdial/fundb.h"

#include <cstring>

namespace {

// A name as a category entry holds it: cut to 30 bytes, so that a longer
// name finds the records it was stored in.
std::string AsStored(const std::string& category) {
  char entry[TCFunRow::kTextBytes];
  StoreTextEntry(entry, sizeof entry, category);
  return TextOfEntry(entry, sizeof entry);
}

}  // namespace

int TCFunDb::Open(const std::string& directory, const std::string& name) {
  if (m_opens > 0) {
    ++m_opens;
    return 1;
  }
  auto kernel = std::make_unique<TC_Stovik>(directory, name, &m_workRow, &m_compareRow, nullptr);
  // Reopening tells a usable file from none (the constructor keeps that to itself).
  if (kernel->OpenExistingFile() == kStovikNotUsable) return 0;
  m_kernel = std::move(kernel);
  m_opens = 1;
  return 1;
}

void TCFunDb::Close() {
  if (m_opens > 0 && --m_opens == 0) m_kernel.reset();
}

int TCFunDb::Consolidate() {
  if (!m_kernel) return 0;
  // Reopened with a first live row, or empty: compacted either way.
  const int answer = m_kernel->Consolidate();
  return answer == kStovikRead || answer == kStovikEndOfFile ? 1 : 0;
}

int TCFunDb::TakeCurrent() { return m_kernel->GetCurrent(&m_resultRow) == 0 ? 1 : 0; }

int TCFunDb::GetFirst(TCFunRow& row) {
  if (!m_kernel || m_kernel->ReadIsn(1) != kStovikRead || !TakeCurrent()) return 0;
  row.Set(&m_resultRow);
  return 1;
}

int TCFunDb::GetNext(TCFunRow& row) {
  if (!m_kernel || m_kernel->MoveToNextRow() != kStovikRead || !TakeCurrent()) return 0;
  row.Set(&m_resultRow);
  return 1;
}

int TCFunDb::GetFirst(std::string& category, int& button) {
  if (!m_kernel || m_kernel->ReadIsn(1) != kStovikRead || !TakeCurrent()) return 0;
  category = m_resultRow.Category();
  button = m_resultRow.Button();
  return 1;
}

int TCFunDb::GetNext(std::string& category, int& button) {
  if (!m_kernel || m_kernel->MoveToNextRow() != kStovikRead || !TakeCurrent()) return 0;
  category = m_resultRow.Category();
  button = m_resultRow.Button();
  return 1;
}

int TCFunDb::GetFirstKey(std::string& category) {
  if (!m_kernel || m_kernel->ReadIsn(1) != kStovikRead || !TakeCurrent()) return 0;
  category = m_resultRow.Category();
  return 1;
}

int TCFunDb::GetNextKey(std::string& category) {
  if (!m_kernel) return 0;
  const std::string last = AsStored(category);
  while (m_kernel->MoveToNextRow() == kStovikRead && TakeCurrent()) {
    if (m_resultRow.Category() != last) {
      category = m_resultRow.Category();
      return 1;
    }
  }
  return 0;
}

int TCFunDb::SearchAndSetRow(const std::string& category, int button) {
  if (!m_kernel) return 0;
  const std::string wanted = AsStored(category);
  for (auto code = m_kernel->ReadIsn(1); code == kStovikRead; code = m_kernel->MoveToNextRow()) {
    if (!TakeCurrent()) return 0;
    if (m_resultRow.Category() == wanted && (button < 0 || m_resultRow.Button() == button)) return 1;
  }
  return 0;
}

int TCFunDb::Get(const std::string& category, int button, TCFunRow& row) {
  if (SearchAndSetRow(category, button)) {
    row.Set(&m_resultRow);
    return 1;
  }
  row.Clear();
  row.SetIsn(0);
  row.SetDeleted(0);
  return 0;
}

int TCFunDb::Set(const TCFunRow& row) {
  if (!m_kernel) return 0;
  const bool found = SearchAndSetRow(row.Category(), row.Button()) != 0;
  // The body only: the result row keeps the row header of the record found.
  std::memcpy(m_resultRow.Get(), row.Get(), TCFunRow::kRecordBytes);
  if (found) return m_kernel->Write(&m_resultRow) == 0 ? 1 : 0;
  m_resultRow.SetDeleted(0);
  return m_kernel->Append(&m_resultRow) == 0 ? 1 : 0;
}

int TCFunDb::Delete(const std::string& category, int button) {
  if (!SearchAndSetRow(category, button)) return 0;
  return m_kernel->DeleteCurrent() == 0 ? 1 : 0;
}

int TCFunDb::ChangeKey(const std::string& oldName, const std::string& newName) {
  for (int button = 1; button <= 12; ++button) {
    if (!SearchAndSetRow(oldName, button)) return 0;
    m_resultRow.InString(TCFunRow::kCategory, newName);
    if (m_kernel->Write(&m_resultRow) != 0) return 0;
  }
  return 1;
}
