// Keeps the current directory across the file dialogs, as an absolute host path.
//
// The host has one tree and no drives, so the absolute directory alone says
// where the session stood.
#include "db/directorsaver.h"

#include <filesystem>
#include <system_error>

TCDirectorSaver::TCDirectorSaver(int restore) : m_restore(restore ? 1 : 0) {
  if (!m_restore) return;
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (!error) m_saved = current.string();
}

TCDirectorSaver::~TCDirectorSaver() {
  if (m_restore) Restore();
}

int TCDirectorSaver::Restore() {
  if (m_saved.empty()) return 0;
  std::error_code error;
  std::filesystem::current_path(m_saved, error);
  return error ? 0 : 1;
}
