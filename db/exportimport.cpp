// CSV export and import of a record database through the file dialogs.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "db/csvfile.h"
#include "db/directorsaver.h"
#include "db/stovik.h"
#include "platform/user/cursor.h"
#include "platform/owl/commondialogs.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"

namespace {

constexpr const char* kCsvFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*|";
constexpr const char* kCsvExtension = "csv";

// The file picked in the save or open dialog, as a path of this system;
// nothing when the user cancelled.
std::optional<std::string> ChooseCsvFile(TWindow* parent, bool save) {
  const DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : 0);
  TOpenSaveDialog::TData data(flags, kCsvFilter, nullptr, "", kCsvExtension);
  const int answer = save ? TFileSaveDialog(parent, data).Execute() : TFileOpenDialog(parent, data).Execute();
  if (answer != IDOK) return std::nullopt;
  return MapDosPath(data.FileName);
}

// A box owned by the parent window, with the default caption.
void ShowMessage(TWindow* parent, const char* text) {
  ::MessageBox(parent ? parent->GetHandle() : 0, text, nullptr, MB_OK);
}

void ShowWaitCursor() { SetCursor(LoadCursor(0, IDC_WAIT)); }
void ShowArrowCursor() { SetCursor(LoadCursor(0, IDC_ARROW)); }

// Export lines are written in blocks of about this size.
constexpr std::size_t kExportBlockBytes = 64 * 1024;

}  // namespace

std::int16_t TC_Stovik::Export(TWindow* parent, TS_DBImportExport* table) {
  TCDirectorSaver saver(1);
  const auto path = ChooseCsvFile(parent, true);
  if (!path) return 1;

  // Opening the database itself for writing would empty it.
  if (file_.IsSameFileAs(*path)) {
    ShowMessage(parent, "File open error");
    return 2;
  }
  TC_ExportFile file(*path, table);
  if (!file.IsOpen()) {
    ShowMessage(parent, "File open error");
    return 2;
  }

  ShowWaitCursor();
  // The lines go out in blocks of many. When a block is cut short, the
  // export ends as it would have with each line written on its own: the same
  // bytes in the file, and the kernel on the live row behind the row whose
  // line did not fit.
  std::string lines;
  std::vector<std::pair<std::size_t, std::int64_t>> ends;  // each line's end in lines, its row's start
  auto writeLines = [&]() -> bool {
    const std::size_t put = lines.empty() ? 0 : file.Write(lines.data(), lines.size());
    const bool whole = put == lines.size();
    if (!whole) {
      const auto cut = std::find_if(ends.begin(), ends.end(), [put](const auto& end) { return end.first > put; });
      file_.Seek(cut->second);
      ReadCurrent();
    }
    lines.clear();
    ends.clear();
    return whole;
  };
  std::int16_t written = 0;
  for (auto code = IterStart(); code == kStovikRead && written == 0; code = MoveToNextRow()) {
    written = file.AppendLine(kCsvFormat, row_, lines);
    if (written == 0) ends.emplace_back(lines.size(), file_.Position());
    if ((written != 0 || lines.size() >= kExportBlockBytes) && !writeLines()) written = 2;
  }
  if (written == 0 && !writeLines()) {
    written = 2;
    MoveToNextRow();
  }
  ShowArrowCursor();

  std::int16_t answer = 0;
  if (written != 0) {
    ShowMessage(parent, "Export failed");
    answer = 3;
  }
  file.Close();
  return answer;
}

std::int16_t TC_Stovik::Import(TWindow* parent, TC_DbRowBase* row, TS_DBImportExport* table) {
  TCDirectorSaver saver(1);
  const auto path = ChooseCsvFile(parent, false);
  if (!path) return 1;
  saver.Restore();

  TC_ImportFile file(*path, table);
  if (!file.IsOpen()) {
    ShowMessage(parent, "File open error");
    return 2;
  }

  ShowWaitCursor();
  // Every line is read before the database is touched, so that a file that
  // turns out to be wrong leaves the database as it was.
  const std::size_t size = row ? static_cast<std::size_t>(row->GetSize()) : 0;
  std::vector<char> bodies;
  std::int16_t status = 0;
  while (!file.AtEnd()) {
    status = file.RowOperation(kCsvFormat, row);
    if (status != 0) break;
    bodies.insert(bodies.end(), row->Get(), row->Get() + size);
  }

  if (status == 1) {
    ShowMessage(parent, "Wrong Format");
  } else if (status == 0 || status == 2) {
    // The rows read replace the database (with a line cut off by the end of
    // the file, those before it). The previous file stays whole as the backup.
    const std::int32_t isnBefore = row->Isn();
    const std::int16_t replaced = ReplaceFile(
        [&](TC_Stovik& fresh) {
          for (std::size_t at = 0; at < bodies.size(); at += size) {
            std::memcpy(row->Get(), bodies.data() + at, size);
            row->SetDeleted(0);
            if (fresh.Append(row) != 0) return false;
          }
          return true;
        },
        [&](std::int32_t failed) {
          // The row as the append of line `failed` left it when it failed.
          std::memcpy(row->Get(), bodies.data() + static_cast<std::size_t>(failed - 1) * size, size);
          row->SetDeleted(0);
          row->SetIsn(failed == 1 ? isnBefore : failed - 1);
        });
    if (replaced == kStovikNotReplaced || replaced == kStovikNotUsable) {
      ShowMessage(parent, "Import failed");
      status = kStovikNotReplaced;
    }
  }
  ShowArrowCursor();
  file.Close();
  return status;
}
