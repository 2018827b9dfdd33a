// Binary file at byte-exact positions over the host's file descriptors.
#include "db/dbfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first read after a jump: a page, about as cheap as one row.
constexpr std::size_t kFirstFill = 4096;

}  // namespace

TCDbFile::~TCDbFile() { Close(); }

bool TCDbFile::Open(const std::string& hostPath, Mode mode) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::WriteTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Read: flags |= O_RDONLY; break;
  }
  int fd;
  do fd = ::open(hostPath.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  position_ = 0;
  length_ = info.st_size;
  return true;
}

void TCDbFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = 0;
  length_ = 0;
  bufferFilled_ = 0;
  lastFill_ = 0;
}

void TCDbFile::SetReadBuffer(std::size_t bytes) {
  buffer_.assign(bytes, 0);
  buffer_.shrink_to_fit();
  bufferFilled_ = 0;
  lastFill_ = 0;
}

std::size_t TCDbFile::ReadAt(std::int64_t position, char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, out + done, count - done, position + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void TCDbFile::Fill(std::int64_t position, std::size_t atLeast) {
  // Reads that go on where the buffer ends are a scan: each fill twice the last.
  const bool onwards = bufferFilled_ > 0 && position >= bufferStart_ &&
                       position <= bufferStart_ + static_cast<std::int64_t>(bufferFilled_);
  std::size_t want = onwards ? lastFill_ * 2 : kFirstFill;
  want = std::min(std::max(want, atLeast), buffer_.size());
  bufferStart_ = position;
  bufferFilled_ = ReadAt(position, buffer_.data(), want);
  lastFill_ = want;
}

const char* TCDbFile::Peek(std::size_t count, std::size_t& available) {
  available = 0;
  if (fd_ < 0 || count >= buffer_.size()) return nullptr;
  const std::int64_t end = bufferStart_ + static_cast<std::int64_t>(bufferFilled_);
  if (position_ < bufferStart_ || position_ + static_cast<std::int64_t>(count) > end) Fill(position_, count);
  const auto offset = static_cast<std::size_t>(position_ - bufferStart_);
  available = offset < bufferFilled_ ? std::min(count, bufferFilled_ - offset) : 0;
  return buffer_.data() + offset;
}

std::size_t TCDbFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  std::size_t done = 0;
  if (const char* bytes = Peek(count, done)) {
    if (done > 0) std::memcpy(buffer, bytes, done);
  } else {
    done = ReadAt(position_, static_cast<char*>(buffer), count);
  }
  position_ += static_cast<std::int64_t>(done);
  return done;
}

std::size_t TCDbFile::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(fd_, in + done, count - done, position_ + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  // What reached the file replaces what the buffer held of those bytes.
  const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferFilled_);
  const std::int64_t from = std::max(position_, bufferStart_);
  const std::int64_t to = std::min(position_ + static_cast<std::int64_t>(done), bufferEnd);
  if (from < to)
    std::memcpy(buffer_.data() + (from - bufferStart_), in + (from - position_), static_cast<std::size_t>(to - from));
  position_ += static_cast<std::int64_t>(done);
  if (position_ > length_) length_ = position_;
  return done;
}

bool TCDbFile::Seek(std::int64_t position) {
  if (fd_ < 0 || position < 0) return false;
  position_ = position;
  return true;
}

bool TCDbFile::Truncate(std::int64_t length) {
  if (fd_ < 0 || length < 0 || ::ftruncate(fd_, length) != 0) return false;
  length_ = length;
  if (bufferStart_ + static_cast<std::int64_t>(bufferFilled_) > length)
    bufferFilled_ = length > bufferStart_ ? static_cast<std::size_t>(length - bufferStart_) : 0;
  return true;
}

bool TCDbFile::IsSameFileAs(const std::string& hostPath) const {
  struct stat mine {}, theirs {};
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(hostPath.c_str(), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}
