// blendo.dat of any bytes: a damaged file gives nothing, a sound one gives its header and at most
// the limit of volumes, every one read from the file; reading never changes the file.
#include "fuzz/fuzzing.h"
#include "platform/kernel/bytes.h"
#include "volume/blendofile.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string bytes = Text(data, size);
  const std::string path = SuitePath("blendo.dat");
  Put(path, bytes);
  TBlendoFile file;
  file.volumes.assign(3, 0xDEADBEEF);
  const TBlendoRead read = ReadBlendoFile(path.c_str(), &file);
  FUZZ_CHECK(Get(path) == bytes, "reading changed blendo.dat");
  FUZZ_CHECK(read != TBlendoRead::NoFile, "a file that is there read as none");
  if (read == TBlendoRead::Ok) {
    FUZZ_CHECK(size >= 8, "a file shorter than its header was taken");
    FUZZ_CHECK(file.volumes.size() <= kBlendoMaxVolumes, "more volumes than any mixer has");
    FUZZ_CHECK(8 + 4 * file.volumes.size() <= size, "more volumes than the file holds");
    for (std::size_t i = 0; i < file.volumes.size(); ++i)
      FUZZ_CHECK(file.volumes[i] == readU32(data + 8 + 4 * i), "a volume that is not the file's");
  }
  std::uint32_t mode = 0xFFFFFFFF;
  if (ReadBlendoMode(path.c_str(), &mode) == TBlendoRead::Ok && size >= 4)
    FUZZ_CHECK(mode == readU32(data), "the mode is not the file's");
  return 0;
}
