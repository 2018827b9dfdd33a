// The removal program: the confirmation, the progress window and the run that takes the installation away.
#include "install/purgal.h"

#include "install/removal.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/owl/module.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

// --- Centring --------------------------------------------------------------------

void PurgalCenterWindow(HWND window) {
  RECT r, d;
  // Without both rectangles there is nothing to compute from, so the window stays where it was.
  if (!GetWindowRect(window, &r) || !GetWindowRect(GetDesktopWindow(), &d)) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  // The midpoint of the desktop minus half the window's width: on a desktop from 0 to 1024, a
  // window 300 wide gets x = (0 + 1024 - 300) / 2 = 362.
  int x = std::max(0, (d.left + d.right - w) / 2);
  int y = std::max(0, (d.top + d.bottom - h) / 2);
  if (x + w > d.right) x = d.right - w;
  if (y + h > d.bottom) y = d.bottom - h;
  // Width and height go back in unchanged, so only the position moves.
  MoveWindow(window, x, y, w, h, FALSE);
}

// --- The confirmation ------------------------------------------------------------

TCPurgalDlg::TCPurgalDlg(TWindow* parent, int resourceId, TModule* module, std::uint16_t* flags)
    : TDialog(parent, MAKEINTRESOURCE(resourceId), module), flags_(flags) {
  // The position in boxes_ is a contract: box i fills flags_[i], and RunRemoval pairs flag i with
  // its own prefix i. The dialog, as OWL parent, owns the controls and deletes them.
  boxes_[0] = new TCheckBox(this, IDC_OWNMESSAGES);
  boxes_[1] = new TCheckBox(this, IDC_INCOMING);
  boxes_[2] = new TCheckBox(this, IDC_RECORDINGS);
}

// The base call comes first because it attaches the control objects to real windows, which Check
// needs. All three boxes start checked, so a plain OK selects the removal of the whole product
// tree.
void TCPurgalDlg::SetupWindow() {
  TDialog::SetupWindow();
  for (TCheckBox* box : boxes_) box->Check();
  PurgalCenterWindow(HWindow);
}

// The flags are written only on OK, so after a cancel the caller keeps its own values. They are
// read before TDialog::CmOk, which closes the dialog. A non-null flags_ must point to three
// elements that outlive the dialog.
void TCPurgalDlg::CmOk() {
  if (flags_)
    for (int i = 0; i < 3; ++i) flags_[i] = boxes_[i]->GetCheck() == BF_CHECKED ? 1 : 0;
  TDialog::CmOk();
}

void TCCenteredDlg::SetupWindow() {
  TDialog::SetupWindow();
  PurgalCenterWindow(HWindow);
}

// --- The progress window ---------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCIntro, TDialog)
  EV_MESSAGE(WM_PAINT, EvPaint),
END_RESPONSE_TABLE;

TCIntro::TCIntro(TWindow* parent, TModule* module) : TDialog(parent, MAKEINTRESOURCE(IDD_PROGRESS), module) {
  status_ = new TStatic(this, IDC_STATUS, 255);
}

// WM_SETFONT does not hand the font over to the control, so it is freed here. RunRemoval destroys
// the window before this object, so the control no longer uses the font by then.
TCIntro::~TCIntro() {
  if (font_) DeleteObject(font_);
}

