// Class library object streams: words, strings and bytes written to a file or to memory, and read back with their errors.
#pragma once

#include "platform/kernel/wintypes.h"

#include <fstream>
#include <iosfwd>
#include <string>

/*
 * The framing on the stream, little-endian throughout:
 *   byte    1 byte
 *   word    4 bytes: the value widened to 32 bits (writeWord), or
 *   word16  2 bytes, word32 4 bytes
 *   string  a 16-bit length, then that many bytes (no terminator); the
 *           length 0xFFFF stands for a null string
 * A stream goes bad at the first write that fails or read that comes up
 * short, and stays bad; reads from a bad stream answer 0 and empty texts.
 */
class pstream {
 public:
  bool good() const { return !bad_; }
  bool bad() const { return bad_; }
  explicit operator bool() const { return good(); }

 protected:
  bool bad_ = false;
};

class opstream : public pstream {
 public:
  explicit opstream(std::ostream& out) : out_(&out) {}

  void writeByte(BYTE value);
  void writeWord(DWORD value);
  void writeWord16(WORD value);
  void writeWord32(DWORD value);
  void writeBytes(const void* data, std::size_t size);
  // A text longer than 65534 bytes is cut (at a character boundary).
  void writeString(const char* text);

 protected:
  opstream() = default;
  void Attach(std::ostream& out) { out_ = &out; }

 private:
  std::ostream* out_ = nullptr;
};

class ipstream : public pstream {
 public:
  explicit ipstream(std::istream& in) : in_(&in) {}

  BYTE readByte();
  DWORD readWord();
  WORD readWord16();
  DWORD readWord32();
  void readBytes(void* data, std::size_t size);
  // Reads the whole string from the stream and keeps at most size - 1 bytes
  // of it in buf (cut at a character boundary, terminated); answers buf.
  char* readString(char* buf, std::size_t size);
  std::string readString();

 protected:
  ipstream() = default;
  void Attach(std::istream& in) { in_ = &in; }

 private:
  std::istream* in_ = nullptr;
};

// A stream on a file created anew; bad when the file cannot be made.
class ofpstream : public opstream {
 public:
  explicit ofpstream(const char* path);
  void close();

 private:
  std::ofstream file_;
};

// A stream on an existing file; bad when it cannot be opened.
class ifpstream : public ipstream {
 public:
  explicit ifpstream(const char* path);
  void close() { file_.close(); }

 private:
  std::ifstream file_;
};
