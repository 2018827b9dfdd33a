// Multimedia file calls: RIFF chunk heads read and written field by field, little-endian, on real files.
#include "platform/mm/mmio.h"

#include "platform/kernel/bytes.h"
#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>

namespace {

// Gives open files 16-bit handles and reads and writes RIFF chunks straight on their descriptors.
// The descriptor's own offset is the current position, shared by all the calls, so each one starts
// where the last left off. Reading goes through mmioDescend, mmioRead and mmioAscend; writing
// through mmioCreateChunk, mmioWrite and mmioAscend. The caller's MMCKINFO links these steps: it
// tells mmioAscend where the data began and whether to skip by the recorded size or to measure
// what was written.
constexpr std::int64_t kMaxPosition = 0x7FFFFFFF;  // positions travel as LONG

// The descriptor belongs to the table entry from mmioOpen until mmioClose; nothing else closes it.
struct MmioFile {
  int fd = -1;
};

struct MmioTable {
  std::map<HMMIO, MmioFile> files;
  HMMIO next = 0;
};

MmioTable& Table() {
  static MmioTable table;
  return table;
}

// The pointer stays good while other files are opened or closed, as map entries don't move, but
// not after its own entry is erased.
MmioFile* Find(HMMIO h) {
  auto it = Table().files.find(h);
  return it == Table().files.end() ? nullptr : &it->second;
}

// The counter wraps from 0xFFFF to 0. Zero is skipped because it means a failed open, and numbers
// still in use are skipped so that an old file keeps its handle.
HMMIO NewHandle() {
  MmioTable& t = Table();
  do {
    t.next = static_cast<HMMIO>(t.next + 1);
  } while (t.next == 0 || t.files.count(t.next));
  return t.next;
}

std::int64_t Position(int fd) { return lseek(fd, 0, SEEK_CUR); }
bool SeekTo(int fd, std::int64_t pos) { return pos >= 0 && lseek(fd, pos, SEEK_SET) == pos; }

// Reads up to n bytes; answers the count read, or -1 when the first read fails.
long ReadAll(int fd, char* buf, long n) {
  long done = 0;
  while (done < n) {
    ssize_t r = read(fd, buf + done, static_cast<std::size_t>(n - done));
    if (r < 0 && errno == EINTR) continue;
    // An error after some bytes answers the short count, so what was already read isn't lost to
    // the caller.
    if (r < 0) return done > 0 ? done : -1;
    if (r == 0) break;
    done += r;
  }
  return done;
}

long WriteAll(int fd, const char* buf, long n) {
  long done = 0;
  while (done < n) {
    ssize_t r = write(fd, buf + done, static_cast<std::size_t>(n - done));
    if (r < 0 && errno == EINTR) continue;
    // A write that makes no progress also ends the loop, which would otherwise spin forever.
    if (r <= 0) return done > 0 ? done : -1;
    done += r;
  }
  return done;
}

bool ReadU32(int fd, DWORD* v) {
  unsigned char b[4];
  if (ReadAll(fd, reinterpret_cast<char*>(b), 4) != 4) return false;
  *v = readU32(b);
  return true;
}

bool WriteU32(int fd, DWORD v) {
  unsigned char b[4];
  writeU32(b, v);
  return WriteAll(fd, reinterpret_cast<const char*>(b), 4) == 4;
}

bool IsListLike(FOURCC id) { return id == FOURCC_RIFF || id == FOURCC_LIST; }

}  // namespace

HMMIO mmioOpen(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
  auto fail = [info](UINT code) -> HMMIO {
    if (info) info->wErrorRet = code;
    return 0;
  };
  if (info) info->wErrorRet = 0;
  if (!fileName || !*fileName) return fail(MMIOERR_CANNOTOPEN);
  std::string path = MapDosPath(fileName);
  if (flags & MMIO_DELETE) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return fail(MMIOERR_FILENOTFOUND);
    if (!S_ISREG(st.st_mode) || unlink(path.c_str()) != 0) return fail(MMIOERR_CANNOTOPEN);
    // An answer, not a handle: nothing was entered in the table.
    return TRUE;
  }
  if (flags & MMIO_EXIST) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? TRUE : fail(MMIOERR_FILENOTFOUND);
  }
  int mode = O_RDONLY;
  if (flags & MMIO_READWRITE) mode = O_RDWR;
  else if (flags & MMIO_WRITE) mode = O_WRONLY;
  // A file created to be written is also read back by the chunk calls.
  if (flags & MMIO_CREATE) mode = O_RDWR | O_CREAT | O_TRUNC;
  int fd = open(path.c_str(), mode | O_CLOEXEC, 0666);
  if (fd < 0) return fail(errno == ENOENT ? MMIOERR_FILENOTFOUND : MMIOERR_CANNOTOPEN);
  // Only plain files: a folder or a device would read forever or not at all.
  struct stat st;
  // Checks the descriptor rather than the path, so the test applies to the very file that was
  // opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(MMIOERR_CANNOTOPEN);
  }
  HMMIO h = NewHandle();
  Table().files[h].fd = fd;
  return h;
}