void TCIntro::SetupWindow() {
  TDialog::SetupWindow();
  // A missing entry counts as 1, German. For any other value the text from the dialog template
  // stays.
  if (GetPrivateProfileInt("Language", "CurrentLanguage", 1, "telva.ini") == 1)
    SetDlgItemText(HWindow, IDC_PROGRESSTEXT, "Telvarion wird deinstalliert...");
  // FitPicture may enlarge the window, so it has to run before the centring, which works from the
  // final size.
  FitPicture();
  PurgalCenterWindow(HWindow);
  font_ = CreateFont(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  if (font_) ::SendMessage(status_->HWindow, WM_SETFONT, static_cast<WPARAM>(font_), 0);
}

// The picture is measured in pixels, the window in dialog units: where the
// window comes out smaller than the picture, it grows and the two lines of
// text move below the picture.
void TCIntro::FitPicture() {
  RECT window, text, status;
  HWND textWindow = GetDlgItem(HWindow, IDC_PROGRESSTEXT), statusWindow = GetDlgItem(HWindow, IDC_STATUS);
  if (!GetWindowRect(HWindow, &window) || !GetWindowRect(textWindow, &text) || !GetWindowRect(statusWindow, &status))
    return;
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child relative to its
  // parent's client area, hence the conversion.
  POINT textTop{text.left, text.top};
  ScreenToClient(HWindow, &textTop);
  int width = window.right - window.left, height = window.bottom - window.top;
  int textWidth = text.right - text.left, textHeight = text.bottom - text.top;
  int statusHeight = status.bottom - status.top;
  // Nothing moves when the window is wide enough for the picture with equal margins and the text
  // already starts at least 4 pixels below it.
  if (width >= kPictureRight + kPictureLeft && textTop.y >= kPictureBottom + 4) return;
  width = std::max(width, kPictureRight + kPictureLeft);
  // std::max needs one type for both arguments and textTop.y is a LONG, so int is named.
  int y = std::max<int>(textTop.y, kPictureBottom + 6);
  MoveWindow(textWindow, (width - textWidth) / 2, y, textWidth, textHeight, FALSE);
  // A margin of 3 pixels on each side: at width 400 the status line is 394 wide and runs from 3 to
  // 397.
  MoveWindow(statusWindow, 3, y + textHeight + 4, width - 6, statusHeight, FALSE);
  height = std::max(height, y + textHeight + 4 + statusHeight + 6);
  MoveWindow(HWindow, window.left, window.top, width, height, FALSE);
}

// Text that arrives while the status control has no window is dropped.
void TCIntro::SetStatusText(const std::string& text) {
  if (!status_ || !status_->HWindow) return;
  status_->SetText(text.c_str());
  // No message loop runs during the removal: the window is painted here.
  UpdateWindow(HWindow);
}

// The bitmap is loaded and freed on each paint, so no handle is held between messages. If it
// cannot be loaded, only the frame is drawn.
LRESULT TCIntro::EvPaint(WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  if (HBITMAP picture = LoadBitmap(GetModule()->GetInstance(), MAKEINTRESOURCE(IDB_PROGRESS))) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, kPictureLeft, kPictureTop, kPictureRight - kPictureLeft, kPictureBottom - kPictureTop, memory, 0, 0,
           SRCCOPY);
    // A bitmap must not be deleted while selected into a device context, so the old object goes
    // back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
  }
  // The frame is drawn after the picture because it covers the picture's outermost pixels.
  RECT frame{kPictureLeft, kPictureTop, kPictureRight, kPictureBottom};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(dc, &frame, black);
  DeleteObject(black);
  EndPaint(HWindow, &ps);
  return 0;
}

// --- The removal -----------------------------------------------------------------

namespace {

constexpr const char* kGroup = "Telvarion";
// The run-time libraries that the installer put beside the programs.
const std::vector<std::string> kRuntimeLibraries = {"bc450rtl.dll", "owl252.dll", "bids45.dll"};

// The state of one run, shared by the helpers below. The options are held by reference and must
// outlive it. progress is null before the window is made and again after it is closed; log is
// replaced once the log's path has been checked.
struct Run {
  explicit Run(const RemovalOptions& o) : options(o) {}
  const RemovalOptions& options;
  int language = 1;
  purgal::Log log;
  std::unique_ptr<TCIntro> progress;

  bool German() const { return language == 1; }

  // Does nothing without a progress window. The callback runs after the new text has been set, so
  // it sees the window with that text.
  void Status(const std::string& text) {
    if (!progress) return;
    progress->SetStatusText(text);
    if (options.onProgress) options.onProgress(progress->HWindow);
  }

