// TCBaseDialog: set-up with its own language manager, the class of its own name and icon, the destruction notice, the minimised icon and the placement record.
#include "ui/basedialog.h"

#include "lang/languagemanager.h"
#include "main/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kClassNameBytes = 50;  // at most 49 characters read back
constexpr UINT kPlacementBytes = 22;  // the length a window placement says it has

// A signed 16-bit value of the placement, widened to 32 bits on the stream.
DWORD Signed(int value) { return static_cast<DWORD>(static_cast<LONG>(static_cast<INT16>(value))); }
int Signed(DWORD word) { return static_cast<INT16>(word); }
DWORD Unsigned(UINT value) { return static_cast<WORD>(value); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TCBaseDialog, TDialog)
  EV_MESSAGE(WM_NCDESTROY, EvNCDestroy),
  EV_MESSAGE(WM_PAINT, EvPaint),
  EV_MESSAGE(WM_QUERYDRAGICON, EvQueryDragIcon),
END_RESPONSE_TABLE;

TCBaseDialog::TCBaseDialog(TWindow* notify, TWindow* parent, TResId resource, TModule* module)
    : TDialog(parent, resource, module), notify_(notify) {}

TCBaseDialog::~TCBaseDialog() {
  // The window goes while this is still a view, so that its notice is posted.
  if (HWindow && ::IsWindow(HWindow)) ::DestroyWindow(HWindow);
  if (icon_) DestroyIcon(icon_);
}

void TCBaseDialog::SetupWindow() {
  language_ = std::make_unique<TC_LanguageManager>(GetModule(), "telva.ini");
  TDialog::SetupWindow();
}

const char* TCBaseDialog::GetClassName() { return StreamableName(); }

void TCBaseDialog::GetWindowClass(WNDCLASS& wc) {
  TDialog::GetWindowClass(wc);
  if (!icon_) icon_ = LoadIcon();
  // The class keeps an icon of its own: the view's goes with its window.
  wc.hIcon = LoadIcon();
}

HICON TCBaseDialog::LoadIcon() { return 0; }

LRESULT TCBaseDialog::EvNCDestroy(WPARAM wParam, LPARAM lParam) {
  if (notify_ && notify_->HWindow)
    ::PostMessage(notify_->HWindow, UM_CHILDDESTROYED, 0, reinterpret_cast<LPARAM>(this));
  if (icon_) {
    DestroyIcon(icon_);
    icon_ = 0;
  }
  language_.reset();
  return DefaultProcessing(WM_NCDESTROY, wParam, lParam);
}

LRESULT TCBaseDialog::EvPaint(WPARAM wParam, LPARAM lParam) {
  if (!IsIconic(HWindow)) return DefaultProcessing(WM_PAINT, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  SendMessage(WM_ICONERASEBKGND, static_cast<WPARAM>(dc), 0);
  DrawIcon(dc, 2, 2, icon_);
  EndPaint(HWindow, &ps);
  return 0;
}

LRESULT TCBaseDialog::EvQueryDragIcon(WPARAM, LPARAM) { return icon_; }

bool ApplySavedPlacement(HWND window, WINDOWPLACEMENT wp) {
  // Nor is one applied that no saved view has (a show command no window
  // takes, a normal rectangle turned inside out): applied, it would leave the
  // window where its own record could not bring it back.
  RECT& normal = wp.rcNormalPosition;
  if (wp.length != kPlacementBytes || wp.showCmd > SW_RESTORE || normal.right < normal.left || normal.bottom < normal.top) return false;
  // A view is never larger than the screen, as the system's tracking size
  // keeps it: a record of a larger one (another screen, or a hostile file
  // asking for a window of gigabytes) gets the screen's size where it stands.
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  normal.right = std::min<LONG>(normal.right, normal.left + (screen.right - screen.left));
  normal.bottom = std::min<LONG>(normal.bottom, normal.top + (screen.bottom - screen.top));
  return SetWindowPlacement(window, &wp) != FALSE;
}

void TCBaseDialog::SaveParams(opstream& os) {
  WINDOWPLACEMENT wp;
  GetWindowPlacement(HWindow, &wp);
  os.writeString(GetClassName());
  os.writeWord(Unsigned(wp.length));
  os.writeWord(Unsigned(wp.flags));
  os.writeWord(Unsigned(wp.showCmd));
  os.writeWord(Signed(wp.ptMinPosition.x));
  os.writeWord(Signed(wp.ptMinPosition.y));
  os.writeWord(Signed(wp.ptMaxPosition.x));
  os.writeWord(Signed(wp.ptMaxPosition.y));
  os.writeWord(Signed(wp.rcNormalPosition.left));
  os.writeWord(Signed(wp.rcNormalPosition.top));
  os.writeWord(Signed(wp.rcNormalPosition.right));
  os.writeWord(Signed(wp.rcNormalPosition.bottom));
}

int TCBaseDialog::RestoreParams(ipstream& is) {
  char name[kClassNameBytes];
  is.readString(name, sizeof name);
  const char* own = GetClassName();
  if (is.bad() || !own || std::strcmp(name, own) != 0) return 0;
  WINDOWPLACEMENT wp;
  wp.length = static_cast<WORD>(is.readWord());
  wp.flags = static_cast<WORD>(is.readWord());
  wp.showCmd = static_cast<WORD>(is.readWord());
  wp.ptMinPosition.x = Signed(is.readWord());
  wp.ptMinPosition.y = Signed(is.readWord());
  wp.ptMaxPosition.x = Signed(is.readWord());
  wp.ptMaxPosition.y = Signed(is.readWord());
  wp.rcNormalPosition.left = Signed(is.readWord());
  wp.rcNormalPosition.top = Signed(is.readWord());
  wp.rcNormalPosition.right = Signed(is.readWord());
  wp.rcNormalPosition.bottom = Signed(is.readWord());
  // A record cut short is not applied: the window stays where it is.
  if (is.bad() || !ApplySavedPlacement(HWindow, wp)) return 0;
  Show(SW_SHOW);
  if (!icon_) icon_ = LoadIcon();
  return 1;
}
