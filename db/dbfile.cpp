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
  m_fd = fd;
  m_position = 0;
  m_length = info.st_size;
  return true;
}

void TCDbFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_position = 0;
  m_length = 0;
}

std::size_t TCDbFile::Read(void* buffer, std::size_t count) {
  if (m_fd < 0) return 0;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(m_fd, out + done, count - done, m_position + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  m_position += static_cast<std::int64_t>(done);
  return done;
}

std::size_t TCDbFile::Write(const void* buffer, std::size_t count) {
  if (m_fd < 0) return 0;
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(m_fd, in + done, count - done, m_position + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  m_position += static_cast<std::int64_t>(done);
  if (m_position > m_length) m_length = m_position;
  return done;
}

bool TCDbFile::Seek(std::int64_t position) {
  if (m_fd < 0 || position < 0) return false;
  m_position = position;
  return true;
}

bool TCDbFile::Truncate(std::int64_t length) {
  if (m_fd < 0 || length < 0 || ::ftruncate(m_fd, length) != 0) return false;
  m_length = length;
  return true;
}

bool TCDbFile::IsSameFileAs(const std::string& hostPath) const {
  struct stat mine {}, theirs {};
  if (m_fd < 0 || ::fstat(m_fd, &mine) != 0 || ::stat(hostPath.c_str(), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}
