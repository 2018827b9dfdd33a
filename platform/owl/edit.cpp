// Class library edit control: limits, selection and lines through edit messages; the validator checks keys, pastes and OK.
#include "platform/owl/edit.h"

#include "platform/user/clipboard.h"
#include "platform/owl/validate.h"


#include <cstring>
#include <vector>

// Wraps the edit control's messages in methods and puts a validator, when one is set, in front of
// what the user enters. Typed characters and pastes are checked before the control sees them:
// WithSelectionReplacedBy builds the text as it would become, and a refused input stops there
// without default processing. CanClose checks the finished text when the dialog is accepted.
// SetupWindow applies the length limit, so the base set-up has to run first.
DEFINE_RESPONSE_TABLE1(TEdit, TStatic)
  EV_MESSAGE(WM_CHAR, EvChar),
  EV_MESSAGE(WM_PASTE, EvPaste),
END_RESPONSE_TABLE;

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLen, bool multiline,
             TModule* module)
    : TStatic(parent, id, text, x, y, w, h, textLen, module) {
  Attr.Style = (Attr.Style & ~SS_LEFT) | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
  EnableTransfer();
}

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLen, TModule* module)
    : TStatic(parent, resourceId, textLen, module) {
  EnableTransfer();
}

TEdit::~TEdit() = default;

void TEdit::SetupWindow() {
  TStatic::SetupWindow();
  // A transfer field of 10 bytes lets 9 be typed, leaving one for the terminator.
  if (TextLen > 0) LimitText(TextLen - 1);
}

void TEdit::SetValidator(TValidator* validator) { validator_.reset(validator); }

bool TEdit::IsValid(bool reportError) {
  if (!validator_ || !HWindow) return true;
  std::string text = GetText();
  if (validator_->IsValid(text.c_str())) return true;
  if (reportError) ValidatorError();
  return false;
}

void TEdit::ValidatorError() {
  if (!validator_) return;
  if (HWindow) ::SetFocus(HWindow);
  validator_->Error();
}

bool TEdit::CanClose() {
  if (!TStatic::CanClose()) return false;
  // Only what the person can see and change is held against them.
  if (!validator_ || !HWindow || !IsWindowVisible(HWindow) || !IsWindowEnabled(HWindow)) return true;
  return IsValid(true);
}

void TEdit::LimitText(UINT maxBytes) { SendMessage(EM_LIMITTEXT, maxBytes, 0); }

void TEdit::GetSelection(UINT& start, UINT& end) const {
  LRESULT sel = ::SendMessage(HWindow, EM_GETSEL, 0, 0);
  start = LOWORD(sel);
  end = HIWORD(sel);
}

void TEdit::SetSelection(UINT start, UINT end) {
  // Clamped, not just cut to 16 bits: 70000 becomes 65535 where a plain cast would give 4464.
  SendMessage(EM_SETSEL, 0, MAKELPARAM(static_cast<WORD>(std::min<UINT>(start, 0xFFFF)),
                                       static_cast<WORD>(std::min<UINT>(end, 0xFFFF))));
}

void TEdit::Insert(const char* str) { SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(str ? str : "")); }

void TEdit::DeleteSelection() { SendMessage(WM_CLEAR, 0, 0); }

bool TEdit::IsModified() const { return ::SendMessage(HWindow, EM_GETMODIFY, 0, 0) != 0; }

void TEdit::ClearModify() { SendMessage(EM_SETMODIFY, FALSE, 0); }

int TEdit::GetNumLines() const { return static_cast<int>(::SendMessage(HWindow, EM_GETLINECOUNT, 0, 0)); }

