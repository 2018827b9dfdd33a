// The standard control classes inside the platform: their registration and what they share (platform-internal).
#pragma once

#include "platform/user/controls/controls.h"
#include "platform/display/private/display.h"

#include <map>
#include <memory>
#include <string>

namespace telva {

// Each registers its class (global, for every module) and its widget factory.
void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterDialogClass();

// What a click on a button of the platform's class does: automatic boxes
// change their check, then the parent hears BN_CLICKED.
void ClickButton(HWND button);

// WM_COMMAND to the control's parent: wParam the id, lParam its handle and the code.
inline LRESULT NotifyParent(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)),
                     MAKELPARAM(control, static_cast<WORD>(code)));
}

// The font a control was given with WM_SETFONT (0: the system font).
inline HFONT ControlFont(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }
// The text metrics of that font, as a device context with it selected measures them.
TEXTMETRIC ControlFontMetrics(HFONT font);

// True when index names one of the count items of a list (or lines of an edit).
inline bool IndexInList(int index, int count) { return index >= 0 && index < count; }

// A control's text as a person reads it: "&&" is "&", a lone "&" marks the
// mnemonic and is not shown.
std::string TextWithoutMnemonic(const std::string& text);

// The character of a control's mnemonic ("&Name" gives 'N'), upper-cased, or 0.
char32_t MnemonicOf(const std::string& text);

// Per-window state of a control class, made fresh at WM_NCCREATE and dropped
// at WM_NCDESTROY.
template <class T>
class ControlTable {
 public:
  T* Find(HWND hwnd) {
    auto it = map_.find(hwnd);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* Make(HWND hwnd) {
    auto& slot = map_[hwnd];
    slot = std::make_unique<T>();
    return slot.get();
  }
  void Drop(HWND hwnd) { map_.erase(hwnd); }

 private:
  std::map<HWND, std::unique_ptr<T>> map_;
};

// UTF-8 helpers for positions in control texts (byte offsets at character boundaries).
std::size_t PrevCharStart(const std::string& text, std::size_t pos);
std::size_t NextCharStart(const std::string& text, std::size_t pos);
std::size_t CharBoundaryAtOrBefore(const std::string& text, std::size_t pos);
// Byte offset of the UTF-16 position of a QString made from the text, and back.
std::size_t Utf8Offset(const std::string& text, int utf16Position);
int Utf16Position(const std::string& text, std::size_t utf8Offset);
// The UTF-8 encoding of a character.
std::string Utf8Of(char32_t c);

// Ordinal compare without regard to case (upper-case folding), as sorted
// list boxes and combo boxes order their items.
int CompareNoCase(const std::string& a, const std::string& b);
// True when `text` starts with `prefix`, without regard to case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

}  // namespace telva
