// The old stand-in for the file dialogs, box and cursor of CSV export and import, no longer asked by export and import.
#include "db/display.h"

#include "platform/owl/window.h"
#include "platform/user.h"

namespace {

// Until the platform's file dialogs exist, the choice is always cancelled.
class TCNoFileChooser final : public TCFileChooser {
 public:
  std::optional<std::string> ChooseSaveFile(TWindow*, const TCFileChoice&) override { return std::nullopt; }
  std::optional<std::string> ChooseOpenFile(TWindow*, const TCFileChoice&) override { return std::nullopt; }
};

TCNoFileChooser g_noFileChooser;
TCFileChooser* g_fileChooser = &g_noFileChooser;

// A box owned by the parent window, with the default caption.
void ShowMessage(TWindow* parent, const char* text) {
  ::MessageBox(parent ? parent->GetHandle() : 0, text, nullptr, MB_OK);
}
TCMessageBoxFunction g_messageBox = &ShowMessage;

void NoCursor(bool) {}
TCWaitCursorFunction g_waitCursor = &NoCursor;

}  // namespace

TCFileChooser& FileChooser() { return *g_fileChooser; }

void SetFileChooser(TCFileChooser* chooser) {
  g_fileChooser = chooser ? chooser : &g_noFileChooser;
}

void StovikMessageBox(TWindow* parent, const char* text) { g_messageBox(parent, text); }

void SetStovikMessageBox(TCMessageBoxFunction function) {
  g_messageBox = function ? function : &ShowMessage;
}

void StovikWaitCursor(bool wait) { g_waitCursor(wait); }

void SetStovikWaitCursor(TCWaitCursorFunction function) {
  g_waitCursor = function ? function : &NoCursor;
}
