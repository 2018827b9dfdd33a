// Record interface of the record database: a fixed-size body of numbered entries behind a row header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The abstract record. The kernel (TC_Stovik) knows no layout: it asks the
// record for its length, its body and its entries through these operations.
// Each record type holds its body as a member and answers its address from Get().
class TC_DbRowBase {
 public:
  TC_DbRowBase() = default;

  virtual std::int16_t CalcSize();
  virtual std::int16_t GetSize();
  virtual char* Get() const = 0;
  // 1: other is null; 2: other's size differs; 0: header and body copied.
  virtual std::int16_t Set(TC_DbRowBase* other);
  virtual std::int16_t GetNumberOfEntries() const = 0;
  virtual char* GetEntry(int n) const = 0;
  virtual std::int16_t GetSizeOfEntry(int n) const = 0;
  // Entry n as unsigned bytes: 1 this sorts first, 2 equal, 3 this sorts after.
  virtual std::int16_t Compare(const TC_DbRowBase* other, int n) const;
  virtual std::string AsString(int n) const = 0;
  virtual void InString(int n, const std::string& text) = 0;
  // Zeroes the body; the row header stays.
  virtual void Clear();

  // 1 when the bodies are equal (this row's size for both); row headers ignored.
  std::int16_t operator==(const TC_DbRowBase& other);

  // The row header the kernel stores in front of each record.
  std::int32_t Isn() const { return isn_; }
  void SetIsn(std::int32_t isn) { isn_ = isn; }
  std::int16_t Deleted() const { return deleted_; }
  void SetDeleted(std::int16_t deleted) { deleted_ = deleted; }

 protected:
  // Rows are never deleted through a base pointer: the kernel only borrows them.
  ~TC_DbRowBase() = default;
  TC_DbRowBase(const TC_DbRowBase&) = default;
  TC_DbRowBase& operator=(const TC_DbRowBase&) = default;

 private:
  std::int32_t isn_ = -1;
  std::int16_t deleted_ = 0;
  std::int16_t cachedSize_ = -1;
};

// The optional user header block of a database file; the same interface.
class TC_UserHeaderBase : public TC_DbRowBase {
 public:
  TC_UserHeaderBase() = default;

 protected:
  ~TC_UserHeaderBase() = default;
};

// Text entries of the record types: NUL-terminated in a fixed width w, at most
// w - 1 bytes, cut at a UTF-8 character boundary. Both stay inside the width,
// so an entry without its NUL (a damaged file) is never read past.
void StoreTextEntry(char* entry, int width, std::string_view text);
std::string TextOfEntry(const char* entry, int width);
// A 16-bit number entry from its text: the leading decimal number (blanks, a
// sign, digits), 0 without one, held to the range rather than wrapped.
std::int16_t NumberEntryFromText(std::string_view text);
