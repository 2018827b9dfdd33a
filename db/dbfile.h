// Binary file at byte-exact positions: the file object of the database kernel and of the CSV files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

  // Reads of fewer than `bytes` bytes are served from a buffer of that size,
  // filled from the position; a jump elsewhere starts again with one small
  // read. Every Write and Truncate through this object patches the buffer,
  // so it always holds what the file holds. Reads that go on and on (a scan)
  // see the file's pages mapped read only instead, which the system keeps
  // equal to what was written. 0 reads straight from the file.
  void SetReadBuffer(std::size_t bytes);
  // Forgets what the buffer holds, so that the next read asks the system.
  // Mapped pages are kept while the file still holds them.
  void DropReadBuffer();
  // The bytes at the position, from the buffer, without moving it: at most
  // count, fewer at the end of the file (available says how many). Null
  // without a read buffer or for count not below its size.
  const char* Peek(std::size_t count, std::size_t& available);

 private:
  // Makes the buffer hold the file from position on, as far as it can.
  void Fill(std::int64_t position, std::size_t atLeast);
  std::size_t ReadAt(std::int64_t position, char* out, std::size_t count);
  // Maps the file from position on, at least atLeast bytes of it.
  bool Map(std::int64_t position, std::size_t atLeast);
  void Unmap();

  int fd_ = -1;
  std::int64_t position_ = 0;
  // Kept here rather than asked of the system on every row: no other writer
  // touches a database while a kernel has it open.
  std::int64_t length_ = 0;

  std::vector<char> buffer_;
  std::int64_t bufferStart_ = 0;
  std::size_t bufferFilled_ = 0;
  // The size of the last fill: doubled while reads go on where it ended.
  std::size_t lastFill_ = 0;
  // The mapped part of the file, when a scan has gone past the buffer.
  char* map_ = nullptr;
  std::int64_t mapStart_ = 0;
  std::size_t mapLength_ = 0;
};
