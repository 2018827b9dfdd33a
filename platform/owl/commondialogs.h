// Class library common dialogs: TFileOpenDialog and TFileSaveDialog with their TData, TChooseColorDialog, TChooseFontDialog.
#pragma once

#include "platform/display/commdlg.h"
#include "platform/owl/window.h"

#include <string>
#include <vector>

// Execute answers IDOK or IDCANCEL; on an error (the data's Error says
// which) also IDCANCEL.
class TCommonDialog {
 public:
  explicit TCommonDialog(TWindow* parent) : Parent(parent) {}
  virtual ~TCommonDialog() = default;
  virtual int Execute() = 0;

 protected:
  HWND Owner() const { return Parent ? Parent->HWindow : 0; }
  TWindow* Parent;
};

class TOpenSaveDialog : public TCommonDialog {
 public:
  class TData {
   public:
    // The filter as the class library writes it: "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*|".
    TData(DWORD flags = 0, const char* filter = nullptr, char* customFilter = nullptr,
          const char* initialDir = nullptr, const char* defExt = nullptr, int maxPath = 0);
    TData(const TData&) = delete;  // FileName points into its own buffer
    TData& operator=(const TData&) = delete;
    void SetFilter(const char* filter);

    DWORD Flags;
    DWORD Error = 0;
    std::vector<char> FileBuffer;  // the chosen path (and, before, the name shown first)
    char* FileName;
    std::vector<char> FilterText;  // descriptions and patterns, each ended by a zero byte
    int FilterIndex = 0;
    std::string InitialDir;
    std::string DefExt;
    int MaxPath;
  };

  TOpenSaveDialog(TWindow* parent, TData& data, const char* title = nullptr);

 protected:
  int Run(bool save);
  TData& Data;
  std::string Title;
};

class TFileOpenDialog : public TOpenSaveDialog {
 public:
  TFileOpenDialog(TWindow* parent, TData& data, const char* title = nullptr) : TOpenSaveDialog(parent, data, title) {}
  int Execute() override { return Run(false); }
};

class TFileSaveDialog : public TOpenSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TData& data, const char* title = nullptr) : TOpenSaveDialog(parent, data, title) {}
  int Execute() override { return Run(true); }
};

class TChooseColorDialog : public TCommonDialog {
 public:
  class TData {
   public:
    DWORD Flags = CC_RGBINIT;
    DWORD Error = 0;
    COLORREF Color = 0;
    COLORREF* CustColors = nullptr;  // 16, kept by the dialog
  };
  TChooseColorDialog(TWindow* parent, TData& data) : TCommonDialog(parent), Data(data) {}
  int Execute() override;

 protected:
  TData& Data;
};

class TChooseFontDialog : public TCommonDialog {
 public:
  class TData {
   public:
    DWORD Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    DWORD Error = 0;
    HDC DC = 0;
    LOGFONT LogFont;
    int PointSize = 0;  // tenths of a point
    COLORREF Color = 0;
  };
  TChooseFontDialog(TWindow* parent, TData& data) : TCommonDialog(parent), Data(data) {}
  int Execute() override;

 protected:
  TData& Data;
};
