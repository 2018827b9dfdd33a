// The call notes of the main program: TCMemloManager keeps one note per answered call and hands each finished record to the controller once.
#pragma once

#include "calllog/logfilerow.h"
#include "platform/owl/dialog.h"
#include "platform/owl/time.h"

#include <memory>
#include <string>
#include <vector>

class TC_DialJob;
class TCheckBox;
class TEdit;
class TCMemloView;

/*
 *   call answered --NewMemlo(record)--> note: own copy of the record, window open, current
 *   call ends     --SetToTime(now)----> To written; not current
 *   window gone   --MemloReady(window)-> window deleted
 *   the later of the two --SendMessage(UM_APPENDLOGROW, record)--> controller appends to logfile2.log
 */
struct TSMemloDlgRow {
  TCMemloView* window = nullptr;
  std::unique_ptr<TC_LogFileRow> record;
  INT16 writeToPhoneBook = 0;
};

class TCMemloManager {
 public:
  explicit TCMemloManager(TWindow* mainWindow);
  ~TCMemloManager();
  TCMemloManager(const TCMemloManager&) = delete;
  TCMemloManager& operator=(const TCMemloManager&) = delete;

  // 1 while a note is current (nothing done), else 0 with the note open.
  INT16 NewMemlo(const TC_LogFileRow& row);
  // 1 when the window was a note's (deleted here), 0 when it was not.
  INT16 MemloReady(LPARAM window);
  INT16 SetToTime(const TTime& time);
  INT16 SetWavefileName(const char* name);
  INT16 SetAddiInfo(short service, const std::string& text);
  INT16 SetFromTime(const TTime& time);
  INT16 SetCharge(int units);
  void AppendToComment(const char* text);

  static TTime GetTTime(const char* text);
  static TTime GetDifference(const TTime& from, const TTime& to);
  static TTime GetDifference(const char* from, const char* to);

  // The notes still pending and the current one (null when none).
  std::size_t Pending() const { return notes_.size(); }
  TSMemloDlgRow* Current() const { return current_; }

 private:
  // Duration into the record, UM_APPENDLOGROW, and the note goes.
  void Finish(TSMemloDlgRow* note);
  void Remove(TSMemloDlgRow* note);

  TWindow* mainWindow_;
  std::vector<std::unique_ptr<TSMemloDlgRow>> notes_;
  TSMemloDlgRow* current_ = nullptr;
};

// The call note: the other party's name and number, a remark, and the wish
// to write the number to the phone book, completed while the call runs.
class TCMemloView : public TDialog {
 public:
  enum : int {
    IDC_INTERNAL = 101,
    IDC_TOPHONEBOOK = 102,
    IDC_AREA = 103,
    IDC_COUNTRY = 104,
    IDC_REMARK = 105,
    IDC_NUMBER = 106,
    IDC_NAME = 107,
    IDC_HEADING = 108,
    IDC_ONTOP = 109,
  };

  TCMemloView(TWindow* parent, TSMemloDlgRow* note);
  ~TCMemloView() override;

  const char* GetClassName() override { return "TCMemloView"; }
  void CmOk() override;
  void CmOnTop();

  DECLARE_RESPONSE_TABLE(TCMemloView);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  LRESULT EvNCDestroy(WPARAM, LPARAM);

 private:
  TC_DialJob* dialJob_;
  TSMemloDlgRow* note_;
  TEdit* name_;
  TEdit* number_;
  TEdit* remark_;
  TEdit* area_;
  TEdit* country_;
  TCheckBox* internal_;
  TCheckBox* toPhoneBook_;
  TCheckBox* onTop_;
  TWindow* parent_;
};

// The library's module and language manager.
class TModule;
class TC_LanguageManager;
TModule* MemloModule();
TC_LanguageManager* MemloLanguage();
