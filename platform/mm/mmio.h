// Multimedia file calls: RIFF chunks on real files (DOS paths mapped), read, write, seek, descend, ascend.
#pragma once

#include "platform/kernel/wintypes.h"

using HMMIO = std::uint16_t;
using FOURCC = DWORD;
using HPSTR = char*;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) |
         (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

// Chunk information: the id, the size as the file holds it (the data, not
// the 8-byte head nor the pad byte), the form type of a RIFF or LIST chunk,
// where the chunk's data begins, and MMIO_DIRTY while its size may change.
struct MMCKINFO {
  FOURCC ckid = 0;
  DWORD cksize = 0;
  FOURCC fccType = 0;
  DWORD dwDataOffset = 0;
  DWORD dwFlags = 0;
};
using LPMMCKINFO = MMCKINFO*;

// Open information; only the error code of a failed open is filled in.
struct MMIOINFO {
  DWORD dwFlags = 0;
  UINT wErrorRet = 0;
};
using LPMMIOINFO = MMIOINFO*;

// Open flags.
#define MMIO_READ 0x00000000L
#define MMIO_WRITE 0x00000001L
#define MMIO_READWRITE 0x00000002L
#define MMIO_CREATE 0x00001000L
#define MMIO_DELETE 0x00000200L
#define MMIO_EXIST 0x00004000L
#define MMIO_ALLOCBUF 0x00010000L

// Descend, ascend and create flags.
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
#define MMIO_CREATERIFF 0x0020
#define MMIO_CREATELIST 0x0040
#define MMIO_DIRTY 0x10000000L
#define MMIO_TOUPPER 0x0010

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

// Opens (MMIO_CREATE truncates or creates) and answers the handle, or 0 with
// the reason in info->wErrorRet. MMIO_DELETE deletes the file and answers
// TRUE or FALSE (as a handle-sized value); MMIO_EXIST answers whether it exists.
HMMIO mmioOpen(LPSTR fileName, LPMMIOINFO info, DWORD flags);
UINT mmioClose(HMMIO mmio, UINT flags);
// The bytes read or written, or -1 on an error.
LONG mmioRead(HMMIO mmio, HPSTR buf, LONG count);
LONG mmioWrite(HMMIO mmio, const char* buf, LONG count);
// The new position, or -1.
LONG mmioSeek(HMMIO mmio, LONG offset, int origin);
// Into the chunk at the current position, or the next matching one (by id,
// RIFF or LIST form type) within the parent; the position is then at the
// chunk's data (after the form type). MMIOERR_CHUNKNOTFOUND when none.
UINT mmioDescend(HMMIO mmio, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags);
// Out of a chunk to just past its end (and pad byte). A chunk marked
// MMIO_DIRTY gets its size rewritten from the data written and, when that
// is odd, a pad byte.
UINT mmioAscend(HMMIO mmio, LPMMCKINFO ck, UINT flags);
// Writes a chunk head at the current position (id, ck->cksize, form type
// for MMIO_CREATERIFF/MMIO_CREATELIST) and marks it MMIO_DIRTY.
UINT mmioCreateChunk(HMMIO mmio, LPMMCKINFO ck, UINT flags);
// The first four characters (blank-padded), upper-cased with MMIO_TOUPPER.
FOURCC mmioStringToFOURCC(LPCSTR text, UINT flags);
