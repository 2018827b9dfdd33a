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

// A record's category as a writer stores it: a damaged or foreign file may
// fill the field without an end, and its records still belong to the name
// the field can hold.
std::string KeyOf(const TCFunRow& row) { return AsStored(row.Category()); }

}  // namespace

int TCFunDb::Open(const std::string& directory, const std::string& name) {
  if (opens_ > 0) {
    ++opens_;
    return 1;
  }
  auto kernel = std::make_unique<TC_Stovik>(directory, name, &workRow_, &compareRow_, nullptr);
  // Reopening tells a usable file from none (the constructor keeps that to itself).
  if (kernel->OpenExistingFile() == kStovikNotUsable) return 0;
  kernel_ = std::move(kernel);
  opens_ = 1;
  return 1;
}

void TCFunDb::Close() {
  if (opens_ > 0 && --opens_ == 0) kernel_.reset();
}

int TCFunDb::Consolidate() {
  if (!kernel_) return 0;
  // Reopened with a first live row, or empty: compacted either way.
  const int answer = kernel_->Consolidate();
  return answer == kStovikRead || answer == kStovikEndOfFile ? 1 : 0;
}

int TCFunDb::TakeCurrent() { return kernel_->GetCurrent(&resultRow_) == 0 ? 1 : 0; }

int TCFunDb::GetFirst(TCFunRow& row) {
  if (!kernel_ || kernel_->ReadIsn(1) != kStovikRead || !TakeCurrent()) return 0;
  row.Set(&resultRow_);
  return 1;
}

int TCFunDb::GetNext(TCFunRow& row) {
  if (!kernel_ || kernel_->MoveToNextRow() != kStovikRead || !TakeCurrent()) return 0;
  row.Set(&resultRow_);
  return 1;
}

int TCFunDb::GetFirst(std::string& category, int& button) {
  if (!kernel_ || kernel_->ReadIsn(1) != kStovikRead || !TakeCurrent()) return 0;
  category = KeyOf(resultRow_);
  button = resultRow_.Button();
  return 1;
}

int TCFunDb::GetNext(std::string& category, int& button) {
  if (!kernel_ || kernel_->MoveToNextRow() != kStovikRead || !TakeCurrent()) return 0;
  category = KeyOf(resultRow_);
  button = resultRow_.Button();
  return 1;
}

int TCFunDb::GetFirstKey(std::string& category) {
  if (!kernel_ || kernel_->ReadIsn(1) != kStovikRead || !TakeCurrent()) return 0;
  category = KeyOf(resultRow_);
  return 1;
}

int TCFunDb::GetNextKey(std::string& category) {
  if (!kernel_) return 0;
  const std::string last = AsStored(category);
  while (kernel_->MoveToNextRow() == kStovikRead && TakeCurrent()) {
    if (KeyOf(resultRow_) != last) {
      category = KeyOf(resultRow_);
      return 1;
    }
  }
  return 0;
}

int TCFunDb::SearchAndSetRow(const std::string& category, int button) {
  if (!kernel_) return 0;
  const std::string wanted = AsStored(category);
  for (auto code = kernel_->ReadIsn(1); code == kStovikRead; code = kernel_->MoveToNextRow()) {
    if (!TakeCurrent()) return 0;
    if (KeyOf(resultRow_) == wanted && (button < 0 || resultRow_.Button() == button)) return 1;
  }
  return 0;
}

int TCFunDb::Get(const std::string& category, int button, TCFunRow& row) {
  if (SearchAndSetRow(category, button)) {
    row.Set(&resultRow_);
    return 1;
  }
  row.Clear();
  row.SetIsn(0);
  row.SetDeleted(0);
  return 0;
}

int TCFunDb::Set(const TCFunRow& row) {
  if (!kernel_) return 0;
  const bool found = SearchAndSetRow(row.Category(), row.Button()) != 0;
  // The body only: the result row keeps the row header of the record found.
  std::memcpy(resultRow_.Get(), row.Get(), TCFunRow::kRecordBytes);
  if (found) return kernel_->Write(&resultRow_) == 0 ? 1 : 0;
  resultRow_.SetDeleted(0);
  return kernel_->Append(&resultRow_) == 0 ? 1 : 0;
}

int TCFunDb::Delete(const std::string& category, int button) {
  if (!SearchAndSetRow(category, button)) return 0;
  return kernel_->DeleteCurrent() == 0 ? 1 : 0;
}

int TCFunDb::ChangeKey(const std::string& oldName, const std::string& newName) {
  for (int button = 1; button <= 12; ++button) {
    if (!SearchAndSetRow(oldName, button)) return 0;
    resultRow_.InString(TCFunRow::kCategory, newName);
    if (kernel_->Write(&resultRow_) != 0) return 0;
  }
  return 1;
}
