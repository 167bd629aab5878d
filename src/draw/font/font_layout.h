// How the font operations walk a text: lines split at line feeds, and characters laid
// out one to a cell (a lead byte followed by a trail byte is one character, any other
// byte is one).
#pragma once
#include <cstring>

#include "foundation/text.h"

namespace font_layout {

// Calls f(line, bytes, n) for each line n of the text; returns the number of lines
// (line feeds + 1).
template <class F>
int ForEachLine(const char* lpText, F&& f) {
  int n = 0;
  const char* p = lpText;
  for (;;) {
    const char* end = std::strchr(p, '\n');
    const int bytes = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    f(p, bytes, n);
    ++n;
    if (!end) return n;
    p = end + 1;
  }
}

// Calls f(character, bytes, column offset, line offset) for each character but the
// line feeds, with cells of cw x ch dots.  bPairs false takes every byte as a character
// of its own (the one-byte atlas, whose lead bytes stand alone).
template <class F>
void ForEachCell(const char* lpText, int cw, int ch, F&& f, bool bPairs = true) {
  int col = 0, row = 0;
  for (const char* p = lpText; *p;) {
    if (*p == '\n') {
      col = 0;
      row += ch;
      ++p;
      continue;
    }
    const int bytes = bPairs && IsDBCSPair(p) ? 2 : 1;
    f(p, bytes, col, row);
    col += cw;
    p += bytes;
  }
}

}  // namespace font_layout
