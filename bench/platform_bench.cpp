// The platform's inner loops on the real clock: sends, posted round trips, task switches, timer ticks, ini reads and painting a long caption list.
#include "ui/captionlistbox.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/owl/dialog.h"
#include "platform/owl/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr UINT kRun = WM_USER + 1;   // lParam: a std::function<void()>* run in the window's task
constexpr UINT kEcho = WM_USER + 2;  // answers lParam + 1 at once
constexpr UINT kPing = WM_USER + 3;  // posted: answered by kPong posted to the window in wParam
constexpr UINT kPong = WM_USER + 4;
const char* kClass = "BenchWindow";

// The call-list dialog: the caption control 106 above the list 104.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER;
constexpr DLGITEMTEMPLATE kLogItems[] = {
    Control("", 106, WC_LISTBOX, kOwnerDrawn, 6, 6, 300, 11),
    Control("", 104, WC_LISTBOX, kOwnerDrawn | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 17, 300, 200),
};
constexpr DLGTEMPLATE kLog{.caption = "Call log",
                           .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           .x = 10,
                           .y = 10,
                           .cx = 312,
                           .cy = 223,
                           .fontName = "MS Sans Serif",
                           .pointSize = 8,
                           .items = kLogItems};
const TResource kResources[] = {DialogResource(MAKEINTRESOURCE(200), kLog)};
TModuleDeclaration g_declaration("PlatformBench", {}, kResources);

LRESULT CALLBACK BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kRun: (*reinterpret_cast<const std::function<void()>*>(lParam))(); return 0;
    case kEcho: return lParam + 1;
    case kPing: PostMessage(static_cast<HWND>(wParam), kPong, 0, lParam); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

int MessageLoop(HWND* out, const char* title) {
  *out = CreateWindow(kClass, title, WS_OVERLAPPED, 0, 0, 200, 100, 0, 0, g_declaration.Instance(), nullptr);
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return 0;
}

// Two fresh tasks with a window each; body runs in task A (its window a, the
// other task's window b) under the session's main loop, which returns once
// both tasks have ended.
void InTwoTasks(const std::function<void(HWND a, HWND b)>& body) {
  HWND a = 0, b = 0;
  telva::StartTask("BenchB", [&] { return MessageLoop(&b, "B"); });
  telva::StartTask("BenchA", [&] { return MessageLoop(&a, "A"); });
  std::function<void()> run = [&] {
    body(a, b);
    DestroyWindow(b);
    DestroyWindow(a);
  };
  PostMessage(a, kRun, 0, reinterpret_cast<LPARAM>(&run));
  telva::RunSessionLoop();
}

// Seconds per item, printed as time per item.
benchmark::Counter PerItem(double items) {
  return benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SendMessageSameTask(benchmark::State& state) {
  InTwoTasks([&](HWND a, HWND) {
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(a, kEcho, 0, 1));
  });
}
BENCHMARK(BM_SendMessageSameTask);

void BM_SendMessageAcrossTasks(benchmark::State& state) {
  InTwoTasks([&](HWND, HWND b) {
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(b, kEcho, 0, 1));
  });
}
BENCHMARK(BM_SendMessageAcrossTasks);

// A posts to B, B's loop dispatches it and posts the answer, A's GetMessage
// takes it: two posts, two task switches, two messages taken.
void BM_PostedRoundTrip(benchmark::State& state) {
  InTwoTasks([&](HWND a, HWND b) {
    MSG m;
    for (auto _ : state) {
      PostMessage(b, kPing, static_cast<WPARAM>(a), 0);
      GetMessage(&m, a, kPong, kPong);
    }
  });
}
BENCHMARK(BM_PostedRoundTrip);

// Two tasks hand the processor to each other by Yield, turned by the
// scheduler's own steps (the main loop's one-millisecond rest for tasks that
// only poll left out): two switches per iteration.
void BM_TaskSwitch(benchmark::State& state) {
  bool stop = false;
  telva::StartTask("Yielder", [&] {
    while (!stop) Yield();
    return 0;
  });
  telva::StartTask("Timed", [&] {
    for (auto _ : state) Yield();
    stop = true;
    return 0;
  });
  while (telva::TaskCount() > 0)
    if (telva::RunStep() != telva::Step::Ran) telva::RunPollers();
  state.counters["per_switch"] = PerItem(2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TaskSwitch);

// A 1 ms timer of a window: the time between ticks, and the processor time
// each costs (the CPU column).
void BM_TimerTick(benchmark::State& state) {
  InTwoTasks([&](HWND a, HWND) {
    SetTimer(a, 1, 1, nullptr);
    MSG m;
    for (auto _ : state) GetMessage(&m, a, WM_TIMER, WM_TIMER);
    KillTimer(a, 1);
  });
}
BENCHMARK(BM_TimerTick)->UseRealTime();

// --- Ini files --------------------------------------------------------------------

// 200 lines: ten sections of a header, eighteen keys and a blank line.
void WriteIni(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path);
  for (int s = 0; s < 10; ++s) {
    out << "[Section" << s << "]\n";
    for (int k = 0; k < 18; ++k) out << "Key" << k << "=Value of key " << k << " in section " << s << "\n";
    out << "\n";
  }
}

std::string BenchIni() { return TelvaHome() + "/windows/bench.ini"; }