  // An empty list is logged as a blank line, so its title does not run straight into the next one.
  void LogList(const char* title, const std::vector<std::string>& list) {
    if (!options.debug) return;
    log.Line(title);
    if (list.empty()) log.Line("");
    for (const std::string& entry : list) log.Line(entry);
  }
};

void RemoveIniEntries(Run& run) {
  run.Status(run.German() ? "Deinstalliere INI-Einträge" : "Uninstalling INI-Entries");
  // A null key deletes the whole section. WriteProfileString works on win.ini, the private variant
  // on the file it names.
  WriteProfileString("TelvaCheck", nullptr, nullptr);
  WritePrivateProfileString("TelvaCheck", nullptr, nullptr, "system.ini");
  char keys[255] = "";
  // With a null key the call returns the names of all keys in the section, so a first character
  // other than zero means at least one key exists. Truncation does no harm, as only that character
  // is tested.
  GetPrivateProfileString("GadrixCheck", nullptr, "", keys, sizeof keys, "system.ini");
  if (keys[0]) {
    // Leaving here also keeps the Trovadix section; the TelvaCheck sections are already gone.
    run.log.Line("GadrixCheck holds keys: its sections stay.");
    return;
  }
  WritePrivateProfileString("GadrixCheck", nullptr, nullptr, "system.ini");
  WriteProfileString("GadrixCheck", nullptr, nullptr);
  WritePrivateProfileString("Trovadix", nullptr, nullptr, "system.ini");
  run.log.Line("INI sections removed.");
}

// The product directory: the installer's PATH, else the suite's folder. A
// PATH that is not a folder below a drive's root is refused (empty answer).
fs::path ProductDirectory(Run& run, const purgal::Fence& fence) {
  char path[256] = "";
  // A default no real path would equal separates a missing PATH from one that is present but
  // empty. The missing one falls back to SuiteDirectory(), the empty one goes through FullDosPath.
  const char* missing = "\x01";
  GetPrivateProfileString("DESTINATION", "PATH", missing, path, sizeof path, "telva.ini");
  if (std::string(path) == missing) return fs::path(SuiteDirectory());
  std::string why;
  std::optional<fs::path> full = fence.FullDosPath(path, &why);
  if (!full) {
    run.log.Line(std::string("Telvarion-Path refused: ") + path + " (" + why + ")");
    return {};
  }
  return *full;
}

void Message(Run& run, const purgal::Remover& remover) {
  std::string logName = run.log.File().empty() ? "-" : run.log.File().string();
  // snprintf cuts off a text that does not fit, so a long log path cannot overrun the buffer.
  char text[512];
  if (run.German())
    std::snprintf(text, sizeof text,
                  "Die Deinstallation ist beendet.\n%d gelöscht, %d übersprungen, %d nicht löschbar.\n"
                  "Das Protokoll steht in %s.",
                  remover.Deleted(), remover.Skipped(), remover.Failed(), logName.c_str());
  else
    std::snprintf(text, sizeof text,
                  "Uninstall is finished.\n%d deleted, %d skipped, %d could not be deleted.\n"
                  "The log is %s.",
                  remover.Deleted(), remover.Skipped(), remover.Failed(), logName.c_str());
  MessageBox(0, text, "Telvarion - Uninstall", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

std::string PurgalLogFile() { return MapDosPath("C:\\temp\\purgal.log"); }

// Order matters here: checks and confirmation first, then the log, the lists, the deletions, the
// INI sections and program group, and last the leftovers in the product folder. The result is 0 on
// each path, including a cancel.
int RunRemoval(const RemovalOptions& options) {
  Run run(options);
  char language[20] = "";
  // The entry is text: "01" becomes 1 and selects German, while "02" or a word without digits (0)
  // selects English. The raw text is kept for the log.
  GetPrivateProfileString("Language", "CurrentLanguage", "01", language, sizeof language, "telva.ini");
  run.language = std::atoi(language);

  if (GetModuleHandle("Kyo")) {
    if (run.German())
      MessageBox(0, "Bitte schließen Sie Telvarion und starten sie Deinstall neu", "Davud offen", MB_OK | MB_ICONEXCLAMATION);
    else
      MessageBox(0, "Please close Telvarion and restart Uninstall.", "Davud active", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }

  // Filled by the dialog in the order of its boxes.
  std::uint16_t flags[3] = {0, 0, 0};
  {
    TCPurgalDlg confirm(nullptr, run.German() ? IDD_CONFIRM_DE : IDD_CONFIRM_EN, PurgalModule(), flags);
    // Nothing is written before OK, not even the log.
    if (confirm.Execute() != IDOK) return 0;
  }

  std::string logFile = PurgalLogFile();
  std::error_code error;
  // symlink_status does not follow links, so only a regular file is removed; a link or folder of
  // that name stays. The error_code overloads keep a failure from throwing.
  if (options.freshLog && fs::symlink_status(logFile, error).type() == fs::file_type::regular)
    fs::remove(logFile, error);
  purgal::Fence fence({TelvaHome(), ProgramDirectory()});
  std::string why;
  // The log is written only where no link leads it out of the suite's folders.
  run.log = purgal::Log(fence.Inside(logFile, &why) ? fs::path(logFile) : fs::path());
  run.log.Line(std::string("Language: ") + language);

  run.progress = std::make_unique<TCIntro>(nullptr, PurgalModule());
  // Create makes a modeless window, so the function carries on while it is shown. UpdateWindow
  // then paints it at once, as no message loop will.
  run.progress->Create();
  ShowWindow(run.progress->HWindow, SW_SHOW);
  UpdateWindow(run.progress->HWindow);

  // The callback holds run by reference; run is declared earlier and so outlives the remover.
  purgal::Remover remover(fence, run.log, [&run](const std::string& text) { run.Status(text); });
  // The log is written throughout the run, so it is registered before the first deletion.
  remover.Keep(logFile);

  fs::path product = ProductDirectory(run, fence);
  fs::path windowsDir = WindowsDirectory();
  fs::path systemDir = windowsDir / "system";
  if (options.debug) {
    run.log.Line("Telvarion-Path: " + product.string());
    run.log.Line("Windows-Path:   " + windowsDir.string());
    run.log.Line("System-Path:    " + systemDir.string());
  }

  purgal::Lists lists;
  // The list name can come from the command line, so it is resolved against the product folder; a
  // refusal leaves its reason in why.
  std::optional<fs::path> listPath = fence.Below(product, options.listName, &why);
  purgal::ReadResult listRead;
  if (listPath) {
    run.log.Line("Purgal_lst_name: " + listPath->string());
    listRead = purgal::ReadListFile(*listPath, lists);
  } else {
    run.log.Line("Purgal_lst_name refused: " + options.listName + " (" + why + ")");
  }
  // An unreadable list does not end the run. After the warning, the work continues with whatever
  // the lists hold.
  if (!listRead.opened) {
    run.log.Line("The removal list cannot be read.");
    TCCenteredDlg warning(nullptr, MAKEINTRESOURCE(run.German() ? IDD_LISTWARNING_DE : IDD_LISTWARNING_EN),
                          PurgalModule());
    warning.Execute();
  } else if (listRead.skippedLines) {
    run.log.Line("Removal list: " + std::to_string(listRead.skippedLines) + " unreadable lines skipped.");
  }
  if (!product.empty()) {
    // Fills the same lists as the removal list, so entries from both sources are deleted together
    // below.
    purgal::ReadResult logRead = purgal::ReadInstallLog(purgal::MatchCaseBelow(product, {"Logfile.txt"}), lists);
    if (logRead.skippedLines)
      run.log.Line("Install log: " + std::to_string(logRead.skippedLines) + " unreadable lines skipped.");
  }
  run.LogList("The TELVA-LIST:", lists.telva);
  run.LogList("The WINDOWS-LIST:", lists.windows);
  run.LogList("The SYSTEM-LIST:", lists.system);
  run.LogList("The ABSOLUTE_PATH-LIST:", lists.absolute);
  run.LogList("The EXCLUDE-LIST:", lists.exclude);

  run.log.Line("START DELETING TELVA-LIST");
  remover.DeleteList(lists.telva, product);
  run.log.Line("START DELETING ABSPATH-LIST");
  remover.DeleteFiles(lists.absolute);
  run.log.Line("START DELETING WINDOWS-LIST");
  remover.DeleteList(lists.windows, windowsDir);
  run.log.Line("START DELETING SYSTEM-LIST");
  remover.DeleteList(lists.system, systemDir);

  // Three cases follow: with 1,1,1 the whole tree goes; with 1,0,1 only the prefixes OGM and AAA
  // are handled; with 0,0,0 the loop finds nothing to do.
  bool all = flags[0] && flags[1] && flags[2];
  bool any = flags[0] || flags[1] || flags[2];
  std::vector<fs::path> protect = {TelvaHome(), ProgramDirectory(), windowsDir, fs::path(logFile).parent_path()};
  // The folder is checked only if a box was ticked, and MayClear is asked only for a non-empty
  // path. A refusal is recorded as a skip, so it shows up in the final counts.
  if (any && (product.empty() || !fence.MayClear(product, protect, &why))) {
    remover.Skip(product.empty() ? "(no Telvarion-Path)" : product.string(), product.empty() ? "refused" : why);
  } else if (all) {
    run.log.Line("START DELTREE TL-PATH");
    remover.DeleteTree(product, "");
  } else {
    // Same order as the check boxes in TCPurgalDlg.
    const char* prefixes[3] = {"OGM", "ICM", "AAA"};
    for (int i = 0; i < 3; ++i)
      if (flags[i]) {
        run.log.Line("START DELETING OGMs");
        remover.DeleteTree(product, prefixes[i]);
      }
  }

  RemoveIniEntries(run);

  run.Status(run.German() ? "Lösche Telvarion-Programmgruppe, bitte warten..."
                          : "Removing Telvarion program group, please wait...");
  if (purgal::RemoveProgramGroup(kGroup, remover, run.log)) run.log.Line("ProgramGroup removed");

  // What the self-deleting batch did: the run-time libraries and the product
  // folder when nothing else is left in it.
  if (!product.empty() && fs::is_directory(fs::symlink_status(product, error))) {
    // If the whole tree was deleted above, the folder is gone and this block is passed over.
    // Libraries not found are not handed to the remover.
    for (const std::string& library : kRuntimeLibraries) {
      fs::path file = purgal::MatchCaseBelow(product, {library});
      if (fs::exists(fs::symlink_status(file, error))) remover.DeleteList({library}, product);
    }
    // is_empty answers false on an error, so a folder that cannot be read stays.
    if (fs::is_empty(product, error) && fence.MayClear(product, protect, &why)) remover.DeleteTree(product, "");
  }

  // The window is closed before its object is freed. From here on Status does nothing, and the
  // closing message box stands alone.
  run.progress->Destroy();
  run.progress.reset();
  run.log.Line("Removal finished: " + std::to_string(remover.Deleted()) + " deleted, " +
               std::to_string(remover.Skipped()) + " skipped, " + std::to_string(remover.Failed()) + " failed.");
  Message(run, remover);
  return 0;
}

// --- The entry -------------------------------------------------------------------

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  RemovalOptions options;
  std::istringstream words(cmdLine ? cmdLine : "");
  std::string first, second;
  // Words are split at white space, so a list name cannot contain blanks. "my.lst /d" gives the
  // list my.lst with debug on; "/d" alone would be taken as the list name.
  words >> first >> second;
  if (!first.empty()) {
    options.listName = first;
    options.freshLog = true;
    options.debug = EqualNoCase(second, "/d");
  }
  RunRemoval(options);
  return -1;
}
