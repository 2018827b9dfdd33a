// Class library object streams: the little-endian framing of words and strings over standard streams.
#include "platform/owl/objstrm.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// Stands in the place of a length, so no real text may be this long. readString answers it with an
// empty string, so a null and an empty text look alike once read back.
constexpr WORD kNullString = 0xFFFF;
constexpr std::size_t kLongestString = 0xFFFE;

}  // namespace

void opstream::writeBytes(const void* data, std::size_t size) {
  if (bad_ || !out_) {
    bad_ = true;
    return;
  }
  if (size) out_->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A buffered stream can accept bytes that it later fails to store, so a good state here does not
  // prove that they reached the file.
  if (!*out_) bad_ = true;
}

void opstream::writeByte(BYTE value) { writeBytes(&value, 1); }

void opstream::writeWord16(WORD value) {
  BYTE b[2] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8)};
  writeBytes(b, sizeof b);
}

void opstream::writeWord32(DWORD value) {
  BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
               static_cast<BYTE>(value >> 24)};
  writeBytes(b, sizeof b);
}

void opstream::writeWord(DWORD value) { writeWord32(value); }

void opstream::writeString(const char* text) {
  if (!text) {
    writeWord16(kNullString);
    return;
  }
  std::string s(text);
  // The length has to fit 16 bits and stay below kNullString, hence at most 65534 bytes; the
  // buffer's extra byte is for the terminator.
  if (s.size() > kLongestString) {
    std::vector<char> cut(kLongestString + 1);
    s.assign(cut.data(), CopyText(cut.data(), cut.size(), s));
  }
  writeWord16(static_cast<WORD>(s.size()));
  writeBytes(s.data(), s.size());
}

void ipstream::readBytes(void* data, std::size_t size) {
  if (bad_ || !in_) {
    bad_ = true;
    // Clearing the caller's memory lets readWord16 and readWord32 combine their uninitialized
    // arrays even after a failure, and get 0.
    if (size) std::fill_n(static_cast<char*>(data), size, 0);
    return;
  }
  if (!size) return;
  in_->read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  if (in_->gcount() != static_cast<std::streamsize>(size)) {
    bad_ = true;
    // Only the missing tail is cleared: with 4 bytes asked for and 3 received, the byte at offset
    // 3 becomes zero.
    std::fill_n(static_cast<char*>(data) + in_->gcount(), size - static_cast<std::size_t>(in_->gcount()), 0);
  }
}

BYTE ipstream::readByte() {
  BYTE b = 0;
  readBytes(&b, 1);
  return b;
}

WORD ipstream::readWord16() {
  BYTE b[2];
  readBytes(b, sizeof b);
  return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD ipstream::readWord32() {
  BYTE b[4];
  readBytes(b, sizeof b);
  return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
         (static_cast<DWORD>(b[3]) << 24);
}

DWORD ipstream::readWord() { return readWord32(); }

std::string ipstream::readString() {
  WORD length = readWord16();
  if (bad_ || length == kNullString) return {};
  // Read in pieces: a hostile length cannot make a large buffer.
  std::string s;
  char piece[512];
  // A length of 1300 is read as 512, 512 and 276 bytes. A short read ends the loop, and the text
  // gathered so far is dropped.
  for (std::size_t left = length; left > 0 && !bad_;) {
    std::size_t n = std::min(left, sizeof piece);
    readBytes(piece, n);
    if (!bad_) s.append(piece, n);
    left -= n;
  }
  return bad_ ? std::string() : s;
}

char* ipstream::readString(char* buf, std::size_t size) {
  std::string s = readString();
  // The string has already been taken from the stream, so a null buf or a zero size simply skips
  // it.
  if (buf && size) CopyText(buf, size, s);
  return buf;
}

ofpstream::ofpstream(const char* path) {
  if (path) file_.open(MapDosPath(path), std::ios::binary | std::ios::trunc);
  // file_ is constructed after the opstream base, so it is attached here instead of being handed
  // to the base constructor.
  Attach(file_);
  if (!file_.is_open()) bad_ = true;
}

void ofpstream::close() {
  file_.close();
  // Closing flushes the last buffered bytes, so a full disk may show only now; test bad() after
  // close().
  if (file_.fail()) bad_ = true;
}

ifpstream::ifpstream(const char* path) {
  if (path) file_.open(MapDosPath(path), std::ios::binary);
  Attach(file_);
  if (!file_.is_open()) bad_ = true;
}
