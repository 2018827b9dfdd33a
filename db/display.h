// The old stand-in for the file dialogs, box and cursor of CSV export and import; export and import use the platform now, and this stays only until the code that still includes it has moved on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TWindow;

// Options of the file dialogs, with the values the platform's dialogs take.
enum : std::uint32_t {
  kChooseOverwritePrompt = 0x0002,
  kChooseHideReadOnly = 0x0004,
  kChoosePathMustExist = 0x0800,
};

struct TCFileChoice {
  const char* filter;            // "Name|pattern|Name|pattern|"
  const char* defaultExtension;  // without the dot
  const char* initialDirectory;
  const char* fileName;
  std::uint32_t options;         // kChoose... bits
};

// Asks the user for a file. Answers the chosen path, ready to open on the
// host, or nothing when the user cancelled.
class TCFileChooser {
 public:
  virtual ~TCFileChooser() = default;
  virtual std::optional<std::string> ChooseSaveFile(TWindow* parent, const TCFileChoice& choice) = 0;
  virtual std::optional<std::string> ChooseOpenFile(TWindow* parent, const TCFileChoice& choice) = 0;
};

// The chooser in use; null puts back the default one.
TCFileChooser& FileChooser();
void SetFileChooser(TCFileChooser* chooser);

// A message box on parent with an OK button and the default caption.
using TCMessageBoxFunction = void (*)(TWindow* parent, const char* text);
void StovikMessageBox(TWindow* parent, const char* text);
void SetStovikMessageBox(TCMessageBoxFunction function);  // null: the default

// The wait cursor (true) or the arrow again (false).
using TCWaitCursorFunction = void (*)(bool wait);
void StovikWaitCursor(bool wait);
void SetStovikWaitCursor(TCWaitCursorFunction function);  // null: the default
