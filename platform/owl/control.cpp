// Class library controls: binding to template controls, owner-draw dispatch, transfer, buttons, check boxes and statics.
#include "platform/owl/control.h"

#include "platform/user/dialog.h"

#include <cstring>

// --- TControl -----------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TControl, TWindow)
  EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
  EV_MESSAGE(WM_MEASUREITEM, EvMeasureItem),
END_RESPONSE_TABLE;

// Only records the attributes; the window is made by Create. Derived constructors can therefore
// still change Attr.Style after this one has run.
TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, title, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Id = id;
}

// Stands for a control that the dialog template creates: only its id is recorded, and Create looks
// it up.
TControl::TControl(TWindow* parent, int resourceId, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Id = resourceId;
  fromResource_ = true;
}

// Makes a new window or, for a template control, attaches to the existing one. Calling it again
// once there is a window does nothing and answers true.
bool TControl::Create() {
  if (HWindow) return true;
  if (!fromResource_) {
    if (!TWindow::Create()) return false;
    // A control made in a dialog by code shows in the dialog's font.
    if (Parent && Parent->HWindow)
      if (LRESULT font = ::SendMessage(Parent->HWindow, WM_GETFONT, 0, 0)) SendMessage(WM_SETFONT, font, 0);
    return true;
  }
  // The parent's window must exist first; without it, or without a control of this id, the answer
  // is false.
  HWND control = Parent && Parent->HWindow ? GetDlgItem(Parent->HWindow, Attr.Id) : 0;
  if (!control) return false;
  Bind(control);
  SetupWindow();
  return true;
}

void TControl::DrawItem(DRAWITEMSTRUCT& d) {
  switch (d.itemAction) {
    case ODA_DRAWENTIRE: ODADrawEntire(d); break;
    case ODA_FOCUS: ODAFocus(d); break;
    case ODA_SELECT: ODASelect(d); break;
  }
}

// The message counts as handled even when lParam is null and nothing is drawn.
LRESULT TControl::EvDrawItem(WPARAM, LPARAM lParam) {
  if (lParam) DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
  return TRUE;
}

LRESULT TControl::EvMeasureItem(WPARAM, LPARAM lParam) {
  if (lParam) MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
  return TRUE;
}

// A plain control moves no data and answers size 0, so it takes no room in a transfer buffer.
UINT TControl::Transfer(void*, TTransferDirection) { return 0; }

// --- Buttons --------------------------------------------------------------------------

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                 TModule* module)
    : TControl(parent, id, text, x, y, w, h, module), IsDefPB(isDefault) {
  // Without WS_GROUP the button does not begin a new group for the arrow keys.
  Attr.Style = (Attr.Style & ~WS_GROUP) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

TButton::TButton(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group,
                     TModule* module)
    : TButton(parent, id, title, x, y, w, h, false, module), Group(group) {
  // The button type is a number in the low bits, not a set of flags, so the push button type must
  // be cleared before another is put in.
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
  EnableTransfer();
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TButton(parent, resourceId, module), Group(group) {
  // The type comes from the template here, so no style is set.
  EnableTransfer();
}

void TCheckBox::Toggle() {
  // Read from the window itself, because Attr.Style does not tell the type of a template control.
  UINT style = static_cast<UINT>(::GetWindowLong(HWindow, GWL_STYLE)) & BS_TYPEMASK;
  bool three = style == BS_3STATE || style == BS_AUTO3STATE;
  // Three-state boxes go 0, 1, 2 and back to 0; in the others any state but unchecked becomes
  // unchecked.
  SetCheck(three ? (GetCheck() + 1) % 3 : (GetCheck() ? BF_UNCHECKED : BF_CHECKED));
}

UINT TCheckBox::GetCheck() const { return static_cast<UINT>(::SendMessage(HWindow, BM_GETCHECK, 0, 0)); }

void TCheckBox::SetCheck(UINT check) { ::SendMessage(HWindow, BM_SETCHECK, check, 0); }

// The state takes two bytes in the buffer, copied with memcpy so that the position need not be
// aligned. Any other direction moves nothing and just gets the size.
UINT TCheckBox::Transfer(void* buffer, TTransferDirection direction) {
  std::uint16_t state = 0;
  if (direction == tdGetData) {
    state = static_cast<std::uint16_t>(GetCheck());
    std::memcpy(buffer, &state, sizeof state);
  } else if (direction == tdSetData) {
    std::memcpy(&state, buffer, sizeof state);
    SetCheck(state);
  }
  return sizeof state;
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                           TGroupBox* group, TModule* module)
    : TCheckBox(parent, id, title, x, y, w, h, group, module) {
  // The check box type must go first: 3 combined with 9 would give 11, which is the owner-draw
  // type.
  Attr.Style = (Attr.Style & ~(BS_TYPEMASK | WS_TABSTOP)) | BS_AUTORADIOBUTTON;
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, TGroupBox* group, TModule* module)
    : TCheckBox(parent, resourceId, group, module) {}

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  // WS_GROUP stays, so the box begins a group that the radio buttons created after it belong to.
  // It takes no input and so is no tab stop.
  Attr.Style = (Attr.Style & ~WS_TABSTOP) | BS_GROUPBOX;
}

TGroupBox::TGroupBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {}

// --- TStatic --------------------------------------------------------------------------

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, UINT textLen,
                 TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), TextLen(textLen) {
  Attr.Style = (Attr.Style & ~WS_TABSTOP) | SS_LEFT;
}

TStatic::TStatic(TWindow* parent, int resourceId, UINT textLen, TModule* module)
    : TControl(parent, resourceId, module), TextLen(textLen) {}

int TStatic::GetText(char* str, int maxChars) const {
  if (!str || maxChars <= 0) return 0;
  // Set first, so the caller has an empty string even when there is no window.
  str[0] = '\0';
  return HWindow ? ::GetWindowText(HWindow, str, maxChars) : 0;
}

std::string TStatic::GetText() const {
  int n = GetTextLen();
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  GetText(s.data(), n + 1);
  // The reported length may exceed the text actually copied, so the string is cut at its first
  // zero byte.
  s.resize(std::strlen(s.c_str()));
  return s;
}

// Null clears the text; before the window exists the call has no effect.
void TStatic::SetText(const char* str) {
  if (HWindow) ::SetWindowText(HWindow, str ? str : "");
}

int TStatic::GetTextLen() const { return HWindow ? ::GetWindowTextLength(HWindow) : 0; }

// TextLen is the fixed width of the text's place in the buffer, its closing zero included. With
// 20, at most 19 characters are read from the control, and the answer is 20 however short the text
// is. A width of 0 keeps the control out of the transfer.
UINT TStatic::Transfer(void* buffer, TTransferDirection direction) {
  if (TextLen == 0) return 0;
  char* text = static_cast<char*>(buffer);
  if (direction == tdGetData) {
    GetText(text, static_cast<int>(TextLen));
  } else if (direction == tdSetData) {
    // The buffer's text need not end inside it.
    SetText(std::string(text, strnlen(text, TextLen)).c_str());
  }
  return TextLen;
}
