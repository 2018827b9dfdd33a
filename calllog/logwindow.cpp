// The call-log window: its list of calls, the comment edit, playing and deleting a call's recording, the export, the column editor and the drag of a call's number.
#include "calllog/logwindow.h"

#include "calllog/chronel_module.h"
#include "calllog/dblogfile.h"
#include "calllog/logorder.h"
#include "calllog/logremarks.h"
#include "db/csvfile.h"
#include "db/stovik.h"
#include "lang/languagemanager.h"
#include "main/messages.h"
#include "numbers/phonenumber.h"
#include "numbers/userprofile.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "ui/haulix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Shows the call log as a list of lines and carries out the user's actions on them. Each line
// keeps its record's number as item data, so a command goes from the selected line to the record,
// reads it, writes it back if changed and then looks the line up again, as lines may have moved
// meanwhile. The log file is opened for each access and closed after it. Playback and the user's
// profile are reached by messages to the controller's window, and playing_ and closePending_
// follow a playback until WomClosed reports its end.
constexpr int kListId = 115;
constexpr int kCaptionId = 116;
constexpr int kPlayButton = 114;
constexpr const char* kLogFile = "logfile2.log";
constexpr const char* kIni = "telva.ini";
constexpr const char* kHelpFile = "kyo.hlp";
constexpr int kFirstTab = 24;
constexpr int kPixelsPerCharacter = 8;
constexpr int kColumnGap = 5;
constexpr int kOrderBytes = 200;  // 199 characters
constexpr const char* kPlaceholder = "undef.wav";

// The export's columns, ended by the empty name.
TS_DBImportExport kExportTable[] = {
    {"Name", 3},      {"CountryCode", 12}, {"AreaCode", 11}, {"Number", 2},      {"Flags", 13},
    {"Date", 4},      {"TimeFrom", 5},     {"TimeTo", 6},    {"Duration", 10},   {"Remarks", 8},
    {"WaveFile", 9},  {"Charge", 14},      {"", -1},
};

