// Class library common dialogs: the class library's data turned into the platform's dialog records and back.
#include "platform/owl/commondialogs.h"

#include <cstring>

// Fills a platform dialog record from the caller's data, runs the dialog and copies results back
// only when it was confirmed. Text and arrays are lent by pointer, so the data must outlive the
// call, and the dialog writes some results straight into it.
constexpr int kDefaultMaxPath = 260;

TOpenSaveDialog::TData::TData(DWORD flags, const char* filter, char*, const char* initialDir, const char* defExt,
                              int maxPath)
    : Flags(flags),
      InitialDir(initialDir ? initialDir : ""),
      DefExt(defExt ? defExt : ""),
      MaxPath(maxPath > 0 ? maxPath : kDefaultMaxPath) {
  FileBuffer.assign(static_cast<std::size_t>(MaxPath), '\0');
  // FileName points into FileBuffer, so resizing the buffer later would leave it dangling.
  FileName = FileBuffer.data();
  SetFilter(filter);
}

// "Text|*.txt|" becomes "Text", zero, "*.txt", zero, then the two closing zeros.
void TOpenSaveDialog::TData::SetFilter(const char* filter) {
  FilterText.clear();
  for (const char* p = filter; p && *p; ++p) FilterText.push_back(*p == '|' ? '\0' : *p);
  // Ended by two zero bytes whether or not the text ended with "|".
  FilterText.push_back('\0');
  FilterText.push_back('\0');
}

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, const char* title)
    : TCommonDialog(parent), Data(data), Title(title ? title : "") {}

int TOpenSaveDialog::Run(bool save) {
  OPENFILENAME ofn;
  ofn.hwndOwner = Owner();
  // An empty filter still holds its two closing zeros, so a size of 2 means there is none.
  ofn.lpstrFilter = Data.FilterText.size() > 2 ? Data.FilterText.data() : nullptr;
  ofn.nFilterIndex = static_cast<DWORD>(Data.FilterIndex);
  ofn.lpstrFile = Data.FileName;
  ofn.nMaxFile = static_cast<DWORD>(Data.FileBuffer.size());
  ofn.lpstrInitialDir = Data.InitialDir.empty() ? nullptr : Data.InitialDir.c_str();
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.Flags = Data.Flags;
  ofn.lpstrDefExt = Data.DefExt.empty() ? nullptr : Data.DefExt.c_str();
  BOOL ok = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  // CommDlgExtendedError gives 0 for a plain cancel, which tells it from a failure.
  Data.Error = ok ? 0 : CommDlgExtendedError();
  if (!ok) return IDCANCEL;
  Data.Flags = ofn.Flags;
  Data.FilterIndex = static_cast<int>(ofn.nFilterIndex);
  return IDOK;
}

int TChooseColorDialog::Execute() {
  CHOOSECOLOR cc;
  cc.hwndOwner = Owner();
  cc.rgbResult = Data.Color;
  cc.lpCustColors = Data.CustColors;
  cc.Flags = Data.Flags;
  BOOL ok = ChooseColor(&cc);
  Data.Error = 0;
  if (!ok) return IDCANCEL;
  Data.Color = cc.rgbResult;
  return IDOK;
}

int TChooseFontDialog::Execute() {
  CHOOSEFONT cf;
  cf.hwndOwner = Owner();
  cf.hDC = Data.DC;
  // The chosen font lands directly in Data.LogFont; only size and colour need copying afterwards.
  cf.lpLogFont = &Data.LogFont;
  cf.Flags = Data.Flags;
  cf.rgbColors = Data.Color;
  BOOL ok = ChooseFont(&cf);
  Data.Error = 0;
  if (!ok) return IDCANCEL;
  Data.PointSize = cf.iPointSize;
  Data.Color = cf.rgbColors;
  return IDOK;
}
