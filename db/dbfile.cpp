// Binary file at byte-exact positions over the host's file descriptors.
#include "db/dbfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first read after a jump: a page, about as cheap as one row.
constexpr std::size_t kFirstFill = 4096;
// A scan past the buffer maps this much of the file at a time.
constexpr std::int64_t kMapBytes = 16 * 1024 * 1024;

}  // namespace

// Derived destructors may have closed the file already; a second Close finds fd_ at -1 and no map,
// and does nothing.
TCDbFile::~TCDbFile() { Close(); }

// Whatever was open is closed first, so after a failure the object is closed rather than still on
// the old file. The constructors of the CSV files drop the answer; their callers ask IsOpen
// instead.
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
  // Opening a directory for reading succeeds, and pipes have no positions, so anything but a
  // regular file is turned away here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  position_ = 0;
  // Asked of the system once; from here on Write and Truncate keep it current.
  length_ = info.st_size;
  return true;
}

void TCDbFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  // A mapping outlives its descriptor, so it has to be released separately. buffer_ keeps its
  // size, so a SetReadBuffer still holds after the next Open.
  Unmap();
  fd_ = -1;
  position_ = 0;
  length_ = 0;
  bufferFilled_ = 0;
  lastFill_ = 0;
}

void TCDbFile::SetReadBuffer(std::size_t bytes) {
  Unmap();
  buffer_.assign(bytes, 0);
  buffer_.shrink_to_fit();
  bufferFilled_ = 0;
  lastFill_ = 0;
}

void TCDbFile::DropReadBuffer() {
  bufferFilled_ = 0;
  // The mapped pages may stay: they are the file's own, never a copy of it.
  // Unless the file has become shorter behind this object's back: a page
  // past its end cannot be read.
  struct stat info {};
  if (map_ != nullptr &&
      (::fstat(fd_, &info) != 0 || info.st_size < mapStart_ + static_cast<std::int64_t>(mapLength_)))
    Unmap();
}

void TCDbFile::Unmap() {
  if (map_ != nullptr) ::munmap(map_, mapLength_);
  map_ = nullptr;
  mapStart_ = 0;
  mapLength_ = 0;
}

// Expects no map to be held, since map_ is overwritten. On false nothing has changed and Fill
// reads into the buffer instead, as happens near the end of the file when fewer than atLeast bytes
// are left.
bool TCDbFile::Map(std::int64_t position, std::size_t atLeast) {
  // Only bytes the file holds now: a page behind its end cannot be read.
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return false;
  const std::int64_t end = std::min<std::int64_t>({length_, info.st_size, position + kMapBytes});
  if (end < position + static_cast<std::int64_t>(atLeast)) return false;
  const std::int64_t page = ::sysconf(_SC_PAGESIZE);
  // mmap takes only offsets that are multiples of the page size. With pages of 4096, position
  // 10000 maps from 8192, and Peek finds its byte 1808 into the map.
  const std::int64_t from = position / page * page;
  void* map = ::mmap(nullptr, static_cast<std::size_t>(end - from), PROT_READ, MAP_SHARED, fd_, from);
  if (map == MAP_FAILED) return false;
  map_ = static_cast<char*>(map);
  mapStart_ = from;
  mapLength_ = static_cast<std::size_t>(end - from);
  return true;
}

