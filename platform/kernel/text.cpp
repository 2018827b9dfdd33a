// Text calls: UTF-8 decoding and encoding, case mappings, copies cut at a character boundary, compares, wsprintf.
#include "platform/kernel/kernel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace {

// Decodes UTF-8 to code points and encodes it back, and builds case mapping, case-blind compares
// and character-safe cuts on that. DecodeUtf8 is the base: before the end of the text it reports a
// length of at least 1, even for a bad byte, so loops that add the length always move on. A bad
// byte comes back as kReplacement with length 1, while a real U+FFFD has length 3; CompareKey and
// MapCase tell them apart by that. FirstCharacters and CopyText look only at continuation bits and
// do not validate.
constexpr char32_t kReplacement = 0xFFFD;

// The C library's Unicode tables, whatever locale the process runs in.
locale_t Utf8Locale() {
  // Made once and kept for the life of the process, since every non-ASCII case mapping uses it.
  static locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return locale;
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// A character to compare: its folded code point, or an invalid byte placed after every character.
char32_t CompareKey(std::string_view text, std::size_t pos, std::size_t* length) {
  char32_t c = DecodeUtf8(text, pos, length);
  if (c == kReplacement && *length == 1 && static_cast<unsigned char>(text[pos]) >= 0x80)
    return 0x110000 + static_cast<unsigned char>(text[pos]);
  // Going up and then down joins letters that share a capital: final sigma U+03C2 and sigma U+03C3
  // both become U+03A3, then U+03C3.
  return LowerChar(UpperChar(c));
}

template <class Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t n = 1;
    char32_t c = DecodeUtf8(text, pos, &n);
    // A bad byte is copied unchanged; mapping it would write the three bytes of U+FFFD and lose
    // the original.
    if (c == kReplacement && n == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) out += text[pos];
    else map(c, out);
    pos += n;
  }
  return out;
}

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t pos, std::size_t* length) {
  std::size_t dummy;
  if (!length) length = &dummy;
  if (pos >= text.size()) {
    *length = 0;
    return 0;
  }
  *length = 1;
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  unsigned char lead = b(0);
  if (lead < 0x80) return lead;
  int more;
  char32_t c, min;
  if ((lead & 0xE0) == 0xC0) more = 1, c = lead & 0x1F, min = 0x80;
  else if ((lead & 0xF0) == 0xE0) more = 2, c = lead & 0x0F, min = 0x800;
  else if ((lead & 0xF8) == 0xF0) more = 3, c = lead & 0x07, min = 0x10000;
  else return kReplacement;
  // The last byte needed is at pos + more. For E2 82 at pos 0, more is 2 and the size is 2, so the
  // lead byte alone is reported bad.
  if (pos + static_cast<std::size_t>(more) >= text.size()) return kReplacement;  // cut short
  for (int i = 1; i <= more; ++i) {
    if (!Continuation(b(static_cast<std::size_t>(i)))) return kReplacement;
    c = (c << 6) | (b(static_cast<std::size_t>(i)) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: C0 80 decodes to 0, below
  // min 0x80.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  *length = static_cast<std::size_t>(more) + 1;
  return c;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    // U+FFFD stands for a bad byte, unless the text holds that character itself.
    if (DecodeUtf8(text, i, &length) == 0xFFFD && text.substr(i, 3) != "\xEF\xBF\xBD") return false;
    i += length ? length : 1;
  }
  return true;
}

// Each bad byte yields its own U+FFFD, so a cut-short E2 82 gives two.
std::u32string CodePointsOf(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t n = 1;
    out += DecodeUtf8(text, pos, &n);
    pos += n;
  }
  return out;
}

std::string EncodeUtf8(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

char32_t UpperChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), Utf8Locale()));
}

char32_t LowerChar(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), Utf8Locale()));
}

std::size_t CopyText(char* dst, std::size_t size, std::string_view src) {
  if (!dst || size == 0) return 0;
  // One byte is kept for the terminator. With size 5, "ab" plus the three-byte U+20AC starts at n
  // = 4, steps back over two continuation bytes to 2 and copies "ab".
  std::size_t n = std::min(src.size(), size - 1);
  // Never end on half a UTF-8 character.
  if (n < src.size())
    while (n > 0 && Continuation(static_cast<unsigned char>(src[n]))) --n;
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
  return n;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < count; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(text.substr(0, i));
}

// Orders by folded code point, not by dictionary rules; a text that is a prefix of the other sorts
// first.
int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t n = 1, m = 1;
    char32_t x = CompareKey(a, i, &n), y = CompareKey(b, j, &m);
    if (x != y) return x < y ? -1 : 1;
    // Equal characters can differ in byte length, so each side advances by its own.
    i += n;
    j += m;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

int lstrcmpi(LPCSTR a, LPCSTR b) { return CompareTextNoCase(a ? a : "", b ? b : ""); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Unequal sizes prove nothing outside ASCII: the three-byte Kelvin sign U+212A folds to "k".
  if (a.size() == b.size() && IsAscii(a) && IsAscii(b)) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  return CompareTextNoCase(a, b) == 0;
}

std::string UpperCase(std::string_view text) {
  return MapCase(text, [](char32_t c, std::string& out) {
    // Handled here because UpperChar returns a single code point; compares do not expand it, so
    // U+00DF and "SS" stay different.
    if (c == U'\u00DF') out += "SS";
    else out += EncodeUtf8(UpperChar(c));
  });
}

std::string LowerCase(std::string_view text) {
  return MapCase(text, [](char32_t c, std::string& out) { out += EncodeUtf8(LowerChar(c)); });
}

int wsprintf(LPSTR buf, LPCSTR format, ...) {
  // Like the original, the output stops at 1024 bytes.
  if (!buf || !format) return 0;
  va_list args;
  va_start(args, format);
  // The size of buf is not known here, so the caller must provide room for the whole result.
  std::size_t n = FormatTextV(buf, 1024, format, args);
  va_end(args);
  return static_cast<int>(n);
}
