// The call-note manager: the notes of answered calls, finished at the later of the call's end and the note's closing.
#include "calllog/callnote.h"

#include "main/messages.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Clock(const TTime& time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", time.Hour(), time.Minute(), time.Second());
  return text;
}

}  // namespace

TCMemloManager::TCMemloManager(TWindow* mainWindow) : mainWindow_(mainWindow) { notes_.reserve(5); }

TCMemloManager::~TCMemloManager() {
  // Notes still on screen are finished now; a note whose window went while
  // its call still ran never got its end time and is dropped.
  for (auto& note : notes_) {
    if (!note->window) continue;
    TCMemloView* window = note->window;
    note->window = nullptr;
    if (window->IsWindow()) window->Destroy();
    delete window;
    if (mainWindow_ && mainWindow_->HWindow)
      mainWindow_->SendMessage(UM_APPENDLOGROW, 0, reinterpret_cast<LPARAM>(note->record.get()));
  }
  notes_.clear();
  current_ = nullptr;
}

INT16 TCMemloManager::NewMemlo(const TC_LogFileRow& row) {
  if (current_) return 1;
  auto note = std::make_unique<TSMemloDlgRow>();
  note->record = std::make_unique<TC_LogFileRow>();
  TSMemloDlgRow* raw = note.get();
  static constexpr int kCopied[] = {TC_LogFileRow::kUserId,   TC_LogFileRow::kName,     TC_LogFileRow::kPhone,
                                    TC_LogFileRow::kDate,     TC_LogFileRow::kFrom,     TC_LogFileRow::kTo,
                                    TC_LogFileRow::kUnits,    TC_LogFileRow::kComments, TC_LogFileRow::kMsgFile,
                                    TC_LogFileRow::kDuration, TC_LogFileRow::kAreaCode, TC_LogFileRow::kCountryCode};
  for (int entry : kCopied) note->record->SetText(entry, row.GetEntry(entry));
  note->record->SetInternalFlag(row.InternalFlag());
  note->writeToPhoneBook = 0;
  current_ = raw;
  notes_.push_back(std::move(note));
  raw->window = new TCMemloView(mainWindow_, raw);
  if (!raw->window->Create()) {
    // No window: the note waits only for the call's end.
    delete raw->window;
    raw->window = nullptr;
  }
  return 0;
}

INT16 TCMemloManager::MemloReady(LPARAM window) {
  auto at = std::find_if(notes_.begin(), notes_.end(),
                         [&](const auto& n) { return n->window && reinterpret_cast<LPARAM>(n->window) == window; });
  if (at == notes_.end()) return 0;
  TSMemloDlgRow* note = at->get();
  delete note->window;
  note->window = nullptr;
  if (note == current_) return 1;
  Finish(note);
  return 1;
}

INT16 TCMemloManager::SetToTime(const TTime& time) {
  if (!current_) return 0;
  TSMemloDlgRow* note = current_;
  // Not current any more before the record leaves: the controller's append
  // may start a new call's note.
  current_ = nullptr;
  note->record->SetText(TC_LogFileRow::kTo, Clock(time));
  if (!note->window) Finish(note);
  return 0;
}

INT16 TCMemloManager::SetWavefileName(const char* name) {
  if (current_ && name) {
    // At most 12 characters: the DOS-length name the entry was made for.
    std::string text(name);
    if (text.size() > 12) text.resize(12);
    current_->record->SetText(TC_LogFileRow::kMsgFile, text);
  }
  return 0;
}

INT16 TCMemloManager::SetAddiInfo(short service, const std::string& text) {
  if (current_ && service == 0) current_->record->SetText(TC_LogFileRow::kCharge, text.substr(0, 11));
  return 0;
}

INT16 TCMemloManager::SetFromTime(const TTime& time) {
  if (current_) current_->record->SetText(TC_LogFileRow::kFrom, Clock(time));
  return 0;
}

INT16 TCMemloManager::SetCharge(int units) {
  if (current_) {
    std::string text = std::to_string(units);
    if (text.size() > 3) text.resize(3);
    current_->record->SetText(TC_LogFileRow::kUnits, text);
  }
  return 0;
}

void TCMemloManager::AppendToComment(const char* text) {
  if (!current_ || !text) return;
  current_->record->SetText(TC_LogFileRow::kComments,
                            std::string(current_->record->GetEntry(TC_LogFileRow::kComments)) + text);
}

TTime TCMemloManager::GetTTime(const char* text) {
  unsigned hour = 0, minute = 0, second = 0;
  if (text) std::sscanf(text, "%2u:%2u:%2u", &hour, &minute, &second);
  return TTime(TTime().Date(), hour % 24, minute % 60, second % 60);
}

TTime TCMemloManager::GetDifference(const TTime& from, const TTime& to) {
  long d = static_cast<long>(to.Seconds() % 86400) - static_cast<long>(from.Seconds() % 86400);
  // A call across midnight: the day it ran into is counted in.
  if (d < 0) d += 86400;
  return TTime(TTime().Date(), static_cast<unsigned>(d / 3600), static_cast<unsigned>((d % 3600) / 60),
               static_cast<unsigned>(d % 60));
}

TTime TCMemloManager::GetDifference(const char* from, const char* to) { return GetDifference(GetTTime(from), GetTTime(to)); }

void TCMemloManager::Finish(TSMemloDlgRow* note) {
  TTime d = GetDifference(note->record->GetEntry(TC_LogFileRow::kFrom), note->record->GetEntry(TC_LogFileRow::kTo));
  note->record->SetText(TC_LogFileRow::kDuration, Clock(d));
  if (mainWindow_) mainWindow_->SendMessage(UM_APPENDLOGROW, 0, reinterpret_cast<LPARAM>(note->record.get()));
  Remove(note);
}

void TCMemloManager::Remove(TSMemloDlgRow* note) {
  if (note == current_) current_ = nullptr;
  std::erase_if(notes_, [&](const auto& n) { return n.get() == note; });
}
