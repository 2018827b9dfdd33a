// Binary file at byte-exact positions over the host's file descriptors.
#include "db/dbfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
}

std::size_t TCDbFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, out + done, count - done, position_ + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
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
  return true;
}

bool TCDbFile::IsSameFileAs(const std::string& hostPath) const {
  struct stat mine {}, theirs {};
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(hostPath.c_str(), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}
