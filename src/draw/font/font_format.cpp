#include "draw/font/font_format.h"

#include <cstdio>

#include "foundation/text.h"

void FormatFontText(char* lpBuffer, size_t nSize, const char* lpFormat, va_list args) {
  if (nSize == 0) return;
  lpBuffer[0] = '\0';
  if (!lpFormat) return;
  const int n = std::vsnprintf(lpBuffer, nSize, lpFormat, args);
  if (n < 0 || static_cast<size_t>(n) < nSize) return;
  // Cut short: a lead byte whose trail byte was cut off goes too.
  CutLoneLeadByte(lpBuffer);
}