// Tabs and line ends inside an entry (a comment of several lines) would
// break the columns: they show as blanks.
std::string OneLine(std::string text) {
  // Blanks replace the characters one for one, so the length stays the same and the cut to the
  // column's width made later still fits.
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

// Builds the number that is shown in a line and dragged out of the list. The internal flag is
// taken from the first byte of its entry, not from its text.
TCPhoneNumber NumberOf(const TC_LogFileRow& row) {
  TCPhoneNumber number(row.AsString(TC_LogFileRow::kCountryCode), row.AsString(TC_LogFileRow::kAreaCode),
                       row.AsString(TC_LogFileRow::kPhone),
                       static_cast<unsigned char>(row.GetEntry(TC_LogFileRow::kInternal)[0]), 0);
  number.Name = row.AsString(TC_LogFileRow::kName);
  return number;
}

// A recording's name as the record holds it is a bare 8.3 name in the
// current directory; anything with a path in it is not deleted.
bool IsBareFileName(const std::string& name) {
  // The two directory names hold no separator, so the search below would let them pass.
  if (name.empty() || name == "." || name == "..") return false;
  // "msg1.wav" passes; "..\msg1.wav" and "c:msg1.wav" do not.
  return name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

// The placeholder stands for a call without a recording and is compared without regard to case, so
// "UNDEF.WAV" counts as none too. The bitmap in the list, playing and deleting all depend on this
// answer.
bool HasRecording(const TC_LogFileRow& row) {
  std::string name = row.AsString(TC_LogFileRow::kMsgFile);
  return !name.empty() && !EqualNoCase(name.c_str(), kPlaceholder);
}

// --- TCViewListBox ---------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCViewListBox, TCCaptionListBox)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_MOUSEMOVE, EvMouseMove),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
END_RESPONSE_TABLE;

// A null database is allowed: UpdateList then leaves the list empty, and a press starts no drag.
TCViewListBox::TCViewListBox(TWindow* parent, TCDbLogFile* database, TWindow* controller)
    : TCCaptionListBox(parent, kListId, kCaptionId, ChronelModule(), 1), database_(database),
      controller_(controller) {}

TCViewListBox::~TCViewListBox() {
  if (wave_) DeleteObject(wave_);
}

void TCViewListBox::SetupWindow() {
  TCCaptionListBox::SetupWindow();
  // The bitmap and the column data must be there before UpdateList runs: AddLine hands wave_ to
  // each line with a recording, and the caption is built from LogColumns.
  wave_ = LoadBitmap(ChronelModule() ? ChronelModule()->GetInstance() : 0, "BMP_WAVEPRESENT");
  LoadLogColumns();
  UpdateList();
}

void TCViewListBox::CleanupWindow() {
  TCCaptionListBox::CleanupWindow();
  if (wave_) DeleteObject(wave_);
  // Zeroed so that the destructor does not delete the bitmap a second time.
  wave_ = 0;
}

// Asks the controller anew on each call. SendMessage returns only when the message has been
// handled, so the pointer is filled in by then, or still null if there is no controller window or
// no answer.
const TCUserProfile* TCViewListBox::Profile() const {
  TCUserProfile* profile = nullptr;
  if (controller_ && controller_->HWindow)
    ::SendMessage(controller_->HWindow, UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
  return profile;
}

// Rebuilds the list from the ini file and the log file: column order, tab stops, lines, caption,
// then the selection on the last line. The column steps come first because LineOf cuts each line
// by columns_.
void TCViewListBox::UpdateList() {
  HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
  char order[kOrderBytes] = "";
  GetPrivateProfileString("Logfile", "Order", "Standard_Order", order, sizeof order, kIni);
  std::string text = order;
  // A missing, empty or symbolic entry is replaced by the full standard order and written out, so
  // the ini file names the columns from then on.
  if (text.empty() || text == "Standard_Order") {
    text = StandardLogOrder();
    WritePrivateProfileString("Logfile", "Order", text.c_str(), kIni);
  }
  CurrentLogOrder() = text;
  columns_ = ParseLogOrder(text);

  // There is one stop more than there are columns. Lengths 10 and 5 give 24, then 24 + 80 + 5 =
  // 109, then 109 + 40 + 5 = 154; the last one marks the right end and sets the horizontal extent.
  tabs_.assign(1, kFirstTab);
  for (const TSShownColumn& c : columns_) tabs_.push_back(tabs_.back() + c.length * kPixelsPerCharacter + kColumnGap);
  SetTabStops(static_cast<int>(tabs_.size()), tabs_.data());

  ClearList();
  // Counts the lines removed from the top of a full list; AddLine and RecordOf add it to a line's
  // index, so it starts again with the empty list.
  dropped_ = 0;
  trouble_ = 0;
  if (database_) {
    database_->DbOpen("", kLogFile);
    // A file the kernel could not take as sound is read again for its verdict.
    if (TC_Stovik* kernel = database_->Kernel(); kernel && (kernel->Failed() || kernel->Damaged())) {
      int verdict = kernel->OpenExistingFile();
      if (verdict == kStovikNotUsable || verdict == kStovikDamaged || verdict == kStovikNotRepaired)
        trouble_ = verdict;
    }
    TC_LogFileRow row;
    // For an empty log no extent is set here; LogFileAppend does it when the first line arrives.
    if (database_->DbGetFirst(row)) {
      SetHorizontalExtent(tabs_.back() + 10);
      const TCUserProfile* profile = Profile();
      // Lines are added without selecting each: the last is selected once.
      do AddLine(row, profile);
      while (database_->DbGetNext(row));
    }
  }

  std::string caption;
  for (const TSShownColumn& c : columns_) {
    // The tab in front of each caption matches the one LineOf puts before its first column, so
    // captions and entries share the same stops.
    caption += '\t';
    // A negative length turned into size_t would become huge and cut nothing, hence the lower
    // bound of 0.
    caption += FirstCharacters(LogColumns()[c.entry].caption, static_cast<std::size_t>(std::max(0, c.length)));
  }
  ChangeCaption(caption.c_str());

  selection_ = -1;
  int count = GetCount();
  if (count > 0) SetSelIndex(count - 1);
  // Keeps the newest lines in view: 25 lines start at index 15, fewer than ten at index 0.
  SetTopIndex(std::max(0, count - 10));
  SetCursor(before ? before : LoadCursor(0, IDC_ARROW));
  if (database_) database_->DbClose();
  // The box waits for the user, so it comes after the cursor is restored and the file is closed.
  if (trouble_) ShowFileTrouble(trouble_);
}

void TCViewListBox::ShowFileTrouble(int verdict) {
  TC_LanguageManager* language = ChronelLanguage();
  std::string text = language ? (*language)[verdict == kStovikNotUsable ? 2011u : 2012u] : std::string();
  // The file name is put in by hand, not by a format call, so a translation without "%s" is simply
  // shown as it stands.
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, kLogFile);
  ::MessageBox(Parent ? Parent->HWindow : 0, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The phone column shows the dial string made for the profile, the others the entry's own text.
// Line ends are blanked before the cut, and a tab closes each column.
std::string TCViewListBox::LineOf(const TC_LogFileRow& row, const TCUserProfile* profile) const {
  std::string line = "\t";
  for (const TSShownColumn& c : columns_) {
    std::string text =
        c.entry == TC_LogFileRow::kPhone ? NumberOf(row).GetDialString(profile) : row.AsString(c.entry);
    line += FirstCharacters(OneLine(text), static_cast<std::size_t>(std::max(0, c.length)));
    line += '\t';
  }
  return line;
}

// Adds a line at the end and returns its index, or -1 if it cannot be added. When the list box
// refuses a line, the oldest is dropped and the line tried again, so a long log shows its latest
// calls.
int TCViewListBox::AddLine(const TC_LogFileRow& row, const TCUserProfile* profile) {
  std::string line = LineOf(row, profile);
  HBITMAP bitmap = HasRecording(row) ? wave_ : 0;
  for (;;) {
    int index = AddItem(bitmap, line.c_str());
    if (index >= 0) {
      // Without a number of its own, a row gets one by position, counted from 1: after 3 dropped
      // lines, index 9 is record 3 + 9 + 1 = 13.
      long record = row.Isn() > 0 ? row.Isn() : dropped_ + index + 1L;
      SetItemData(index, static_cast<LPARAM>(record));
      return index;
    }
    if (GetCount() == 0) return -1;  // not even an empty list takes it
    DeleteString(0);
    ++dropped_;
    // The remaining lines move up by one, and the selection with them; if the selected line itself
    // was dropped, 0 becomes -1.
    if (selection_ >= 0) --selection_;
  }
}

void TCViewListBox::LogFileAppend(TC_LogFileRow* row) {
  if (!row || !HWindow) return;
  // The list was empty until now, so UpdateList may not have set the extent.
  if (GetCount() == 0 && !tabs_.empty()) SetHorizontalExtent(tabs_.back() + 10);
  int index = AddLine(*row, Profile());
  if (index >= 0) SetSelIndex(index);
}

// Turns a line into its record number, by position if none is stored; 0 means there is no such
// line.
long TCViewListBox::RecordOf(int line) const {
  if (line < 0 || line >= GetCount()) return 0;
  long record = static_cast<long>(GetItemData(line));
  return record > 0 ? record : dropped_ + line + 1L;
}

// The reverse of RecordOf, searched from the newest line up. It gives -1 when the record's line
// has been dropped from the list.
int TCViewListBox::LineOfRecord(long record) const {
  for (int i = GetCount() - 1; i >= 0; --i)
    if (RecordOf(i) == record) return i;
  return -1;
}

bool TCViewListBox::ReplaceLine(int index, const TC_LogFileRow& row) {
  // Must be read before DeleteString, which takes the item data away with the line.
  long record = RecordOf(index);
  std::string line = LineOf(row, Profile());
  DeleteString(index);
  int at = InsertItem(HasRecording(row) ? wave_ : 0, line.c_str(), index);
  if (at < 0) {
    // With the old line gone and the new one refused, the list is built again from the file. That
    // shows the change too, because both callers write the record before they come here.
    ClearList();
    UpdateList();
    return false;
  }
  SetItemData(at, static_cast<LPARAM>(record));
  SetSelIndex(at);
  selection_ = at;
  return true;
}

LRESULT TCViewListBox::EvLButtonDown(WPARAM wParam, LPARAM lParam) {
  // The list box handles the press first, so that the selection is already on the line pressed
  // when it is asked for below.
  LRESULT result = DefaultProcessing(WM_LBUTTONDOWN, wParam, lParam);
  int line = GetSelIndex();
  if (line < 0 || !database_) return result;
  TC_LogFileRow row;
  database_->DbOpen("", kLogFile);
  // The number is read from the file, since the line holds only a dial string cut to the column's
  // width.
  int read = database_->ReadRow(RecordOf(line), row);
  database_->DbClose();
  if (read != 0) return result;
  TCPhoneNumber number = NumberOf(row);
  // Only a drag that HAULIXBEGIN accepted is followed; otherwise moves and the release are handled
  // as in a plain list box.
  dragging_ = HAULIXBEGIN(Parent ? Parent->HWindow : 0, HWindow, &number, 0) != 0;
  return result;
}

LRESULT TCViewListBox::EvMouseMove(WPARAM wParam, LPARAM lParam) {
  // While dragging, the selection stays on the line pressed.
  if (dragging_) {
    HAULIXMOVE();
    return 0;
  }
  return DefaultProcessing(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT TCViewListBox::EvLButtonUp(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefaultProcessing(WM_LBUTTONUP, wParam, lParam);
  if (dragging_) {
    // Cleared before the drop is delivered, so that mouse messages arriving during it are not
    // taken for a drag.
    dragging_ = false;
    // The casts keep the sign: a release 5 pixels left of the list arrives as 65531 and must
    // become -5.
    POINT point{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
    TEHaulixMode mode = haulixNothing;
    HAULIXEND(point, "HaulixNumberMessage", &mode);
  }
  return result;
}

// --- TCChronel -------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCChronel, TCBaseDialog)
  EV_COMMAND(2, CmClose),
  EV_COMMAND(119, CmEditComment),
  EV_COMMAND(118, CmEditFormat),
  EV_COMMAND(114, CmPlay),
  EV_COMMAND(117, CmDeleteMsg),
  EV_COMMAND(128, CmExport),
  EV_COMMAND(998, CmHelp),
  EV_LBN_DBLCLK(115, CmEditComment),
  EV_LBN_SELCHANGE(115, EvListSelChange),
  EV_LBN_SELCANCEL(115, EvListSelCancel),
  EV_MESSAGE(WM_CLOSE, EvClose),
END_RESPONSE_TABLE;

TCChronel::TCChronel(TWindow* parent, TCDbLogFile* database)
    : TCBaseDialog(parent, nullptr, "LOGFILEDIALOG", ChronelModule()),
      list_(new TCViewListBox(this, database, parent)),
      controller_(parent) {}

TCChronel::~TCChronel() {
  // Deleted while playing (the controller shutting down): the playback is
  // stopped, so that it does not go on for a window that is gone.
  if (playing_) {
    playing_ = 0;
    // Both flags are cleared before the stop is sent, so that a WomClosed called from within it
    // does not destroy the window from here.
    closePending_ = 0;
    Command(HC_STOPWAVE, 0);
  }
  // The window goes while this is still the log window.
  if (HWindow && ::IsWindow(HWindow)) ::DestroyWindow(HWindow);
}

std::string TCChronel::Text(unsigned id) const {
  // The dialog's own language manager goes first, the module's is the fallback; without either the
  // text is empty.
  TC_LanguageManager* language = LanguageManager() ? LanguageManager() : ChronelLanguage();
  return language ? (*language)[id] : std::string();
}

void TCChronel::SetupWindow() {
  TCBaseDialog::SetupWindow();
  SetCaption(Text(4002).c_str());
  // Most buttons share the number of their text; the play button takes 2007, which CmPlay
  // exchanges for 2008 while playing, and the close button 127.
  const struct {
    int id;
    unsigned text;
  } kButtons[] = {{119, 119}, {118, 118}, {kPlayButton, 2007}, {117, 117}, {2, 127}, {998, 998}};
  for (const auto& b : kButtons) SetDlgItemText(HWindow, b.id, Text(b.text).c_str());
  SetDlgItemText(HWindow, 128, "&Export");
  list_->SetSelection(-1);
  // The button is disabled only if the entry says 0; a missing entry counts as a sound card being
  // there.
  if (GetPrivateProfileInt("Uses", "SoundCard", 1, "Fantel.Ini") == 0)
    if (HWND play = GetDlgItem(HWindow, kPlayButton)) EnableWindow(play, FALSE);
}

HICON TCChronel::LoadIcon() { return ::LoadIcon(ChronelModule() ? ChronelModule()->GetInstance() : 0, "ICO_LOG"); }

// Sends a command to the controller and waits for its answer. Without a controller window the
// answer is -1, which CmPlay treats as a failed start.
LRESULT TCChronel::Command(int code, LPARAM data) {
  if (!controller_ || !controller_->HWindow) return -1;
  return ::SendMessage(controller_->HWindow, UM_HANDYCOMMAND, static_cast<WPARAM>(code), data);
}

void TCChronel::SetPlayButton(unsigned textId) { SetDlgItemText(HWindow, kPlayButton, Text(textId).c_str()); }

// Gives the selected line, or -1 after telling the user that none is selected, so callers can just
// return.
int TCChronel::SelectedLine() {
  // The line the user sees highlighted is the one acted on.
  int line = list_->GetSelIndex();
  list_->SetSelection(line);
  if (line < 0) MessageBox(Text(2001).c_str());
  return line;
}

// Reads the record behind a line and reports a failed read to the user itself; without a database
// it returns false and shows nothing.
bool TCChronel::ReadRecord(int line, TC_LogFileRow& row) {
  TCDbLogFile* db = list_->Database();
  if (!db) return false;
  db->DbOpen("", kLogFile);
  int read = db->ReadRow(list_->RecordOf(line), row);
  db->DbClose();
  if (read != 0) MessageBox(Text(2014).c_str());
  return read == 0;
}

bool TCChronel::WriteRecord(TC_LogFileRow& row) {
  TCDbLogFile* db = list_->Database();
  // 0 means written, so starting at 1 makes a missing database count as a failure.
  int written = 1;
  if (db) {
    db->DbOpen("", kLogFile);
    written = db->DbInsert(row.Isn(), row);
    db->DbClose();
  }
  if (written != 0) MessageBox(Text(2013).c_str());
  return written == 0;
}

void TCChronel::LogFileAppend(TC_LogFileRow* row) { list_->LogFileAppend(row); }

// Makes a row from single texts, a null one becoming an empty entry, and adds it to the list on
// screen. Nothing is written to the log file here.
void TCChronel::LogFileAppend(const char* userId, const char* countryCode, const char* areaCode, const char* phone,
                              const char* name, const char* date, const char* from, const char* to,
                              const char* units, const char* comments, const char* waveFile,
                              const char* duration, const char* charge, DWORD internal) {
  TC_LogFileRow row;
  const struct {
    int entry;
    const char* text;
  } kEntries[] = {{TC_LogFileRow::kUserId, userId},     {TC_LogFileRow::kCountryCode, countryCode},
                  {TC_LogFileRow::kAreaCode, areaCode}, {TC_LogFileRow::kPhone, phone},
                  {TC_LogFileRow::kName, name},         {TC_LogFileRow::kDate, date},
                  {TC_LogFileRow::kFrom, from},         {TC_LogFileRow::kTo, to},
                  {TC_LogFileRow::kUnits, units},       {TC_LogFileRow::kComments, comments},
                  {TC_LogFileRow::kMsgFile, waveFile},  {TC_LogFileRow::kDuration, duration},
                  {TC_LogFileRow::kCharge, charge}};
  for (const auto& e : kEntries) row.SetText(e.entry, e.text ? e.text : "");
  row.SetInternalFlag(internal);
  list_->LogFileAppend(&row);
}

void TCChronel::KillEditRemarksDialog() { TCEditRemarksDialog::KillOpenDialog(); }

// Called when a playback has ended, by itself or by a stop. The state is reset before the window
// goes, and a close that CmClose put off is carried out now.
void TCChronel::WomClosed(TC_WaveFileInfo*) {
  SetPlayButton(2007);
  playing_ = 0;
  if (closePending_) {
    closePending_ = 0;
    Destroy(IDCANCEL);
  }
}

LRESULT TCChronel::EvClose(WPARAM, LPARAM) {
  CmClose();
  return 0;
}

void TCChronel::CmClose() {
  if (playing_) {
    // Playback reports its end through WomClosed, which closes the window.
    closePending_ = 1;
    Command(HC_STOPWAVE, 0);
    // Nothing more may be done here: WomClosed may already have destroyed the window during the
    // command.
    return;
  }
  Destroy(IDCANCEL);
}

void TCChronel::CmEditComment() {
  int line = SelectedLine();
  if (line < 0) return;
  // The file is closed while the dialog waits for the user: the controller
  // appends calls meanwhile, and lines may drop off the top.
  TC_LogFileRow row;
  if (!ReadRecord(line, row)) return;
  long record = row.Isn();
  TCEditRemarksDialog dialog(this, &row);
  if (dialog.Execute() != IDOK) return;
  if (!WriteRecord(row)) return;
  int now = list_->LineOfRecord(record);
  // If the line has dropped off the list meanwhile, only the file holds the change.
  if (now >= 0) list_->ReplaceLine(now, row);
}

void TCChronel::CmPlay() {
  // The same button starts and stops: a press during playback ends it and brings the first caption
  // back.
  if (playing_) {
    Command(HC_STOPWAVE, 0);
    SetPlayButton(2007);
    playing_ = 0;
    return;
  }
  int line = SelectedLine();
  if (line < 0) return;
  TC_LogFileRow row;
  if (!ReadRecord(line, row)) return;
  if (!HasRecording(row)) {
    MessageBox(Text(2004).c_str());
    return;
  }
  // A member and not a local, so the pointer handed to the controller stays valid after this
  // method returns.
  request_ = TSPlayWaveRequest{};
  std::string file = row.AsString(TC_LogFileRow::kMsgFile);
  std::snprintf(request_.file, sizeof request_.file, "%s", file.c_str());
  request_.callback = this;
  SetPlayButton(2008);
  // Set before the command, so that a WomClosed arriving while the command still runs resets it
  // and is not overruled afterwards.
  playing_ = 1;
  LRESULT answer = Command(HC_PLAYWAVE, reinterpret_cast<LPARAM>(&request_));
  if (answer != 0) {
    // Narrowed to 16 bits so that an answer of 65530 is also recognised as -6; other failures,
    // such as -1 for a missing controller, get text 2003.
    MessageBox(Text(static_cast<INT16>(answer) == -6 ? 2002 : 2003).c_str());
    // Undoes the start in full, so that the next press begins a new playback instead of stopping
    // one.
    Command(HC_STOPWAVE, 0);
    SetPlayButton(2007);
    playing_ = 0;
  }
}

void TCChronel::CmDeleteMsg() {
  int line = SelectedLine();
  if (line < 0) return;
  TC_LogFileRow row;
  if (!ReadRecord(line, row)) return;
  if (!HasRecording(row)) {
    MessageBox(Text(2004).c_str());
    return;
  }
  std::string file = row.AsString(TC_LogFileRow::kMsgFile);
  std::string question = Text(2005);
  // Puts the file name into the question; a text without "%s" is asked unchanged.
  std::size_t at = question.find("%s");
  if (at != std::string::npos) question.replace(at, 2, file);
  if (MessageBox(question.c_str(), Text(2006).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  long record = row.Isn();
  // The record lets go of the file first: a record that cannot be written
  // keeps its recording.
  row.SetText(TC_LogFileRow::kMsgFile, "");
  if (!WriteRecord(row)) return;
  if (IsBareFileName(file))
    std::remove(MapDosPath(file).c_str());  // a file already gone is no error
  else
    OutputDebugString(("LOGFILE : " + file + " is not a recording of the call log; not deleted").c_str());
  int now = list_->LineOfRecord(record);
  // The row's file entry is empty by now, so HasRecording fails and the new line has no bitmap.
  if (now >= 0) list_->ReplaceLine(now, row);
}

void TCChronel::CmExport() {
  TCDbLogFile* db = list_->Database();
  if (!db) {
    MessageBox(Text(2015).c_str());
    return;
  }
  db->DbOpen("", kLogFile);
  // The kernel does the export on the open file, taking its columns from kExportTable up to the
  // entry with the empty name.
  if (TC_Stovik* kernel = db->Kernel()) kernel->Export(this, kExportTable);
  db->DbClose();
}

void TCChronel::CmEditFormat() {
  TCViewOrderDialog editor(this);
  if (editor.Execute() != IDOK) return;
  list_->ClearList();
  // The editor's OK has written the new order to the ini file, and UpdateList reads it back from
  // there.
  list_->UpdateList();
}

void TCChronel::CmHelp() { WinHelp(HWindow, kHelpFile, HELP_CONTEXT, 5409); }

// Keeps the list's own record of the selection in step with the list box, for mouse and keyboard
// alike.
void TCChronel::EvListSelChange() { list_->SetSelection(list_->GetSelIndex()); }

void TCChronel::EvListSelCancel() { list_->SetSelection(-1); }
