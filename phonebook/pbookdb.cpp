// The phone book pbook.db: reads, inserts, deletes and searches over the record database kernel.
#include "phonebook/pbookdb.h"

TS_DBImportExport PBookImportExport[] = {
    {"Name", TCPBookRow::kName},
    {"CountryCode", TCPBookRow::kCountryCode},
    {"AreaCode", TCPBookRow::kAreaCode},
    {"Number", TCPBookRow::kNumber},
    {"Internal-Flag", TCPBookRow::kInternal},
    {"", -1},
};

namespace {

void FillRow(TCPBookRow& row, const TCPhoneNumber& number) {
  row.InString(TCPBookRow::kName, number.Name);
  row.InString(TCPBookRow::kNumber, number.Number);
  row.InString(TCPBookRow::kCountryCode, number.CountryCode);
  row.InString(TCPBookRow::kAreaCode, number.AreaCode);
  row.SetInternal(number.Internal);
}

// OutsideLineOnly is not stored and stays as it is.
void FillNumber(TCPhoneNumber& number, const TCPBookRow& row) {
  number.Name = row.AsString(TCPBookRow::kName);
  number.Number = row.AsString(TCPBookRow::kNumber);
  number.CountryCode = row.AsString(TCPBookRow::kCountryCode);
  number.AreaCode = row.AsString(TCPBookRow::kAreaCode);
  number.Internal = row.Internal();
}

bool SameText(const TCPBookRow& a, const TCPBookRow& b, int n) { return a.AsString(n) == b.AsString(n); }

bool SameNumber(const TCPBookRow& a, const TCPBookRow& b) {
  return SameText(a, b, TCPBookRow::kCountryCode) && SameText(a, b, TCPBookRow::kAreaCode) &&
         SameText(a, b, TCPBookRow::kNumber);
}

}  // namespace

LONG TCPBookDb::GetCurrentIsn() const { return kernel_ ? kernel_->GetCurrentIsn() : -1; }

int TCPBookDb::TakeCurrent(TCPhoneNumber& number) {
  if (kernel_->GetCurrent(&resultRow_) != 0) return 0;
  FillNumber(number, resultRow_);
  return 1;
}

int TCPBookDb::Get(LONG n, TCPhoneNumber& number) {
  if (!kernel_ || kernel_->ReadIsn(n) != kStovikRead) return 0;
  // A deleted record reads as the next live one: that is another entry.
  if (kernel_->GetCurrentIsn() != n) return 0;
  return TakeCurrent(number);
}

int TCPBookDb::Delete(LONG n) {
  if (!kernel_ || kernel_->ReadIsn(n) != kStovikRead) return 0;
  if (kernel_->GetCurrentIsn() != n) return 0;
  return kernel_->DeleteCurrent() == 0 ? 1 : 0;
}

int TCPBookDb::DbGetFirst(TCPhoneNumber& number) {
  if (!kernel_ || kernel_->ReadIsn(1) != kStovikRead) return 0;
  return TakeCurrent(number);
}

int TCPBookDb::DbGetNext(TCPhoneNumber& number) {
  if (!kernel_ || kernel_->MoveToNextRow() != kStovikRead) return 0;
  return TakeCurrent(number);
}

int TCPBookDb::DbInsert(const TCPhoneNumber& number) {
  if (!kernel_) return 1;
  FillRow(resultRow_, number);
  resultRow_.SetDeleted(0);
  const int answer = kernel_->Append(&resultRow_);
  // Not written: no record is current, so that no caller takes the number of
  // the row read before for the new entry's.
  if (answer != 0) workRow_.SetIsn(-1);
  return answer;
}

int TCPBookDb::DbDelete(const TCPhoneNumber& number) {
  if (!kernel_) return 0;
  TCPBookRow row;
  FillRow(row, number);
  if (kernel_->MoveToRow(&row) != kStovikFound) return 0;
  return kernel_->DeleteCurrent() == 0 ? 1 : 0;
}

TETOFIND TCPBookDb::Find(int start, const TCPhoneNumber& key, TETOFIND mode, TCPhoneNumber& found) {
  // The key as it would be stored, so that an entry is found by the number
  // it was stored from even when a text was cut.
  TCPBookRow keyRow;
  FillRow(keyRow, key);
  for (int read = start != 0 ? DbGetFirst(found) : DbGetNext(found); read != 0; read = DbGetNext(found)) {
    const bool name = SameText(keyRow, resultRow_, TCPBookRow::kName);
    const bool number = SameNumber(keyRow, resultRow_);
    switch (mode) {
      case TF_NAMEANDNUMBER:
        if (name && number) return TF_NAMEANDNUMBER;
        break;
      case TF_NUMBER:
        if (number) return TF_NUMBER;
        break;
      case TF_NAME:
        if (name) return TF_NAME;
        break;
      case TF_NAMEORNUMBER:
        if (name && number) return TF_NAMEANDNUMBER;
        if (number) return TF_NUMBER;
        if (name) return TF_NAME;
        break;
      default:
        break;
    }
  }
  return TF_NOMATCH;
}
