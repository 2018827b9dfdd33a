// Text calls: copies cut at a character boundary, case-insensitive compares, wsprintf.
#include "platform/kernel/kernel.h"

#include <QString>

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::size_t CopyText(char* dst, std::size_t size, std::string_view src) {
  if (!dst || size == 0) return 0;
  std::size_t n = std::min(src.size(), size - 1);
  // Never end on half a UTF-8 character.
  if (n < src.size())
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
  return n;
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  QString qa = QString::fromUtf8(a ? a : "");
  QString qb = QString::fromUtf8(b ? b : "");
  return qa.compare(qb, Qt::CaseInsensitive);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) {
    bool ascii = true, same = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
      unsigned char x = a[i], y = b[i];
      if ((x | y) & 0x80) {
        ascii = false;
        break;
      }
      if (std::tolower(x) != std::tolower(y)) same = false;
    }
    if (ascii) return same;
  }
  return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                      Qt::CaseInsensitive) == 0;
}

std::string UpperCase(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

int wsprintf(LPSTR buf, LPCSTR format, ...) {
  // Like the original, the output stops at 1024 bytes.
  if (!buf || !format) return 0;
  va_list args;
  va_start(args, format);
  std::size_t n = FormatTextV(buf, 1024, format, args);
  va_end(args);
  return static_cast<int>(n);
}
