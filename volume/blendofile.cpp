// blendo.dat: read and written field by field; a cut or hostile file is refused whole.
#include "volume/blendofile.h"

#include "platform/kernel/bytes.h"

#include <cstdio>

namespace {

struct TFileCloser {
  std::FILE* f;
  ~TFileCloser() {
    if (f) std::fclose(f);
  }
};

}  // namespace

TBlendoRead ReadBlendoMode(const char* path, std::uint32_t* mode) {
  TFileCloser in{std::fopen(path, "rb")};
  if (!in.f) return TBlendoRead::NoFile;
  std::uint32_t m = 0;
  if (!readU32(in.f, m)) return TBlendoRead::Damaged;
  *mode = m;
  return TBlendoRead::Ok;
}

TBlendoRead ReadBlendoFile(const char* path, TBlendoFile* file) {
  TFileCloser in{std::fopen(path, "rb")};
  if (!in.f) return TBlendoRead::NoFile;
  TBlendoFile read;
  if (!readU32(in.f, read.mode) || !readU32(in.f, read.count)) return TBlendoRead::Damaged;
  // The volumes are what follows the header, whatever the count says: a
  // device without volume control had no entry.
  for (;;) {
    unsigned char bytes[4];
    std::size_t got = std::fread(bytes, 1, sizeof bytes, in.f);
    if (got == 0) break;
    if (got != sizeof bytes) return TBlendoRead::Damaged;
    if (read.volumes.size() == kBlendoMaxVolumes) return TBlendoRead::Damaged;
    read.volumes.push_back(readU32(bytes));
  }
  if (std::ferror(in.f)) return TBlendoRead::Damaged;
  *file = std::move(read);
  return TBlendoRead::Ok;
}

bool WriteBlendoFile(const char* path, const TBlendoFile& file) {
  std::string temporary = std::string(path) + ".new";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  bool ok = writeU32(out, file.mode) && writeU32(out, file.count);
  for (std::uint32_t v : file.volumes) ok = ok && writeU32(out, v);
  ok = (std::fclose(out) == 0) && ok;
  if (ok) ok = std::rename(temporary.c_str(), path) == 0;
  if (!ok) std::remove(temporary.c_str());
  return ok;
}
