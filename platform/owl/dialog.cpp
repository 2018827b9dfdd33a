// Class library dialogs: the dialog window bound to its object, its controls bound in set-up, modal and modeless runs.
#include "platform/owl/dialog.h"

#include "platform/user/dialog.h"

#include <cstring>

// Ties a dialog window built from a module's template to its object and runs it modally or
// modelessly. Execute and Create share MakeWindow, which hands over a callback that binds the
// object to the new window; WM_INITDIALOG then leads through SetupWindow to the first transfer. OK
// passes CloseWindow, which needs CanClose to agree and reads the controls back before Destroy,
// while Cancel goes to Destroy directly. The modal_ flag helps decide there whether EndDialog or
// the base class takes the window down.
DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_MESSAGE(WM_INITDIALOG, EvInitDialog),
  EV_MESSAGE(WM_CLOSE, EvClose),
END_RESPONSE_TABLE;

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module) : TWindow(parent, nullptr, module), resId_(resId) {
  Attr.Style = 0;
}

TDialog::~TDialog() = default;

const char* TDialog::GetClassName() { return WC_DIALOG; }

void TDialog::GetWindowClass(WNDCLASS& wc) {
  GetClassInfo(0, WC_DIALOG, &wc);
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = Module ? Module->GetInstance() : 0;
  wc.lpszClassName = GetClassName();
}

HWND TDialog::MakeWindow(bool modal) {
  HINSTANCE instance = Module ? Module->GetInstance() : 0;
  const DLGTEMPLATE* t = telva::FindDialogTemplate(instance, resId_);
  if (!t) {
    char line[160];
    if (resId_.IsString())
      FormatText(line, sizeof line, "dialog \"%s\" of module %s not found", static_cast<LPCSTR>(resId_),
                 Module ? Module->GetName() : "?");
    else
      FormatText(line, sizeof line, "dialog %u of module %s not found", resId_.Number(),
                 Module ? Module->GetName() : "?");
    OutputDebugString(line);
    return 0;
  }
  // A class of the dialog's own name is made from the dialog class the first time.
  const char* className = GetClassName();
  bool own = className && !EqualNoCase(className, WC_DIALOG);
  if (own) {
    WNDCLASS existing;
    if (!GetClassInfo(instance, className, &existing)) {
      WNDCLASS wc;
      GetWindowClass(wc);
      // Set again after the virtual GetWindowClass, so that an override cannot part the registered
      // name and instance from those used for the lookup above and the creation below.
      wc.hInstance = instance;
      wc.lpszClassName = className;
      RegisterClass(&wc);
    }
  }
  // Set before the window exists, so that IsModal already answers rightly while the set-up code
  // runs; a failed creation takes it back.
  modal_ = modal;
  HWND owner = Parent ? Parent->HWindow : 0;
  // A dialog made a child (a frame's client) is a child whatever its template says.
  DLGTEMPLATE asChild;
  if (!modal && (Attr.Style & WS_CHILD) && owner) {
    // Works on a copy, as the module's template is const; its size and other fields stay. The copy
    // is declared outside this block because t points to it during the creation.
    asChild = *t;
    asChild.style = (t->style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD |
                    WS_VISIBLE;
    asChild.x = asChild.y = 0;
    t = &asChild;
  }
  HWND hwnd = telva::CreateDialogWindow(instance, t, owner, nullptr, 0, [this](HWND h) { Bind(h); },
                                        own ? className : nullptr);
  if (!hwnd) modal_ = false;
  return hwnd;
}

int TDialog::Execute() {
  if (HWindow) return -1;
  HWND hwnd = MakeWindow(true);
  if (!hwnd) return -1;
  TApplication* app = GetApplicationObject();
  int result = telva::RunModalDialog(hwnd, [app](MSG& msg) { return app && app->ProcessAppMsg(msg); });
  modal_ = false;
  return result;
}

bool TDialog::Create() {
  if (HWindow) return true;
  return MakeWindow(false) != 0;
}

void TDialog::SetupWindow() {
  TWindow::SetupWindow();
  TransferData(tdSetData);
}

LRESULT TDialog::EvInitDialog(WPARAM, LPARAM) {
  SetupWindow();
  return TRUE;
}

// The window's Close is the dialog's Cancel.
LRESULT TDialog::EvClose(WPARAM wParam, LPARAM lParam) { return DefaultProcessing(WM_CLOSE, wParam, lParam); }

void TDialog::Destroy(int retValue) {
  if (!HWindow) return;
  if (modal_ && telva::IsModalDialog(HWindow)) EndDialog(HWindow, retValue);
  else TWindow::Destroy(retValue);
}

void TDialog::CloseWindow(int retValue) {
  if (!HWindow || !CanClose()) return;
  // The controls must still exist here, since the transfer reads them; after Destroy there would
  // be nothing to read.
  TransferData(tdGetData);
  Destroy(retValue);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { Destroy(IDCANCEL); }

void TDialog::TransferData(TTransferDirection direction) {
  if (!TransferBuffer) return;
  auto* buffer = static_cast<std::uint8_t*>(TransferBuffer);
  std::size_t offset = 0;
  for (TWindow* child : Children()) {
    auto* control = dynamic_cast<TControl*>(child);
    if (!control || !control->IsTransferEnabled()) continue;
    std::size_t align = std::max<UINT>(control->TransferAlignment(), 1);
    // Rounds the offset up to the control's alignment: offset 5 with alignment 2 gives (5 + 1) / 2
    // * 2 = 6, and offset 6 stays 6. Controls skipped above take no room, so switching a transfer
    // on or off moves the fields after it.
    offset = (offset + align - 1) / align * align;
    offset += control->Transfer(buffer + offset, direction);
  }
}

bool TDialog::PreProcessMsg(MSG& msg) {
  if (TWindow::PreProcessMsg(msg)) return true;
  return HWindow && IsDialogMessage(HWindow, &msg);
}
