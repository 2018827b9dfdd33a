// The call log's column table: letters A to O for the record's entries, their captions, display lengths and the order text of telva.ini.
#pragma once

#include <string>
#include <vector>

class TC_LanguageManager;

// One row of the library's column table, shared by every call-log window
// and the column editor.
struct TSLogColumn {
  char letter;       // 'A' + entry
  int entry;         // record entry
  int builtInLength; // display length without a LOGLENGTH key
  int maximum;       // the entry's width: a display length stays below it
  std::string caption;  // LOGCAPTION/<name>, at most 19 characters
  int length;           // current display length, never shorter than the caption
};

// A shown column, left to right.
struct TSShownColumn {
  int length;
  int entry;
};

constexpr int kLogColumns = 15;
constexpr int kMaxShownColumns = 11;

// The table, by entry.
TSLogColumn* LogColumns();
// The column of a letter ('A' to 'O'), or null.
TSLogColumn* LogColumnOfLetter(char letter);
// The column whose caption is exactly this, or null.
TSLogColumn* LogColumnOfCaption(const std::string& caption);
// ID, User ID, Units and the three unused entries are never shown or offered.
bool IsHiddenLogColumn(char letter);
// The column's name text (1001 + entry) in the current language: the key of
// its LOGCAPTION and LOGLENGTH entries.
std::string LogColumnName(const TSLogColumn& column);

// The characters of a caption (a UTF-8 text).
int CaptionLength(const TSLogColumn& column);
// Captions and display lengths from telva.ini, for the current language.
void LoadLogColumns();
// Every shown letter in alphabetical order with its current display length.
std::string StandardLogOrder();
// Logfile/Order as the call-log window read it last.
std::string& CurrentLogOrder();
// Letter, digits, letter, digits ...: letters outside A to O and hidden ones
// are skipped, at most 11 columns, lengths kept below the column's maximum.
std::vector<TSShownColumn> ParseLogOrder(const std::string& order);
