/*
 * Measures and cuts zero-terminated code page 932 text, stepping over double-byte characters as
 * pairs so that a trail byte is not taken for a character of its own.
 */
#include "foundation/text.h"

#include <cstring>

namespace {
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
}  // namespace

int IsDBCSPair(const char* p) {
  if (!p || !p[0]) return 0;
  // Reading p[1] is fine as p[0] is not zero; a terminator there is no trail byte.
  return IsLeadByte(static_cast<unsigned char>(p[0])) && IsTrailByte(static_cast<unsigned char>(p[1])) ? 1 : 0;
}

void CutLoneLeadByte(char* text) {
  if (!text) return;
  size_t i = 0;
  while (text[i]) {
    if (IsDBCSPair(text + i)) {
      i += 2;
    } else if (!text[i + 1] && IsLeadByte(static_cast<unsigned char>(text[i]))) {
      text[i] = '\0';
    } else {
      ++i;
    }
  }
}

int CountChars(const char* text) {
  if (!text) return 0;
  int n = 0;
  for (const char* p = text; *p;) {
    if (IsDBCSPair(p)) {
      ++n;
      p += 2;
    } else {
      if (*p != '\n') ++n;
      ++p;
    }
  }
  return n;
}

int StrLength(std::string& s) {
  const size_t nul = s.find('\0');
  // Shortens the caller's own string, and so does StrMid through this call.
  if (nul != std::string::npos) s.resize(nul);
  return static_cast<int>(s.size());
}

std::string StrMid(std::string& s, int start, int count) {
  const int len = StrLength(s);
  if (start < 0) start = 0;
  if (start > len || count == 0) return std::string();
  // A negative count means the rest: for "abcde", start 3 with count -1 or 9 gives "de".
  if (count < 0 || static_cast<long long>(start) + count > len) return s.substr(static_cast<size_t>(start));
  return s.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}
