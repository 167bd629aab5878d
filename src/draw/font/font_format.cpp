#include "draw/font/font_format.h"

#include <cstdio>

#include "foundation/text.h"

void FormatFontText(char* lpBuffer, size_t nSize, const char* lpFormat, va_list args) {
  if (nSize == 0) return;
  lpBuffer[0] = '\0';
  if (!lpFormat) return;
  const int n = std::vsnprintf(lpBuffer, nSize, lpFormat, args);
  if (n < 0 || static_cast<size_t>(n) < nSize) return;
  // Cut short: find where the last character starts.
  const size_t len = nSize - 1;
  size_t i = 0;
  while (i < len) {
    if (i + 1 == len && IsDBCSPair(lpBuffer + i) == 0) {
      const unsigned char c = static_cast<unsigned char>(lpBuffer[i]);
      if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) lpBuffer[i] = '\0';
      return;
    }
    i += IsDBCSPair(lpBuffer + i) ? 2 : 1;
  }
}