UINT mmioClose(HMMIO mmio, UINT) {
  MmioFile* f = Find(mmio);
  if (!f) return 5;  // MMSYSERR_INVALHANDLE
  int rc = close(f->fd);
  // The entry goes even when close reports an error, so the handle can't be used again. It also
  // ends f, which is why the result is taken first.
  Table().files.erase(mmio);
  return rc == 0 ? 0 : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO mmio, HPSTR buf, LONG count) {
  MmioFile* f = Find(mmio);
  if (!f || !buf || count < 0) return -1;
  return static_cast<LONG>(ReadAll(f->fd, buf, count));
}

LONG mmioWrite(HMMIO mmio, const char* buf, LONG count) {
  MmioFile* f = Find(mmio);
  if (!f || !buf || count < 0) return -1;
  return static_cast<LONG>(WriteAll(f->fd, buf, count));
}

LONG mmioSeek(HMMIO mmio, LONG offset, int origin) {
  MmioFile* f = Find(mmio);
  if (!f || (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)) return -1;
  // The seek has already moved the file by the time the result is found too large for a LONG, so
  // the old position is kept to go back to.
  std::int64_t before = Position(f->fd);
  std::int64_t pos = lseek(f->fd, offset, origin);
  if (pos < 0) return -1;
  if (pos > kMaxPosition) {
    SeekTo(f->fd, before);
    return -1;
  }
  return static_cast<LONG>(pos);
}

// Steps from chunk head to chunk head at one level, without looking inside lists. With no find
// flag the first chunk matches. When none is found, the position returns to where the search
// began.
UINT mmioDescend(HMMIO mmio, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags) {
  MmioFile* f = Find(mmio);
  if (!f || !ck) return MMIOERR_CHUNKNOTFOUND;
  int fd = f->fd;
  std::int64_t start = Position(fd);
  if (start < 0) return MMIOERR_CANNOTSEEK;
  std::int64_t end = INT64_MAX;
  // The data of a RIFF or LIST chunk begins at its form type, which cksize includes, so this sum
  // is the parent's end with no correction.
  if (parent) end = static_cast<std::int64_t>(parent->dwDataOffset) + parent->cksize;
  struct stat st;
  std::int64_t fileSize = fstat(fd, &st) == 0 ? st.st_size : 0;
  auto notFound = [&] {
    SeekTo(fd, start);
    return static_cast<UINT>(MMIOERR_CHUNKNOTFOUND);
  };
  // Each step moves at least 8 bytes forward: the search ends at the end of the file.
  for (std::int64_t pos = start;;) {
    // A whole 8-byte head must fit within the parent, the file and the range of a LONG.
    if (pos + 8 > end || pos + 8 > fileSize || pos + 8 > kMaxPosition) return notFound();
    DWORD id = 0, size = 0, type = 0;
    if (!SeekTo(fd, pos) || !ReadU32(fd, &id) || !ReadU32(fd, &size)) return notFound();
    bool listLike = IsListLike(id);
    if (listLike && !ReadU32(fd, &type)) return notFound();
    bool match = true;
    if (flags & MMIO_FINDCHUNK) match = id == ck->ckid;
    else if (flags & MMIO_FINDRIFF) match = id == FOURCC_RIFF && type == ck->fccType;
    else if (flags & MMIO_FINDLIST) match = id == FOURCC_LIST && type == ck->fccType;
    if (match) {
      ck->ckid = id;
      ck->cksize = size;
      ck->fccType = listLike ? type : 0;
      // For a list this is the offset of the form type, while the file position ends 4 bytes
      // later, just after it. Sizes and ends are counted from here, not from that position.
      ck->dwDataOffset = static_cast<DWORD>(pos + 8);
      ck->dwFlags = 0;
      if (!SeekTo(fd, pos + 8 + (listLike ? 4 : 0))) return notFound();
      return 0;
    }
    // Chunks start on even offsets: a size of 5 steps 8 + 5 + 1 = 14 bytes. The 64-bit sum keeps a
    // huge size from wrapping round and sending the search backwards.
    pos += 8 + static_cast<std::int64_t>(size) + (size & 1);
  }
}