int TEdit::GetLineIndex(int line) const {
  return static_cast<int>(::SendMessage(HWindow, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}

int TEdit::GetLineFromPos(int pos) const {
  return static_cast<int>(::SendMessage(HWindow, EM_LINEFROMCHAR, static_cast<WPARAM>(pos), 0));
}

int TEdit::GetLineLength(int line) const {
  // EM_LINELENGTH wants a character position instead of a line number, so the line is first turned
  // into the index of its first character. A line that does not exist gives a negative index and
  // length 0.
  int index = GetLineIndex(line);
  if (index < 0) return 0;
  return static_cast<int>(::SendMessage(HWindow, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
}

int TEdit::GetLine(char* str, int size, int line) const {
  if (!str || size <= 0) return 0;
  str[0] = '\0';
  int length = GetLineLength(line);
  std::vector<char> buf(static_cast<std::size_t>(std::max(length, 2)) + 1, '\0');
  // EM_GETLINE reads the room from the first WORD of the buffer, so the buffer has at least 3
  // bytes even for an empty line: length 0 gives room 2, length 10 gives room 10. The extra byte
  // stays out of the count.
  WORD room = static_cast<WORD>(std::min<std::size_t>(buf.size() - 1, 0xFFFF));
  std::memcpy(buf.data(), &room, sizeof room);
  LRESULT n = ::SendMessage(HWindow, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf.data()));
  // The control adds no terminator. The byte kept back above takes it when the line fills the
  // room, and a negative answer is taken as an empty line.
  buf[static_cast<std::size_t>(std::max<LRESULT>(n, 0))] = '\0';
  return static_cast<int>(CopyText(str, static_cast<std::size_t>(size), buf.data()));
}

void TEdit::SetReadOnly(bool readOnly) { SendMessage(EM_SETREADONLY, readOnly, 0); }
bool TEdit::CanUndo() const { return ::SendMessage(HWindow, EM_CANUNDO, 0, 0) != 0; }
void TEdit::Undo() { SendMessage(WM_UNDO, 0, 0); }
void TEdit::Cut() { SendMessage(WM_CUT, 0, 0); }
void TEdit::Copy() { SendMessage(WM_COPY, 0, 0); }
void TEdit::Paste() { SendMessage(WM_PASTE, 0, 0); }

std::string TEdit::WithSelectionReplacedBy(const std::string& text) const {
  std::string now = GetText();
  UINT start, end;
  GetSelection(start, end);
  // Both offsets are brought inside the text, end never before start, so that substr cannot throw.
  // With "abcdef", selection 2 to 4 and "X" the result is "abXef".
  start = std::min<UINT>(start, static_cast<UINT>(now.size()));
  end = std::min<UINT>(std::max(end, start), static_cast<UINT>(now.size()));
  return now.substr(0, start) + text + now.substr(end);
}

// A typed character that would make the text wrong is refused, with the validator's box.
LRESULT TEdit::EvChar(WPARAM wParam, LPARAM lParam) {
  auto c = static_cast<char32_t>(wParam);
  bool control = GetKeyState(VK_CONTROL) < 0;
  // Control characters such as Backspace and Enter, and keys typed with Ctrl held, go to the
  // control unchecked, as they are editing commands and not text.
  if (validator_ && c >= 0x20 && c != 0x7F && !control &&
      !(::GetWindowLong(HWindow, GWL_STYLE) & ES_READONLY)) {
    std::string typed = EncodeUtf8(c);
    std::string after = WithSelectionReplacedBy(typed);
    std::vector<char> buf(after.begin(), after.end());
    buf.resize(after.size() + TextLen + 2, '\0');  // room for a validator that fills in
    if (!validator_->IsValidInput(buf.data(), false)) {
      ValidatorError();
      return 0;
    }
  }
  return DefaultProcessing(WM_CHAR, wParam, lParam);
}

// Pasted text passes the validator as typed text does.
LRESULT TEdit::EvPaste(WPARAM wParam, LPARAM lParam) {
  if (validator_ && HWindow && OpenClipboard(HWindow)) {
    std::string clip;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(h))) {
        clip.assign(p, strnlen(p, GlobalSize(h)));
        GlobalUnlock(h);
      }
    }
    // Closed before the control's own WM_PASTE handling, which opens the clipboard itself.
    CloseClipboard();
    // A single-line edit is checked with the first line alone: "12\r\n34" counts as "12". Without
    // a line break find_first_of gives npos and the text stays whole.
    if (!(::GetWindowLong(HWindow, GWL_STYLE) & ES_MULTILINE)) clip = clip.substr(0, clip.find_first_of("\r\n"));
    std::string after = WithSelectionReplacedBy(clip);
    std::vector<char> buf(after.begin(), after.end());
    buf.resize(after.size() + TextLen + 2, '\0');
    if (!clip.empty() && !validator_->IsValidInput(buf.data(), false)) {
      ValidatorError();
      return 0;
    }
  }
  return DefaultProcessing(WM_PASTE, wParam, lParam);
}
