// The phone-number save record from any bytes: each record loads within its limits, a failed load leaves the
// number as it was, and a loaded number saves and loads back the same, in the same bytes.
#include "fuzz/fuzzing.h"
#include "numbers/phonenumber.h"

#include <memory>

using namespace fuzzing;

namespace {

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

std::string Whole(const TCPhoneNumber& n) {
  return n.Name + "|" + n.CountryCode + "|" + n.AreaCode + "|" + n.Number + "|" + std::to_string(n.Internal) + "|" +
         std::to_string(n.OutsideLineOnly);
}

// The saved record, through a stream in memory (a file on disk would cost more than the reader).
std::string Saved(const TCPhoneNumber& n) {
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* f = open_memstream(&buffer, &length);
  FUZZ_CHECK(n.Save(f) == 0, "a save to a good file failed");
  std::fclose(f);
  std::string bytes(buffer, length);
  std::free(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string input = Text(data, size);
  File f(fmemopen(input.data(), input.size(), "rb"));
  if (!f) return 0;
  for (int guard = 0; guard < 1000; ++guard) {
    TCPhoneNumber n("x", "y", "z", 7, 1);
    n.Name = "old";
    const std::string old = Whole(n);
    if (n.Load(f.get()) != 0) {
      FUZZ_CHECK(Whole(n) == old, "a failed load changed the number: " + Shown(Whole(n)));
      break;
    }
    for (const std::string* text : {&n.Name, &n.CountryCode, &n.AreaCode, &n.Number})
      FUZZ_CHECK(text->size() <= 299 && text->find('\0') == std::string::npos, Shown(*text));
    // Save, load, save: the same number and the same bytes.
    const std::string bytes = Saved(n);
    File g(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
    TCPhoneNumber back;
    back.OutsideLineOnly = n.OutsideLineOnly;
    FUZZ_CHECK(back.Load(g.get()) == 0, "a saved number does not load");
    FUZZ_CHECK(Whole(back) == Whole(n), "saved and loaded: " + Shown(Whole(n)) + " became " + Shown(Whole(back)));
    FUZZ_CHECK(Saved(back) == bytes, "saved again, other bytes");
    TCPhoneNumber more;
    FUZZ_CHECK(more.Load(g.get()) != 0, "a saved number loads twice");
  }
  return 0;
}