UINT mmioAscend(HMMIO mmio, LPMMCKINFO ck, UINT) {
  MmioFile* f = Find(mmio);
  if (!f || !ck) return MMIOERR_CANNOTSEEK;
  int fd = f->fd;
  std::int64_t data = ck->dwDataOffset;
  if (ck->dwFlags & MMIO_DIRTY) {
    // The chunk ends where writing stopped.
    std::int64_t cur = Position(fd);
    // The size field is the 4 bytes before the data, so data must be at least 4; a position before
    // the data would give a negative size.
    if (cur < data || data < 4) return MMIOERR_CANNOTSEEK;
    if (cur - data > 0xFFFFFFFFll) return MMIOERR_CANNOTEXPAND;
    DWORD size = static_cast<DWORD>(cur - data);
    // If the size given to mmioCreateChunk was already right, the head needs no rewriting.
    if (size != ck->cksize) {
      if (!SeekTo(fd, data - 4)) return MMIOERR_CANNOTSEEK;
      if (!WriteU32(fd, size)) return MMIOERR_CANNOTWRITE;
      ck->cksize = size;
    }
    // Patching the head moved the position, so it goes back to the end of the data before any pad
    // byte is written.
    if (!SeekTo(fd, data + size)) return MMIOERR_CANNOTSEEK;
    // The pad byte isn't counted in the size. With data at 20 and writing stopped at 25, size 5
    // goes to offset 16, the pad to 25, and the position ends at 26.
    if (size & 1) {
      char pad = 0;
      if (WriteAll(fd, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
    }
    // A second ascend then skips by the recorded size instead of measuring again.
    ck->dwFlags &= ~static_cast<DWORD>(MMIO_DIRTY);
    return 0;
  }
  std::int64_t next = data + ck->cksize + (ck->cksize & 1);
  if (next > kMaxPosition || !SeekTo(fd, next)) return MMIOERR_CANNOTSEEK;
  return 0;
}

UINT mmioCreateChunk(HMMIO mmio, LPMMCKINFO ck, UINT flags) {
  MmioFile* f = Find(mmio);
  if (!f || !ck) return MMIOERR_CANNOTWRITE;
  int fd = f->fd;
  std::int64_t pos = Position(fd);
  // Leaves room for the 8-byte head and a 4-byte form type, even when the chunk has none.
  if (pos < 0 || pos + 12 > kMaxPosition) return MMIOERR_CANNOTSEEK;
  if (flags & MMIO_CREATERIFF) ck->ckid = FOURCC_RIFF;
  else if (flags & MMIO_CREATELIST) ck->ckid = FOURCC_LIST;
  bool listLike = (flags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0;
  // The size here is only the caller's estimate, to be corrected by mmioAscend.
  if (!WriteU32(fd, ck->ckid) || !WriteU32(fd, ck->cksize)) return MMIOERR_CANNOTWRITE;
  if (listLike && !WriteU32(fd, ck->fccType)) return MMIOERR_CANNOTWRITE;
  ck->dwDataOffset = static_cast<DWORD>(pos + 8);
  ck->dwFlags = MMIO_DIRTY;
  return 0;
}

FOURCC mmioStringToFOURCC(LPCSTR text, UINT flags) {
  char c[4] = {' ', ' ', ' ', ' '};
  // Null text gives four blanks, and short text keeps blanks at its end: "ab" with MMIO_TOUPPER
  // becomes "AB" and two blanks. Only a to z are changed.
  for (int i = 0; text && i < 4 && text[i]; ++i) {
    c[i] = text[i];
    if ((flags & MMIO_TOUPPER) && c[i] >= 'a' && c[i] <= 'z') c[i] = static_cast<char>(c[i] - 'a' + 'A');
  }
  return mmioFOURCC(c[0], c[1], c[2], c[3]);
}
