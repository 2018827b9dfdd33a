// Window manager: window classes and windows, message queues, timers, beeps, boxes.
#pragma once

#include "platform/kernel/wintypes.h"

// --- Messages ------------------------------------------------------------

#define WM_NULL 0x0000
// Sent by CreateWindowEx once WM_NCCREATE has been accepted. A reply of -1 destroys the new window
// and makes creation return 0.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
// MoveWindow sends this and then WM_SIZE on each successful call, even when position and size stay
// the same.
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
// DefWindowProc answers by destroying the window, so a procedure that wants to keep it must not
// pass this message on.
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_ICONERASEBKGND 0x0027
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGED 0x0047
// A zero reply ends creation before WM_CREATE is sent. DefWindowProc replies TRUE, so a procedure
// should hand this on unless it means to refuse.
#define WM_NCCREATE 0x0081
// The window's handle still works while this is handled, but its children have been destroyed by
// then.
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_CTLCOLOR 0x0019
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_PARENTNOTIFY 0x0210
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_USER 0x0400

// Has no bit to test with &: it is the absence of PM_REMOVE.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Broadcast to every top-level window of every task.
#define HWND_BROADCAST ((HWND)0xFFFF)

UINT RegisterWindowMessage(LPCSTR name);
// The name a registered message number was registered under, or null.
LPCSTR RegisteredMessageName(UINT message);

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
void WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL InSendMessage();
DWORD GetMessageTime();

// --- Window classes and windows -----------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
// When the caller's instance has no class of the wanted name, one with this bit is preferred to
// the other instances' classes.
#define CS_GLOBALCLASS 0x4000

// Has no bits of its own. CreateWindowEx treats a window as top-level because WS_CHILD is absent.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
// Held as a flag of the window and not in its stored style; GetWindowLong adds the bit again when
// the style is read.
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// The bits of WS_BORDER and WS_DLGFRAME together: 0x00800000 + 0x00400000. Test it by comparing
// the masked value with all of WS_CAPTION, since a plain border alone already gives a nonzero &.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The two box styles use the same bits as WS_GROUP and WS_TABSTOP, so the meaning depends on
// whether the window is a top-level one or a control.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008L

// The value is 32768, not a negative number. Given as x it sets both x and y to 40, and given as
// width it sets both sizes to 400; y and height are not examined for it.
#define CW_USEDEFAULT ((int)0x8000)

// These indexes are negative so that they cannot collide with byte offsets into the window's extra
// bytes, which start at 0.
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
// Reads the parent, or the owner when the window has no parent.
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// First, last, next and previous refer to the order of the sibling list. For top-level windows the
// front of that list is the one created or activated last.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// RegisterClass needs the procedure and the class name, copies the record and keeps the name in a
// string of its own, so the caller's record may be temporary.
struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  HANDLE hIcon = 0;
  HANDLE hCursor = 0;
  // Either a brush or a system colour's index + 1; with 0, DefWindowProc leaves the background
  // unerased.
  HANDLE hbrBackground = 0;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};

// Lives on the stack of CreateWindowEx and reaches the window through lParam of WM_NCCREATE and
// WM_CREATE, so a pointer to it must not be kept afterwards. The sizes and positions stand in the
// order cy, cx, y, x, which matters when it is filled by position.
struct CREATESTRUCT {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = 0;
  HANDLE hMenu = 0;
  HWND hwndParent = 0;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// Returns 0 when the same instance already has a class of that name, compared without regard to
// case.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
// wc may be null when only the existence of the class matters. The name returned in it points into
// the class record and is not a copy for the caller to free.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buf, int size);

// hMenu is the child id for a child window.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HANDLE hMenu, HINSTANCE instance, LPVOID param);
// The parent argument becomes the owner unless style has WS_CHILD, and a child needs a parent that
// exists. The result is also 0 when the window was destroyed while handling its first messages.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HANDLE hMenu, HINSTANCE instance,
                    LPVOID param);
// Returns FALSE for an unknown handle and for a window already being destroyed.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-sized slot in the window's extra bytes.
std::intptr_t GetWindowLongPtr(HWND hwnd, int index);
// The index is a byte offset, and the whole pointer must fit: at index 0 with 8-byte pointers, the
// class needs cbWndExtra of at least 8.
std::intptr_t SetWindowLongPtr(HWND hwnd, int index, std::intptr_t value);
WNDPROC GetWindowProc(HWND hwnd);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);

HWND GetParent(HWND hwnd);
// A newParent of 0 makes the window top-level. The result is the former parent, which is 0 for a
// window that had none, so 0 does not always mean failure.
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
// Looks at direct children only and returns the first with that id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HTASK GetWindowTask(HWND hwnd);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);

BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buf, int size);
int GetWindowTextLength(HWND hwnd);

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
HWND FindWindow(LPCSTR className, LPCSTR title);

// Property names ignore case, and setting a name again replaces its value.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);

// --- Window state (shown on screen by the display layer) -----------------------

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
// Has the same number as SW_SHOWMAXIMIZED, whereas the minimised state can be stored as 2, 6 or 7.
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
// The highest command SaneShowCommand accepts; a larger number is shown as SW_SHOWNORMAL.
#define SW_RESTORE 9

// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Returns nonzero if the window was disabled before the call.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();

// --- Timers ----------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
// Both hwnd and id must match the timer. With hwnd 0 only the calling task's timers are searched.
BOOL KillTimer(HWND hwnd, UINT id);

// --- Beeps and boxes --------------------------------------------------------

void MessageBeep(UINT type);

// A style holds one choice from each group. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124:
// masked with MB_TYPEMASK it gives 4, with MB_ICONMASK 0x20, and with MB_DEFMASK 0x100.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP 0x0010
#define MB_ICONQUESTION 0x0020
// Contains the bits of both MB_ICONHAND and MB_ICONQUESTION, so icons must be compared after
// masking and not tested bit by bit.
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONWARNING 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION 0x0040
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// --- Keyboard, mouse and capture -------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Bit 15 set while the key is down.
int GetKeyState(int virtualKey);
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// The deepest visible, enabled-or-not window under a screen point, children included.
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
BOOL BringWindowToTop(HWND hwnd);

#define HWND_TOP ((HWND)0)
#define HWND_TOPMOST ((HWND)0xFFFE)
#define HWND_NOTOPMOST ((HWND)0xFFFD)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);

// The 11-word placement record: length, flags, show command, minimised
// position, maximised position, normal rectangle.
struct WINDOWPLACEMENT {
  // Eleven words of two bytes: three single values, two points of two words each and a rectangle
  // of four.
  UINT length = 22;
  UINT flags = 0;
  UINT showCmd = SW_SHOWNORMAL;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
