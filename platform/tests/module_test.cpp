// Modules: LoadLibrary on real shared objects, exports without regard to case, resources, hooks.
#include "platform/kernel/kernel.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Loads the ModTest library through LoadLibrary and checks what the module layer makes of it: name
// lookup, exports, the LibMain and WEP hooks, windows and resources. The hooks and the library's
// window procedure report through debug lines, which the tests read back from desk, so their order
// can be compared. Handles are counted, which is why the tests pair their loads with FreeLibrary.
// The atom test uses the same fixture, while the TextTest cases check text copying and comparison
// without a desktop.
class ModuleTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a TELVA_BIN_DIR that is already in the environment; the compiled-in
  // folder is the fallback.
  static void SetUpTestSuite() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0); }
  telva::TestDesktop desk;
};

TEST_F(ModuleTest, LoadLibraryFindsTheLibraryInTheProgramFolderWhateverItsCase) {
  std::string absolute = std::string(TELVA_BIN_DIR) + "/libModTest.so";
  for (const char* name : {"ModTest.DLL", "modtest.dll", "libModTest.so", absolute.c_str()}) {
    HINSTANCE h = LoadLibrary(name);
    EXPECT_NE(h, 0) << name;
    // Giving the handle back in each round makes the next spelling find the library afresh instead
    // of meeting it still loaded.
    FreeLibrary(h);
  }
  // An absolute name is taken as given: it is not looked for elsewhere.
  EXPECT_EQ(LoadLibrary("C:\\ANYWHERE\\MODTEST.DLL"), 0);
  EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), 0);
}

TEST_F(ModuleTest, ExportsAreFoundWithoutRegardToCase) {
  HINSTANCE h = LoadLibrary("ModTest.dll");
  ASSERT_NE(h, 0);
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"DV_OPEN", true}, {"dv_Open", true}, {"dv_open", true}, {"DV_MIXED", true},
      {"dv_Close", false}, {"LibMain", false},
  };
  for (const Case& c : cases) {
    // LibMain must not be found here, although the load hook runs it.
    FARPROC p = GetProcAddress(h, c.name);
    EXPECT_EQ(p != nullptr, c.found) << c.name;
  }
  auto open = reinterpret_cast<int (*)(int)>(GetProcAddress(h, "dv_Open"));
  ASSERT_TRUE(open);
  EXPECT_EQ(open(0), 0x1000);
  // Names of the libraries it depends on are not its own.
  EXPECT_EQ(GetProcAddress(h, "GetTickCount"), nullptr);
  FreeLibrary(h);
}

TEST_F(ModuleTest, LoadAndUnloadHooksRunOnce) {
  HINSTANCE a = LoadLibrary("ModTest.dll");
  HINSTANCE b = LoadLibrary("ModTest.dll");
  // The second load answers the same handle and raises the count, so the library goes with the
  // second FreeLibrary and not with the first.
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetModuleHandle("MODTEST"), a);
  FreeLibrary(b);
  FreeLibrary(a);
  // Two loads and two frees leave one line of each hook.
  std::vector<std::string> expected{"ModTest LibMain", "ModTest WEP"};
  EXPECT_EQ(desk.DebugLines(), expected);
  EXPECT_EQ(GetModuleHandle("ModTest"), 0);
}

