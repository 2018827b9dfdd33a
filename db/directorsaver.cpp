// Keeps the current directory across the file dialogs, as an absolute host path.
//
// The host has one tree and no drives, so the absolute directory alone says
// where the session stood.
#include "db/directorsaver.h"

#include <filesystem>
#include <system_error>

TCDirectorSaver::TCDirectorSaver(int restore) : restore_(restore ? 1 : 0) {
  if (!restore_) return;
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (!error) saved_ = current.string();
}

TCDirectorSaver::~TCDirectorSaver() {
  if (restore_) Restore();
}

int TCDirectorSaver::Restore() {
  if (saved_.empty()) return 0;
  std::error_code error;
  std::filesystem::current_path(saved_, error);
  return error ? 0 : 1;
}