// A file last changed long before the read (the usual case), read by its
// bare name as the programs do; the key is the last one of the last section.
void BM_ProfileStringSettled(benchmark::State& state) {
  char buf[128];
  for (auto _ : state)
    benchmark::DoNotOptimize(GetPrivateProfileString("Section9", "Key17", "", buf, sizeof buf, "bench.ini"));
  if (std::string(buf) != "Value of key 17 in section 9") state.SkipWithError("wrong value read");
}
BENCHMARK(BM_ProfileStringSettled);

// The same just after the program wrote the file (another key of it).
void BM_ProfileStringAfterWrite(benchmark::State& state) {
  static int n = 0;
  WritePrivateProfileString("Section0", "Counter", std::to_string(++n).c_str(), "bench.ini");
  char buf[128];
  for (auto _ : state)
    benchmark::DoNotOptimize(GetPrivateProfileString("Section9", "Key17", "", buf, sizeof buf, "bench.ini"));
  if (std::string(buf) != "Value of key 17 in section 9") state.SkipWithError("wrong value read");
}
BENCHMARK(BM_ProfileStringAfterWrite)->MinTime(0.3);

// --- The caption list box ---------------------------------------------------------

class LogView : public TDialog {
 public:
  explicit LogView(TModule* module) : TDialog(nullptr, 200, module) {
    list = new TCCaptionListBox(this, 104, 106, module, 0);
  }
  TCCaptionListBox* list;
};

constexpr int kRows = 100000;

// The call-list dialog made and shown; null when it could not be made.
std::unique_ptr<LogView> OpenLogView(TModule* module) {
  telva::SetListBoxCapacity(kRows);
  auto view = std::make_unique<LogView>(module);
  static const int kTabs[] = {90, 190, 290};
  view->list->ChangeCaption("Name\tNumber\tDate\tNote");
  view->list->SetTabStops(3, kTabs);
  if (!view->Create()) return nullptr;
  return view;
}

// 100 000 rows, added as a call list adds them (no painting in between).
bool FillLogView(LogView* view) {
  HWND list = view->list->HWindow;
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  char row[96];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(row, sizeof row, "Caller %d\t0711 %07d\t%02d.%02d.\tnote %d", i, i * 7, i % 28 + 1, i % 12 + 1, i);
    view->list->AddString(row);
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  return view->list->GetCount() == kRows;
}

void CloseLogView(std::unique_ptr<LogView> view) {
  if (view) view->Destroy();
  view.reset();
  telva::SetListBoxCapacity(0);
}

// A list of 100 000 rows: what one paint of the list and its captions costs,
// scrolled to the top or to the middle.
void BM_PaintCaptionList(benchmark::State& state) {
  const int top = static_cast<int>(state.range(0));
  InTwoTasks([&](HWND, HWND) {
    TModule module("PlatformBench", g_declaration.Instance());
    std::unique_ptr<LogView> view = OpenLogView(&module);
    if (!view || !FillLogView(view.get())) {
      state.SkipWithError("the list was not made with every row");
      for (auto _ : state) {}
      CloseLogView(std::move(view));
      return;
    }
    HWND list = view->list->HWindow;
    HWND caption = view->list->CaptionWindow()->HWindow;
    view->list->SetTopIndex(top);
    UpdateWindow(list);
    UpdateWindow(caption);
    for (auto _ : state) {
      InvalidateRect(list, nullptr, TRUE);
      UpdateWindow(list);
      UpdateWindow(caption);
    }
    CloseLogView(std::move(view));
  });
}
BENCHMARK(BM_PaintCaptionList)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Filling the list with 100 000 rows, and closing it (every row's block is freed).
void BM_FillCaptionList(benchmark::State& state) {
  InTwoTasks([&](HWND, HWND) {
    TModule module("PlatformBench", g_declaration.Instance());
    for (auto _ : state) {
      state.PauseTiming();
      std::unique_ptr<LogView> view = OpenLogView(&module);
      state.ResumeTiming();
      if (!view || !FillLogView(view.get())) state.SkipWithError("the list was not made with every row");
      state.PauseTiming();
      CloseLogView(std::move(view));
      state.ResumeTiming();
    }
  });
}
BENCHMARK(BM_FillCaptionList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CloseCaptionList(benchmark::State& state) {
  InTwoTasks([&](HWND, HWND) {
    TModule module("PlatformBench", g_declaration.Instance());
    for (auto _ : state) {
      state.PauseTiming();
      std::unique_ptr<LogView> view = OpenLogView(&module);
      if (!view || !FillLogView(view.get())) state.SkipWithError("the list was not made with every row");
      state.ResumeTiming();
      CloseLogView(std::move(view));
    }
  });
}
BENCHMARK(BM_CloseCaptionList)->Unit(benchmark::kMillisecond)->Iterations(3);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  char pattern[] = "/tmp/telva-bench-XXXXXX";
  const char* home = mkdtemp(pattern);
  if (!home) return 1;
  SetTelvaHome(home);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  telva::SessionOptions options;
  options.clock = telva::ClockKind::Real;
  // As the launcher's session: later launches join it over the socket.
  options.listenForLaunches = true;
  telva::StartSession(options);
  WNDCLASS wc;
  wc.lpfnWndProc = BenchProc;
  wc.hInstance = g_declaration.Instance();
  wc.lpszClassName = kClass;
  RegisterClass(&wc);
  WriteIni(BenchIni());
  // Settled on every file system: its last change lies over two whole seconds back.
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  telva::EndSession();
  std::filesystem::remove_all(home);
  return 0;
}
