// Common dialogs: open and save file names, colours and fonts, on Qt's dialogs or a stand-in that tests set.
#pragma once

#include "platform/gdi/gdi.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// --- File names ------------------------------------------------------------------

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003
#define FNERR_INVALIDFILENAME 0x3002

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = 0;
  HINSTANCE hInstance = 0;
  // Pairs of description and pattern ("*.csv;*.txt"), each ended by a zero
  // byte, the whole list by a second one.
  LPCSTR lpstrFilter = nullptr;
  LPSTR lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 0;  // 1-based; chosen on return
  LPSTR lpstrFile = nullptr;  // in: the first name shown; out: the absolute path chosen
  DWORD nMaxFile = 0;
  LPSTR lpstrFileTitle = nullptr;  // out: the name without its folder
  DWORD nMaxFileTitle = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  UINT nFileOffset = 0;     // out: where the name starts in lpstrFile
  UINT nFileExtension = 0;  // out: where the extension starts, 0 without one
  LPCSTR lpstrDefExt = nullptr;  // added to a name given without extension
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
};

// TRUE with the path chosen; FALSE when the person cancelled or on an error
// (then CommDlgExtendedError says which). A name that must exist and does
// not, or a file to replace without consent, sends the person back to choose
// again, as the dialog would. The current directory is left as it is.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();

// --- Colours ---------------------------------------------------------------------

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = 0;
  HWND hInstance = 0;
  COLORREF rgbResult = 0;          // in with CC_RGBINIT, out
  COLORREF* lpCustColors = nullptr;  // 16 custom colours, kept by the dialog
  DWORD Flags = 0;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
};

BOOL ChooseColor(CHOOSECOLOR* cc);

// --- Fonts -----------------------------------------------------------------------------

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH 0x00000003
#define CF_SHOWHELP 0x00000004
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_ANSIONLY 0x00000400
#define CF_NOVECTORFONTS 0x00000800
#define CF_LIMITSIZE 0x00002000
#define CF_FIXEDPITCHONLY 0x00004000
#define CF_FORCEFONTEXIST 0x00010000
#define CF_SCALABLEONLY 0x00020000
#define CF_TTONLY 0x00040000

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = 0;
  HDC hDC = 0;
  LOGFONT* lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT, out
  int iPointSize = 0;            // out: tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  LPCSTR lpTemplateName = nullptr;
  HINSTANCE hInstance = 0;
  LPSTR lpszStyle = nullptr;
  UINT nFontType = 0;
  int nSizeMin = 0;
  int nSizeMax = 0;
};

BOOL ChooseFont(CHOOSEFONT* cf);

// --- Stand-ins ---------------------------------------------------------------------------

namespace telva {

struct FileDialogRequest {
  bool save = false;
  HWND owner = 0;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  int filterIndex = 1;
  std::string initialDir;
  std::string initialFile;
  std::string defaultExtension;
  DWORD flags = 0;
};

// What a person chose in a file dialog: a path, or nothing for Cancel. The
// answer then goes through the same checks as the real dialog's.
using FileDialogStandIn = std::function<std::optional<std::string>(const FileDialogRequest&)>;
using ColorDialogStandIn = std::function<std::optional<COLORREF>(HWND owner, COLORREF initial)>;
using FontDialogStandIn = std::function<std::optional<LOGFONT>(HWND owner, const LOGFONT& initial)>;

// Set by the test desktop; empty functions give Qt's dialogs back. Without
// a stand-in, env TELVA_FILE_DIALOG names a script file whose lines answer the
// file dialogs in turn (an empty line cancels, the end of the file too).
void SetFileDialogStandIn(FileDialogStandIn standIn);
void SetColorDialogStandIn(ColorDialogStandIn standIn);
void SetFontDialogStandIn(FontDialogStandIn standIn);

}  // namespace telva
