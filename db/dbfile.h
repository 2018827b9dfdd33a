// Binary file at byte-exact positions: the file object of the database kernel and of the CSV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TCDbFile {
 public:
  enum class Mode {
    ReadWrite,      // an existing file, read and write
    CreateNew,      // exclusive create, read and write
    WriteTruncate,  // create or truncate, write only
    Read,           // an existing file, read only
  };

  TCDbFile() = default;
  virtual ~TCDbFile();
  TCDbFile(const TCDbFile&) = delete;
  TCDbFile& operator=(const TCDbFile&) = delete;

  // hostPath is a path of the host file system (already mapped from DOS form).
  bool Open(const std::string& hostPath, Mode mode);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Both work at the position and move it by the bytes moved; they answer
  // that count, which is short at the end of the file or on an error.
  std::size_t Read(void* buffer, std::size_t count);
  std::size_t Write(const void* buffer, std::size_t count);

  // Positions below 0 are refused.
  bool Seek(std::int64_t position);
  std::int64_t Position() const { return position_; }
  std::int64_t Length() const { return length_; }
  bool IsAtEnd() const { return position_ >= length_; }
  bool Truncate(std::int64_t length);
  // Same file as the one at hostPath (same device and inode).
  bool IsSameFileAs(const std::string& hostPath) const;

 private:
  int fd_ = -1;
  std::int64_t position_ = 0;
  // Kept here rather than asked of the system on every row: no other writer
  // touches a database while a kernel has it open.
  std::int64_t length_ = 0;
};
