// Keeps the current directory across the file dialogs, which may change it.
#pragma once

#include <cstdint>
#include <string>

class TCDirectorSaver {
 public:
  // restore non-zero: save the current directory now and restore it when destroyed.
  explicit TCDirectorSaver(int restore);
  ~TCDirectorSaver();
  TCDirectorSaver(const TCDirectorSaver&) = delete;
  TCDirectorSaver& operator=(const TCDirectorSaver&) = delete;

  // Back to the saved directory: 1 done, 0 not (nothing saved, or it is gone).
  int Restore();
  const std::string& Saved() const { return saved_; }

 private:
  std::string saved_;
  std::int16_t restore_;
};
