// How the font operations walk a text: lines split at line feeds, and characters laid
// out one to a cell (a lead byte followed by a trail byte is one character, any other
// byte is one).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

// A text laid out in cells once, so that the characters of a part of its box are found
// without walking the whole text again (a text drawn a piece at a time).  The text must
// outlive the grid.
class CellGrid {
 public:
  CellGrid(const char* lpText, bool bPairs) : m_pText(lpText), m_bPairs(bPairs) {
    m_LineFirst.push_back(0);
    m_LineByte.push_back(0);
    const char* p = lpText;
    for (; *p;) {
      if (*p == '\n') {
        ++p;
        m_LineFirst.push_back(static_cast<uint32_t>(m_Starts.size()));
        m_LineByte.push_back(static_cast<uint32_t>(p - lpText));
        continue;
      }
      m_Starts.push_back(static_cast<uint32_t>(p - lpText));
      p += Bytes(p);
    }
    m_LineFirst.push_back(static_cast<uint32_t>(m_Starts.size()));
    m_LineByte.push_back(static_cast<uint32_t>(p - lpText) + 1);
  }

  int Lines() const { return static_cast<int>(m_LineFirst.size()) - 1; }
  // Line n and its bytes (without the line feed).
  const char* Line(int n) const { return m_pText + m_LineByte[static_cast<size_t>(n)]; }
  int LineBytes(int n) const {
    return static_cast<int>(m_LineByte[static_cast<size_t>(n) + 1] - m_LineByte[static_cast<size_t>(n)]) - 1;
  }

  // As ForEachCell, for the characters whose cells (cw x ch dots) meet the rectangle
  // [x0, x1) x [y0, y1) of dots from the text's corner, in text order.  Cells of no size
  // take every character.
  template <class F>
  void ForEachIn(int cw, int ch, int64_t x0, int64_t y0, int64_t x1, int64_t y1, F&& f) const {
    const int lines = Lines();
    int64_t l0 = 0, l1 = lines, c0 = 0, c1 = INT64_MAX;
    if (cw > 0 && ch > 0) {
      l0 = std::max<int64_t>(0, FloorDiv(y0, ch));
      l1 = std::min<int64_t>(lines, FloorDiv(y1 - 1, ch) + 1);
      c0 = std::max<int64_t>(0, FloorDiv(x0, cw));
      c1 = FloorDiv(x1 - 1, cw) + 1;
    }
    for (int64_t l = l0; l < l1; ++l) {
      const size_t first = m_LineFirst[static_cast<size_t>(l)], end = m_LineFirst[static_cast<size_t>(l) + 1];
      if (c1 <= c0) continue;
      const size_t from = first + static_cast<size_t>(std::min<int64_t>(c0, static_cast<int64_t>(end - first)));
      const size_t to = first + static_cast<size_t>(std::min<int64_t>(c1, static_cast<int64_t>(end - first)));
      for (size_t i = from; i < to; ++i) {
        const char* p = m_pText + m_Starts[i];
        f(p, Bytes(p), static_cast<int>(static_cast<int64_t>(i - first) * cw), static_cast<int>(l * ch));
      }
    }
  }

  // Lines n whose band [n x ch - reach, (n + 1) x ch + reach) meets [y0, y1), in order;
  // every line when ch is not positive.
  template <class F>
  void ForEachLineIn(int ch, int64_t reach, int64_t y0, int64_t y1, F&& f) const {
    const int lines = Lines();
    int64_t l0 = 0, l1 = lines;
    if (ch > 0) {
      l0 = std::max<int64_t>(0, FloorDiv(y0 - reach, ch));
      l1 = std::min<int64_t>(lines, FloorDiv(y1 + reach - 1, ch) + 1);
    }
    for (int64_t l = l0; l < l1; ++l) f(Line(static_cast<int>(l)), LineBytes(static_cast<int>(l)), static_cast<int>(l));
  }

 private:
  static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }
  int Bytes(const char* p) const { return m_bPairs && IsDBCSPair(p) ? 2 : 1; }

  const char* m_pText;
  bool m_bPairs;
  std::vector<uint32_t> m_Starts;     // byte offset of each character but the line feeds
  std::vector<uint32_t> m_LineFirst;  // index of each line's first character, and the end
  std::vector<uint32_t> m_LineByte;   // byte offset of each line, and one past the end + 1
};

}  // namespace font_layout