// pread leaves the descriptor's own offset alone, so position_ is the only position that counts.
// End of file and error both just end the loop with a short count.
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
  // Reads that go on where the buffer ends are a scan: each fill twice the
  // last, and past the buffer's size the file is mapped.
  const bool inMap =
      map_ != nullptr && position >= mapStart_ && position <= mapStart_ + static_cast<std::int64_t>(mapLength_);
  const bool inBuffer = bufferFilled_ > 0 && position >= bufferStart_ &&
                        position <= bufferStart_ + static_cast<std::int64_t>(bufferFilled_);
  // With a buffer of 65536 a scan fills 4096, 8192, 16384, 32768, 65536; the next want, 131072,
  // exceeds the buffer and the file is mapped. At the end of a map the doubled size leads straight
  // to the next one.
  std::size_t want = inMap ? buffer_.size() * 2 : inBuffer ? lastFill_ * 2 : kFirstFill;
  if (want > buffer_.size()) {
    Unmap();
    if (Map(position, atLeast)) {
      bufferFilled_ = 0;
      lastFill_ = buffer_.size();
      return;
    }
  }
  // Peek only passes an atLeast below the buffer's size, so this limit never cuts off bytes it
  // asked for.
  want = std::min(std::max(want, atLeast), buffer_.size());
  bufferStart_ = position;
  bufferFilled_ = ReadAt(position, buffer_.data(), want);
  lastFill_ = want;
}

// The pointer leads into the buffer or the map, so it is good only until a later call refills,
// resizes or unmaps them.
const char* TCDbFile::Peek(std::size_t count, std::size_t& available) {
  available = 0;
  if (fd_ < 0 || count >= buffer_.size()) return nullptr;
  auto mapped = [&] {
    return map_ != nullptr && position_ >= mapStart_ &&
           position_ + static_cast<std::int64_t>(count) <= mapStart_ + static_cast<std::int64_t>(mapLength_);
  };
  if (!mapped()) {
    const std::int64_t end = bufferStart_ + static_cast<std::int64_t>(bufferFilled_);
    if (position_ < bufferStart_ || position_ + static_cast<std::int64_t>(count) > end) Fill(position_, count);
  }
  // Asked again because Fill may have mapped the file instead of filling the buffer.
  if (mapped()) {
    available = count;
    return map_ + (position_ - mapStart_);
  }
  const std::int64_t offset = position_ - bufferStart_;
  if (offset >= 0 && static_cast<std::size_t>(offset) < bufferFilled_)
    available = std::min(count, bufferFilled_ - static_cast<std::size_t>(offset));
  // Not null even when nothing is available: Read takes null as the sign to go to the file itself,
  // while here the end has simply been reached.
  return available > 0 ? buffer_.data() + offset : buffer_.data();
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
  // Only the overlap is patched: with 100 to 200 buffered, 50 bytes written at 180 replace the
  // last 20 buffered bytes.
  const std::int64_t from = std::max(position_, bufferStart_);
  const std::int64_t to = std::min(position_ + static_cast<std::int64_t>(done), bufferEnd);
  if (from < to)
    std::memcpy(buffer_.data() + (from - bufferStart_), in + (from - position_), static_cast<std::size_t>(to - from));
  position_ += static_cast<std::int64_t>(done);
  if (position_ > length_) length_ = position_;
  return done;
}

// Only the number changes. A position behind the end is accepted; reads there yield nothing.
bool TCDbFile::Seek(std::int64_t position) {
  if (fd_ < 0 || position < 0) return false;
  position_ = position;
  return true;
}

bool TCDbFile::Truncate(std::int64_t length) {
  if (fd_ < 0 || length < 0 || ::ftruncate(fd_, length) != 0) return false;
  length_ = length;
  // Touching a mapped page behind the new end would raise SIGBUS. Without a map the sum is 0 and
  // nothing happens.
  if (mapStart_ + static_cast<std::int64_t>(mapLength_) > length) Unmap();
  if (bufferStart_ + static_cast<std::int64_t>(bufferFilled_) > length)
    bufferFilled_ = length > bufferStart_ ? static_cast<std::size_t>(length - bufferStart_) : 0;
  return true;
}

// stat follows symbolic links, so another name for the open file is recognised too. A path that
// does not exist answers false, which lets Export create a new file.
bool TCDbFile::IsSameFileAs(const std::string& hostPath) const {
  struct stat mine {}, theirs {};
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0 || ::stat(hostPath.c_str(), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}
