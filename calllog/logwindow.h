// TCChronel and TCViewListBox: the call-log window, one line per call of logfile2.log in the columns of Logfile/Order.
#pragma once

#include "audio/plugins.h"
#include "calllog/logcolumns.h"
#include "calllog/logfilerow.h"
#include "ui/basedialog.h"
#include "ui/captionlistbox.h"

#include <string>
#include <vector>

class TCDbLogFile;
class TCUserProfile;

/*
 *   controller --new TCChronel(this, logDb), Create, Show-->  TCChronel (LOGFILEDIALOG, "LOGFILE")
 *              --LogFileAppend(row)--------------------------> TCViewListBox 115, captions 116
 *              --KillEditRemarksDialog()--------------------->   comment dialog ends as with OK
 *   TCChronel  --UM_HANDYCOMMAND HC_PLAYWAVE (&request)------> controller ... WomClosed(info)
 *              --UM_HANDYCOMMAND HC_STOPWAVE (0)------------->
 *
 * Every line keeps the number of its record as its item data, so the line
 * and the record stay together however many lines drop off the top.
 */

// A replay request: the controller copies what it keeps.
struct TSPlayWaveRequest {
  char file[20];
  TC_AuralonCallBackObj* callback;
};

class TCViewListBox : public TCCaptionListBox {
 public:
  TCViewListBox(TWindow* parent, TCDbLogFile* database, TWindow* controller);
  ~TCViewListBox() override;

  // Empties the list and fills it from the file in the columns of Order.
  void UpdateList();
  // Adds the record's line at the bottom and selects it.
  void LogFileAppend(TC_LogFileRow* row);
  // The line of a record, as the list shows it.
  std::string LineOf(const TC_LogFileRow& row, const TCUserProfile* profile) const;
  // The record number of a line (0: none), and the line of a record (-1: none).
  long RecordOf(int line) const;
  int LineOfRecord(long record) const;
  // Puts the record's rebuilt line in place of line index; false when the
  // list refused it and was refilled.
  bool ReplaceLine(int index, const TC_LogFileRow& row);

  TCDbLogFile* Database() const { return database_; }
  int Selection() const { return selection_; }
  void SetSelection(int line) { selection_ = line; }
  int DroppedLines() const { return dropped_; }
  const std::vector<TSShownColumn>& Columns() const { return columns_; }
  const std::vector<int>& Tabs() const { return tabs_; }
  // What the last UpdateList found wrong with the file: 0 nothing, else the
  // kernel's answer (kStovikNotUsable, kStovikDamaged, kStovikNotRepaired).
  int FileTrouble() const { return trouble_; }

  DECLARE_RESPONSE_TABLE(TCViewListBox);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvMouseMove(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);

 private:
  // Adds one line at the bottom, dropping lines off the top while the list is full.
  int AddLine(const TC_LogFileRow& row, const TCUserProfile* profile);
  const TCUserProfile* Profile() const;
  void ShowFileTrouble(int verdict);

  HBITMAP wave_ = 0;
  TCDbLogFile* database_;
  TWindow* controller_;
  int selection_ = -1;
  std::vector<TSShownColumn> columns_;
  std::vector<int> tabs_;
  int dropped_ = 0;
  int trouble_ = 0;
  bool dragging_ = false;
};

class TCChronel : public TCBaseDialog, public TC_AuralonCallBackObj {
 public:
  // parent: the controller, which hears the window's requests and
  // UM_CHILDDESTROYED. The window is top level; Create() makes it hidden.
  TCChronel(TWindow* parent, TCDbLogFile* database);
  ~TCChronel() override;

  void LogFileAppend(TC_LogFileRow* row);
  void LogFileAppend(const char* userId, const char* countryCode, const char* areaCode, const char* phone,
                     const char* name, const char* date, const char* from, const char* to, const char* units,
                     const char* comments, const char* waveFile, const char* duration, const char* charge,
                     DWORD internal);
  void KillEditRemarksDialog();
  void WomClosed(TC_WaveFileInfo* info) override;

  HICON LoadIcon() override;
  const char* StreamableName() const override { return "LOGFILE"; }

  TCViewListBox* List() const { return list_; }
  TWindow* Controller() const { return controller_; }
  int Playing() const { return playing_; }
  int ClosePending() const { return closePending_; }

  DECLARE_RESPONSE_TABLE(TCChronel);

 protected:
  void SetupWindow() override;
  void CmClose();
  void CmEditComment();
  void CmEditFormat();
  void CmPlay();
  void CmDeleteMsg();
  void CmExport();
  void CmHelp();
  void EvListSelChange();
  void EvListSelCancel();
  LRESULT EvClose(WPARAM, LPARAM);

 private:
  std::string Text(unsigned id) const;
  // The selected line, or -1 after message 2001.
  int SelectedLine();
  // Reads the record of a line with the database open only for the read.
  bool ReadRecord(int line, TC_LogFileRow& row);
  // Writes the record back in place; false after a message saying it was not.
  bool WriteRecord(TC_LogFileRow& row);
  void SetPlayButton(unsigned textId);
  LRESULT Command(int code, LPARAM data);

  TCViewListBox* list_;
  TWindow* controller_;
  int playing_ = 0;
  int closePending_ = 0;
  TSPlayWaveRequest request_{};
};

// Whether a record has a recording: a name of more than the placeholder "undef.wav".
bool HasRecording(const TC_LogFileRow& row);
