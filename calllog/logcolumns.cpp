// The call log's column table and its order text.
#include "calllog/logcolumns.h"

#include "calllog/chronel_module.h"
#include "lang/languagemanager.h"
#include "platform/kernel/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr std::size_t kCaptionBytes = 20;  // 19 characters
constexpr const char* kIni = "telva.ini";

// The rows must stay in letter and entry order, because LogColumnOfLetter uses the letter as index
// and other code uses the entry.
TSLogColumn g_columns[kLogColumns] = {
    {'A', 0, 6, 7, "", 0},    {'B', 1, 6, 7, "", 0},     {'C', 2, 29, 30, "", 0},  {'D', 3, 29, 30, "", 0},
    {'E', 4, 8, 30, "", 0},   {'F', 5, 8, 9, "", 0},     {'G', 6, 8, 9, "", 0},    {'H', 7, 3, 4, "", 0},
    {'I', 8, 199, 200, "", 0}, {'J', 9, 12, 13, "", 0},  {'K', 10, 8, 9, "", 0},   {'L', 11, 29, 30, "", 0},
    {'M', 12, 29, 30, "", 0}, {'N', 13, 29, 30, "", 0},  {'O', 14, 11, 12, "", 0},
};

std::string g_order;

}  // namespace

TSLogColumn* LogColumns() { return g_columns; }

TSLogColumn* LogColumnOfLetter(char letter) {
  if (letter < 'A' || letter > 'O') return nullptr;
  return &g_columns[letter - 'A'];
}

// The comparison is exact, case included; if two columns have the same caption, the first in table
// order is returned.
TSLogColumn* LogColumnOfCaption(const std::string& caption) {
  for (TSLogColumn& c : g_columns)
    if (c.caption == caption) return &c;
  return nullptr;
}

// The zero test is needed because strchr also finds the string's closing zero byte, which would
// make letter 0 count as hidden.
bool IsHiddenLogColumn(char letter) { return letter != 0 && std::strchr("ABHLMN", letter) != nullptr; }

std::string LogColumnName(const TSLogColumn& column) {
  TC_LanguageManager* language = ChronelLanguage();
  return language ? (*language)[static_cast<unsigned>(1001 + column.entry)] : std::string(1, column.letter);
}

// Skips UTF-8 continuation bytes (10xxxxxx): "Gebühren" has 9 bytes and counts as 8.
int CaptionLength(const TSLogColumn& column) {
  int n = 0;
  for (unsigned char c : column.caption)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The caption is read before the length because it sets the lower limit. For "From" (maximum 9) an
// ini value of 50 becomes 8 and a value of 2 becomes 4, the caption's length.
void LoadLogColumns() {
  for (TSLogColumn& c : g_columns) {
    std::string name = LogColumnName(c);
    char caption[kCaptionBytes] = "";
    GetPrivateProfileString("LOGCAPTION", name.c_str(), name.c_str(), caption, sizeof caption, kIni);
    c.caption = caption;
    int length = static_cast<int>(GetPrivateProfileInt("LOGLENGTH", name.c_str(), c.builtInLength, kIni));
    // An ini value past the entry's width would only show blanks and widen the row.
    if (length < 0 || length >= c.maximum) length = c.maximum - 1;
    int captionLength = CaptionLength(c);
    c.length = length < captionLength ? captionLength : length;
  }
}

// Uses the current lengths, so LoadLogColumns must have run. With English names and no ini
// settings the text starts C29D29E8.
std::string StandardLogOrder() {
  std::string order;
  for (const TSLogColumn& c : g_columns) {
    if (IsHiddenLogColumn(c.letter)) continue;
    order += c.letter;
    order += std::to_string(c.length);
  }
  return order;
}

std::string& CurrentLogOrder() { return g_order; }

// "C29E8" gives entry 2 with length 29 and entry 4 with length 8. A letter without digits gets
// length 0. A skipped letter takes its digits with it and uses up none of the 11 places.
std::vector<TSShownColumn> ParseLogOrder(const std::string& order) {
  std::vector<TSShownColumn> shown;
  std::size_t i = 0;
  while (i < order.size() && shown.size() < static_cast<std::size_t>(kMaxShownColumns)) {
    char letter = order[i++];
    long length = 0;
    while (i < order.size() && std::isdigit(static_cast<unsigned char>(order[i]))) {
      // Clamped as it is read: a run of digits never overflows.
      if (length < 100000) length = length * 10 + (order[i] - '0');
      ++i;
    }
    TSLogColumn* column = LogColumnOfLetter(letter);
    // Hidden columns add nothing to a line, so they get no caption or tab either.
    if (!column || IsHiddenLogColumn(letter)) continue;
    // A caption wider than the entry keeps its width.
    long limit = std::max<long>(column->maximum - 1, static_cast<long>(CaptionLength(*column)));
    if (length > limit) length = limit;
    shown.push_back({static_cast<int>(length), column->entry});
  }
  return shown;
}
