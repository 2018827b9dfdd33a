// The views' placement records and the object stream under them, from any bytes: every read stays inside its
// buffer, a record of another view or a broken one leaves the window where it is, and a record that was applied
// saves into one that applies to the same placement.
#include "fuzz/fuzzing.h"
#include "fuzz/taskhost.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"
#include "platform/owl/objstrm.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "ui/basedialog.h"

#include <cstring>
#include <memory>
#include <sstream>

using namespace fuzzing;

namespace {

constexpr DLGITEMTEMPLATE kViewItems[] = {
    LText("A view", 101, 8, 8, 120, 10),
};
constexpr DLGTEMPLATE kView{.caption = "Fuzz view",
                            .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                            .cx = 180,
                            .cy = 80,
                            .fontName = "MS Sans Serif",
                            .pointSize = 8,
                            .items = kViewItems};
const TResource kResources[] = {DialogResource(MAKEINTRESOURCE(100), kView)};
TModuleDeclaration g_declaration("PlacementFuzz", {}, kResources);

class TCFuzzView : public TCBaseDialog {
 public:
  TCFuzzView(TModule* module) : TCBaseDialog(nullptr, nullptr, 100, module) {}
  const char* StreamableName() const override { return "FUZZVIEW"; }
};

// Two views in a task of their own, as the views' owner holds them.
struct Host {
  TaskHost task{"PlacementFuzz", g_declaration.Instance()};
  std::unique_ptr<TModule> module;
  TCFuzzView* views[2] = {};

  Host() {
    module = std::make_unique<TModule>("PlacementFuzz", g_declaration.Instance());
    InTask([&] {
      for (auto*& view : views) {
        view = new TCFuzzView(module.get());
        view->Create();
      }
    });
  }
  void InTask(const std::function<void()>& fn) const { task.InTask(fn); }
};

Host& TheHost() {
  static Host* host = [] {
    Desk();
    return new Host();
  }();
  return *host;
}

std::string Record(TCBaseDialog* view) {
  std::ostringstream out;
  opstream os(out);
  view->SaveParams(os);
  return out.str();
}

int Restore(TCBaseDialog* view, const std::string& bytes) {
  std::istringstream in(bytes);
  ipstream is(in);
  int restored = -1;
  TheHost().InTask([&] { restored = view->RestoreParams(is); });
  return restored;
}

// Two saved records of the same placement: every word the same, but that the
// window manager may push a window at the screen's edge by its frame (the
// normal rectangle moves, keeping its size, by a few pixels).
bool SamePlacement(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.size() < 44) return a == b;
  const std::size_t words = a.size() - 44;  // the name and its length
  if (a.compare(0, words + 28, b, 0, words + 28) != 0) return false;
  auto word = [](const std::string& s, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
  };
  const std::size_t rect = words + 28;
  const int dx = word(b, rect) - word(a, rect), dy = word(b, rect + 4) - word(a, rect + 4);
  return std::abs(dx) <= 4 && std::abs(dy) <= 4 && word(b, rect + 8) - word(a, rect + 8) == dx &&
         word(b, rect + 12) - word(a, rect + 12) == dy;
}

// The object stream's reads on their own: texts into buffers of every size, words of every width.
void ReadStream(const std::string& bytes) {
  std::istringstream in(bytes);
  ipstream is(in);
  for (std::size_t i = 0; i < 64 && is.good(); ++i) {
    const std::size_t size = i % 7;
    auto buf = std::make_unique<char[]>(size ? size : 1);
    switch (i % 5) {
      case 0:
        if (size) {
          is.readString(buf.get(), size);
          FUZZ_CHECK(strnlen(buf.get(), size) < size, "a text not ended inside its buffer");
        } else {
          is.readString();
        }
        break;
      case 1: is.readWord(); break;
      case 2: is.readWord16(); break;
      case 3: is.readByte(); break;
      case 4: is.readBytes(buf.get(), size); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  Host& host = TheHost();
  const std::string input = Text(data, size);
  ReadStream(input);

  TCFuzzView* view = host.views[0];
  const std::string before = Record(view);
  const int restored = Restore(view, input);
  FUZZ_CHECK(restored == 0 || restored == 1, "restore answered " + std::to_string(restored));
  if (restored == 0) {
    FUZZ_CHECK(Record(view) == before, "a record not applied moved the window");
    return 0;
  }
  // Applied: its saved form applies again to the same placement.
  const std::string saved = Record(view);
  TCFuzzView* other = host.views[1];
  FUZZ_CHECK(Restore(other, saved) == 1, "a saved record does not apply");
  const std::string again = Record(other);
  FUZZ_CHECK(SamePlacement(saved, again),
             "saved, applied and saved again, another placement:\n  " + Shown(saved) + "\n  " + Shown(again));
  return 0;
}
