// Message boxes and beeps: a small modal dialog with text, icon and buttons that disables its owner, and the beeps a person hears.
#include "platform/kernel/private/sessionstate.h"

#include "platform/user/private/beep.h"
#include "platform/user/controls/private/controlclasses.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultCaption = "Error";
constexpr int kMargin = 16;      // pixels around the content
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kTextWidthMax = 420;

std::vector<int> Buttons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultButton(UINT style) {
  std::vector<int> b = Buttons(style);
  std::size_t index = (style & MB_DEFMASK) >> 8;
  return b[index < b.size() ? index : 0];
}

const char* ButtonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
  }
  return "";
}

LPCSTR IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
  }
  return nullptr;
}

struct Box {
  std::string text;
  UINT style;
};

std::map<HWND, std::string>& BoxTexts() {
  static std::map<HWND, std::string> texts;
  return texts;
}

// Lays the box out once it exists: icon, text, and the buttons in a row at the bottom right.
void LayOut(HWND hwnd, const Box& box) {
  HINSTANCE instance = 0;
  HFONT font = static_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  RECT text{0, 0, kTextWidthMax, 0};
  DrawText(dc, box.text.empty() ? " " : box.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  DeleteDC(dc);
  int textW = std::max<int>(text.right - text.left, 60), textH = std::max<int>(text.bottom - text.top, 16);
  LPCSTR icon = IconOf(box.style);
  int iconW = icon ? 32 + 14 : 0;
  std::vector<int> buttons = Buttons(box.style);
  int rowW = static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
  int contentH = std::max(textH, icon ? 32 : 0);
  int width = std::max(kMargin * 2 + iconW + textW, kMargin * 2 + rowW);
  int height = kMargin + contentH + kMargin + kButtonHeight + kMargin;
  if (icon) {
    std::string name = "#" + std::to_string(reinterpret_cast<std::uintptr_t>(icon));
    CreateWindow(WC_STATIC, name.c_str(), WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin, 32, 32, hwnd,
                 static_cast<HANDLE>(0xFFFF), instance, nullptr);
  }
  int textY = kMargin + (contentH - textH) / 2;
  HWND label = CreateWindow(WC_STATIC, box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                            kMargin + iconW, textY, textW + 4, textH, hwnd, static_cast<HANDLE>(0xFFFF), instance,
                            nullptr);
  SendMessage(label, WM_SETFONT, font, FALSE);
  int x = width - kMargin - rowW, y = height - kMargin - kButtonHeight;
  int def = DefaultButton(box.style);
  HWND focus = 0;
  for (int id : buttons) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    if (id == buttons.front()) style |= WS_GROUP;
    HWND b = CreateWindow(WC_BUTTON, ButtonText(id), style, x, y, kButtonWidth, kButtonHeight, hwnd,
                          static_cast<HANDLE>(id), instance, nullptr);
    SendMessage(b, WM_SETFONT, font, FALSE);
    if (id == def) focus = b;
    x += kButtonWidth + kButtonGap;
  }
  SendMessage(hwnd, DM_SETDEFID, static_cast<WPARAM>(def), 0);
  // Centred on the owner when it shows, else on the screen.
  RECT around;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  if (!owner || !IsWindowVisible(owner) || IsIconic(owner)) owner = GetDesktopWindow();
  GetWindowRect(owner, &around);
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  int left = std::clamp(around.left + (around.right - around.left - width) / 2, desk.left,
                        std::max(desk.left, desk.right - width));
  int top = std::clamp(around.top + (around.bottom - around.top - height) / 3, desk.top,
                       std::max(desk.top, desk.bottom - height));
  MoveWindow(hwnd, left, top, width, height, TRUE);
  if (focus) SetFocus(focus);
}

// The box answers with the button pressed; Esc and Close are Cancel, or OK for a box with OK alone.
BOOL CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* box = reinterpret_cast<const Box*>(lParam);
    SetWindowLong(hwnd, DWL_USER, static_cast<LONG>(box->style));
    LayOut(hwnd, *box);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    std::vector<int> buttons = Buttons(static_cast<UINT>(GetWindowLong(hwnd, DWL_USER)));
    if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) EndDialog(hwnd, id);
    else if (id == IDCANCEL && buttons.size() == 1) EndDialog(hwnd, buttons.front());
    return TRUE;
  }
  return FALSE;
}

std::vector<HWND> g_taskDisabled;

BOOL CALLBACK DisableTaskWindow(HWND hwnd, LPARAM box) {
  if (hwnd != static_cast<HWND>(box) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    g_taskDisabled.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

namespace telva {

int MessageBoxDefaultButton(UINT style) { return DefaultButton(style); }

std::string MessageBoxText(HWND box) {
  auto it = BoxTexts().find(box);
  return it == BoxTexts().end() ? std::string() : it->second;
}

}  // namespace telva

namespace telva {
namespace {
BeepSound g_beepSound = nullptr;  // set by the sound code
}  // namespace
void SetBeepSound(BeepSound sound) { g_beepSound = sound; }
}  // namespace telva

void MessageBeep(UINT type) {
  if (telva::SessionObserver* o = telva::GetSessionObserver()) o->OnBeep(type);
  if (telva::g_beepSound) telva::g_beepSound(type);
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  std::string body = text ? text : "";
  std::string title = caption ? caption : kDefaultCaption;
  telva::SessionObserver* observer = telva::GetSessionObserver();

  if (!telva::InTask()) {
    // No task to run a modal loop in: the box is seen and takes its default.
    int answer = observer ? observer->OnMessageBox(0, body, title, style) : 0;
    if (!observer) std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
    return answer ? answer : DefaultButton(style);
  }

  // The focus goes back where it was, whoever answers the box.
  HWND focusBefore = GetFocus();
  Box box{body, style};
  DLGTEMPLATE tmpl;
  tmpl.caption = title.c_str();
  tmpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  tmpl.fontName = "MS Sans Serif";
  tmpl.pointSize = 8;
  HWND hwnd = telva::CreateDialogWindow(0, &tmpl, owner, BoxProc, reinterpret_cast<LPARAM>(&box), nullptr, nullptr);
  if (!hwnd) return 0;
  BoxTexts()[hwnd] = body;
  int answer = observer ? observer->OnMessageBox(hwnd, body, title, style) : 0;
  // Without an observer a person answers the box; its text also goes to the log.
  if (!observer) std::fprintf(stderr, "[%s] %s\n", title.c_str(), body.c_str());
  if (!answer) {
    // A task-modal box without an owner holds every window of its task.
    std::vector<HWND> disabled;
    if ((style & MB_TASKMODAL) && !owner) {
      g_taskDisabled.clear();
      EnumTaskWindows(GetCurrentTask(), DisableTaskWindow, hwnd);
      disabled.swap(g_taskDisabled);
    }
    answer = telva::RunModalDialog(hwnd, nullptr);
    // A quit taken by the box's loop (and put back) leaves it with its default answer.
    std::vector<int> buttons = Buttons(style);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) answer = DefaultButton(style);
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
  } else {
    DestroyWindow(hwnd);
  }
  BoxTexts().erase(hwnd);
  if (focusBefore && focusBefore != GetFocus() && IsWindow(focusBefore) && IsWindowVisible(focusBefore))
    SetFocus(focusBefore);
  return answer;
}
