// File open and save dialogs: Qt's file dialog, or the stand-in tests set, with the checks and answers of the Win16 dialog.
#include "platform/display/commdlg.h"

#include "platform/display/private/widgets.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/display/private/qtdialog.h"
#include "platform/user/user.h"

#include <QDir>
#include <QFileDialog>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace telva {
namespace {

FileDialogStandIn g_standIn;
// Cleared when Run starts and set on failure. A cancelled dialog leaves it 0, which is how a
// caller tells a cancel from an error after FALSE.
DWORD g_error = 0;

struct Script {
  std::string path;
  // Lines already handed out from the script, blank ones included; the next answer is the line
  // after them.
  std::size_t line = 0;
};
Script g_script;

// Splits a list in which every string ends in a zero and an empty description closes the list.
// "Text\0*.txt\0All\0*.*\0\0" gives (Text, *.txt) and (All, *.*).
std::vector<std::pair<std::string, std::string>> Filters(LPCSTR filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  const char* p = filter;
  // Bounded: a filter list without its closing zero ends at 64 pairs.
  for (int n = 0; *p && n < 64; ++n) {
    std::string description = p;
    p += description.size() + 1;
    std::string pattern = p;
    p += pattern.size() + 1;
    out.emplace_back(description, pattern);
    // An empty pattern means the closing zero has just been stepped over, so another round would
    // read past the list.
    if (pattern.empty()) break;
  }
  return out;
}

// The next answer of the script named by TELVA_FILE_DIALOG.
std::optional<std::string> ScriptAnswer() {
  const char* file = std::getenv("TELVA_FILE_DIALOG");
  if (!file || !*file) return std::nullopt;
  // A different file name starts again at its first line; the same name carries on where the last
  // answer stopped.
  if (g_script.path != file) g_script = Script{file, 0};
  std::ifstream in(file);
  std::string line;
  // The file is opened afresh for each answer, so earlier lines are read and dropped: with two
  // lines used, the third read is kept. At the end of the file the position stays put and the
  // answer is a cancel.
  for (std::size_t i = 0; i <= g_script.line; ++i) {
    if (!std::getline(in, line)) return std::nullopt;
  }
  // Counted before the blank check, so a blank line cancels one dialog and the next call moves on.
  ++g_script.line;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return std::nullopt;
  return line;
}

std::string QtFilter(const std::pair<std::string, std::string>& f) {
  std::string patterns = f.second;
  for (char& c : patterns)
    if (c == ';') c = ' ';
  // A description that already names its patterns is taken as it is.
  if (f.first.find('(') != std::string::npos) return f.first;
  return f.first + " (" + patterns + ")";
}

std::optional<std::string> AskQt(const FileDialogRequest& r, int* filterIndex) {
  if (!DisplayRunning()) return std::nullopt;
  QFileDialog dialog(OwnerWidget(r.owner));
  dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile lets the person type a name that does not exist yet; Acceptable then decides whether
  // it will do.
  dialog.setFileMode((r.flags & OFN_FILEMUSTEXIST) && !r.save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, as for every answer
  dialog.setWindowTitle(QString::fromStdString(r.title.empty() ? (r.save ? "Save As" : "Open") : r.title));
  QStringList filters;
  for (const auto& f : r.filters) filters << QString::fromStdString(QtFilter(f));
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters[1]. One out of range leaves Qt's own choice.
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dialog.selectNameFilter(filters[r.filterIndex - 1]);
  }
  std::string dir = r.initialDir.empty() ? std::string(QDir::currentPath().toStdString()) : MapDosPath(r.initialDir);
  dialog.setDirectory(QString::fromStdString(dir));
  if (!r.initialFile.empty()) dialog.selectFile(QString::fromStdString(r.initialFile));
  if (RunQtDialog(&dialog, r.owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  *filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> Ask(const FileDialogRequest& r, int* filterIndex) {
  if (g_standIn) return g_standIn(r);
  // A variable that is set but empty still picks the script, which then answers with a cancel
  // instead of opening a dialog.
  if (std::getenv("TELVA_FILE_DIALOG")) return ScriptAnswer();
  return AskQt(r, filterIndex);
}

// Index of the first character after the last slash, backslash or colon: 8 for "C:\docs\a.txt", 2
// for "C:a.txt", 0 without a separator. A path ending in a separator has an empty name.
std::size_t NameStart(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\:");
  return slash == std::string::npos ? 0 : slash + 1;
}

bool Exists(const std::string& path, bool* directory = nullptr) {
  struct stat st;
  if (stat(MapDosPath(path).c_str(), &st) != 0) return false;
  // Written only when the path exists, so the caller must set a starting value.
  if (directory) *directory = S_ISDIR(st.st_mode);
  return true;
}

// A relative answer is taken from the initial folder (or the current one).
std::string Absolute(const std::string& answer, const FileDialogRequest& r) {
  bool rooted = !answer.empty() && (answer[0] == '/' || answer[0] == '\\' || (answer.size() > 1 && answer[1] == ':'));
  if (rooted) return answer;
  std::string dir = r.initialDir.empty() ? QDir::currentPath().toStdString() : r.initialDir;
  // The separator follows the folder's own style: "a.txt" becomes "C:\docs\a.txt" under "C:\docs",
  // but "/home/a.txt" under "/home".
  char sep = dir.find('\\') != std::string::npos || (dir.size() > 1 && dir[1] == ':') ? '\\' : '/';
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += sep;
  return dir + answer;
}

// The checks the dialog makes before it lets the person's answer go; false sends them back.
bool Acceptable(HWND owner, const std::string& path, const FileDialogRequest& r) {
  const char* title = r.save ? "Save As" : "Open";
  std::string name = path.substr(NameStart(path));
  std::string folder = path.substr(0, NameStart(path));
  bool isDir = false;
  if (name.empty() || (Exists(path, &isDir) && isDir)) {
    MessageBox(owner, (path + "\nThis is not a valid file name.").c_str(), title, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if ((r.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !Exists(folder)) {
    MessageBox(owner, (path + "\nPath does not exist.\nCheck the path and try again.").c_str(), title,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  bool exists = Exists(path);
  if (!r.save && (r.flags & OFN_FILEMUSTEXIST) && !exists) {
    MessageBox(owner, (path + "\nFile not found.\nCheck the file name and try again.").c_str(), title,
               MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (r.save && exists && (r.flags & OFN_OVERWRITEPROMPT)) {
    std::string text = path + " already exists.\nDo you want to replace it?";
    if (MessageBox(owner, text.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
  }
  // When opening with OFN_FILEMUSTEXIST a missing file was already refused above, so this question
  // comes up without that flag or when saving.
  if (!exists && (r.flags & OFN_CREATEPROMPT)) {
    std::string text = path + "\nThis file does not exist.\nDo you want to create it?";
    if (MessageBox(owner, text.c_str(), title, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  return true;
}

BOOL Run(OPENFILENAME* ofn, bool save) {
  g_error = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  FileDialogRequest r;
  r.save = save;
  r.owner = ofn->hwndOwner;
  r.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  r.filters = Filters(ofn->lpstrFilter);
  r.filterIndex = static_cast<int>(ofn->nFilterIndex ? ofn->nFilterIndex : 1);
  r.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  // The buffer is also the input: its text is the suggested name, read no further than nMaxFile in
  // case the closing zero is absent.
  r.initialFile = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  r.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  r.flags = ofn->Flags;
  // The limit ends the loop when a source keeps giving refused answers; the caller then sees FALSE
  // with error 0, as for a cancel.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int filterIndex = r.filterIndex;
    std::optional<std::string> answer = Ask(r, &filterIndex);
    if (!answer) return FALSE;
    std::string path = Absolute(*answer, r);
    // A name typed without extension gets the default one.
    std::string name = path.substr(NameStart(path));
    // With extension "txt", "report" becomes "report.txt", unless something called "report"
    // already exists.
    if (!r.defaultExtension.empty() && !name.empty() && name.find('.') == std::string::npos &&
        !Exists(path))
      path += "." + r.defaultExtension;
    if (!(r.flags & OFN_NOVALIDATE) && !Acceptable(r.owner, path, r)) continue;
    // The closing zero counts too: a path of 12 characters needs a buffer of 13.
    if (path.size() + 1 > ofn->nMaxFile) {
      // Win16: the size needed goes into the buffer's first word.
      if (ofn->nMaxFile >= 2) {
        WORD need = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
        std::memcpy(ofn->lpstrFile, &need, sizeof need);
      }
      g_error = FNERR_BUFFERTOOSMALL;
      return FALSE;
    }
    CopyText(ofn->lpstrFile, ofn->nMaxFile, path);
    std::size_t start = NameStart(path);
    ofn->nFileOffset = static_cast<UINT>(start);
    std::size_t dot = path.rfind('.');
    // Points just past the dot: for "C:\docs\a.txt" the name offset is 8 and this is 10. A dot in
    // a folder name, as in "C:\v1.2\readme", lies before start and gives 0.
    ofn->nFileExtension = dot != std::string::npos && dot >= start ? static_cast<UINT>(dot + 1) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) CopyText(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(start));
    // AskQt yields 0 when the chosen filter is not in the request's list; the caller's index is
    // then left alone.
    if (filterIndex >= 1) ofn->nFilterIndex = static_cast<DWORD>(filterIndex);
    ofn->Flags &= ~OFN_READONLY;
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void SetFileDialogStandIn(FileDialogStandIn standIn) { g_standIn = std::move(standIn); }

}  // namespace telva

BOOL GetOpenFileName(OPENFILENAME* ofn) { return telva::Run(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return telva::Run(ofn, true); }
DWORD CommDlgExtendedError() { return telva::g_error; }