TEST_F(ModuleTest, WindowsOfTheLibrarysProcedureGoBeforeTheLibrary) {
  HINSTANCE h = LoadLibrary("ModTest.dll");
  ASSERT_NE(h, 0);
  auto proc = reinterpret_cast<WNDPROC>(GetProcAddress(h, "ModTestWndProc"));
  ASSERT_NE(proc, nullptr);
  WNDCLASS wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = h;
  wc.lpszClassName = "ModTestWindow";
  HWND top = 0, child = 0, other = 0;
  // The windows live in a task of their own that outlasts the library.
  telva::StartTask("Windows", [&] {
    // An early return leaves the three handles 0, which the IsWindow check after RunUntilIdle
    // catches.
    if (!RegisterClass(&wc)) return 1;
    top = CreateWindow("ModTestWindow", "top", WS_OVERLAPPEDWINDOW, 10, 10, 100, 80, 0, 0, h, nullptr);
    other = CreateWindow("#32770", "other", WS_POPUP, 10, 10, 100, 80, 0, 0, 0, nullptr);
    // The child has the library's procedure but sits in a window of another class, so it has to be
    // taken out of a parent that stays.
    child = CreateWindow("ModTestWindow", "child", WS_CHILD, 1, 1, 10, 10, other, (HANDLE)1, h, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_TRUE(IsWindow(top) && IsWindow(child));
  // Drops the LibMain line, so that the lines compared below come from FreeLibrary alone.
  desk.ClearObservations();
  FreeLibrary(h);
  // Their procedure's code would be gone: they went while it was there.
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(other));
  // Both windows report their end before WEP: the procedure still runs for each of them while the
  // library is loaded.
  std::vector<std::string> expected{"ModTest window destroyed", "ModTest window destroyed", "ModTest WEP"};
  EXPECT_EQ(desk.DebugLines(), expected);
  desk.RunInTask([&] { UnregisterClass("ModTestWindow", h); });
}

TEST_F(ModuleTest, StringsAndTextResourcesOfTheModule) {
  HINSTANCE h = LoadLibrary("ModTest.dll");
  ASSERT_NE(h, 0);
  // Exactly the nine letters of "Phonebook" and the terminator; the length LoadString answers
  // leaves the terminator out.
  char buf[10];
  EXPECT_EQ(LoadString(h, 1, buf, sizeof buf), 9);
  EXPECT_STREQ(buf, "Phonebook");
  EXPECT_EQ(LoadString(h, 2, buf, sizeof buf), 0);  // empty counts as missing
  EXPECT_EQ(LoadString(h, 99, buf, sizeof buf), 0);
  // A string that is not found empties the buffer, so the text of the first load does not linger.
  EXPECT_STREQ(buf, "");

  HRSRC r = FindResource(h, "helptext", "TEXT");
  ASSERT_NE(r, 0);
  HGLOBAL g = LoadResource(h, r);
  const char* data = static_cast<const char*>(LockResource(g));
  ASSERT_TRUE(data);
  // The length comes from SizeofResource, not from a terminator, so a byte too many in the size
  // would fail the comparison.
  EXPECT_EQ(std::string(data, SizeofResource(h, r)), "English text\\Deutscher Text\\");
  EXPECT_NE(FindResource(h, MAKEINTRESOURCE(7), "TEXT"), 0);
  // "#7" is the written form of the number 7 and finds the same resource as MAKEINTRESOURCE(7).
  EXPECT_NE(FindResource(h, "#7", "TEXT"), 0);
  EXPECT_EQ(FindResource(h, MAKEINTRESOURCE(8), "TEXT"), 0);
  // The type is part of the key: the name exists under TEXT but not under RT_DIALOG.
  EXPECT_EQ(FindResource(h, "HELPTEXT", RT_DIALOG), 0);
  FreeLibrary(h);
}

TEST_F(ModuleTest, AtomsIgnoreCaseAndCountReferences) {
  ATOM a = GlobalAddAtom("Davud");
  // The second add finds the first atom and raises its count to 2, so one delete leaves it and the
  // next removes it. The spelling of the first add is the one kept.
  EXPECT_EQ(GlobalAddAtom("DAVUD"), a);
  EXPECT_EQ(GlobalFindAtom("davud"), a);
  char buf[16];
  EXPECT_EQ(GlobalGetAtomName(a, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "Davud");
  GlobalDeleteAtom(a);
  EXPECT_EQ(GlobalFindAtom("Davud"), a);
  GlobalDeleteAtom(a);
  EXPECT_EQ(GlobalFindAtom("Davud"), 0);
}

TEST(TextTest, CopyTextCutsAtACharacterBoundary) {
  struct Case {
    const char* src;
    // The size counts the terminator. With 4, three bytes are left for "Grüß", the third being the
    // first half of ü, so it is dropped and "Gr" remains; with 5, the whole ü fits.
    std::size_t size;
    const char* expected;
  } cases[] = {
      {"abc", 10, "abc"}, {"abc", 3, "ab"}, {"abc", 1, ""},
      {"Gr\xC3\xBC\xC3\x9F", 4, "Gr"},        // "Grüß": ü would be cut in half
      {"Gr\xC3\xBC\xC3\x9F", 5, "Gr\xC3\xBC"},
  };
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    CopyText(buf, c.size, c.src);
    EXPECT_STREQ(buf, c.expected) << c.src << " in " << c.size;
  }
  EXPECT_EQ(CopyText(nullptr, 5, "abc"), 0u);
}

TEST(TextTest, CompareWithoutCaseIsUnicodeAware) {
  EXPECT_EQ(lstrcmpi("telva.INI", "Telva.ini"), 0);
  // Ü and ü differ in their second byte, \x9C against \xBC, so folding A to Z alone would not make
  // these equal.
  EXPECT_EQ(lstrcmpi("GR\xC3\x9C\xC3\x9F", "gr\xC3\xBC\xC3\x9F"), 0);  // GRÜß / grüß
  // By bytes "a" (0x61) comes after "B" (0x42); the order has to come from the folded letters.
  EXPECT_LT(lstrcmpi("a", "B"), 0);
  EXPECT_TRUE(EqualNoCase("\xC3\x84rger", "\xC3\xA4RGER"));  // Ärger
  EXPECT_EQ(UpperCase("\xC3\xA4x"), "\xC3\x84X");
}

}  // namespace
