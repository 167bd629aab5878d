#include "shell/dialogs/edit_filter.h"

#include <algorithm>

#include "foundation/text.h"

namespace {
constexpr int kReadBuffer = 5120;

// Byte offset of the start of the last character of s[0..len) (s read from its start).
int LastCharStart(const std::string& s, int len) {
  int last = 0;
  for (int i = 0; i < len;) {
    last = i;
    i += (i + 1 < len && IsDBCSPair(s.c_str() + i)) ? 2 : 1;
  }
  return last;
}

// Takes whole characters off the end of s until its measure is at most limit, taking
// off no more than maxBytes bytes.
std::string ShortenToMeasure(std::string s, int limit, int maxBytes, int bCountChars) {
  int removed = 0;
  while (!s.empty() && MeasureText(s, bCountChars) > limit && removed < maxBytes) {
    const int start = LastCharStart(s, static_cast<int>(s.size()));
    removed += static_cast<int>(s.size()) - start;
    s.resize(start);
  }
  return s;
}
}  // namespace

int CountLines(const std::string& text) {
  if (text.empty()) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int MeasureText(const std::string& text, int bCountChars) {
  return bCountChars ? CountChars(text.c_str()) : static_cast<int>(text.size());
}

std::string ReadEditText(const std::string& boxText, const cEditLimits& limits) {
  int limit = limits.bCountChars ? 2 * limits.nByteLimit - 1 : limits.nByteLimit;
  limit = std::min(limit, kReadBuffer);
  std::string t = boxText.substr(0, boxText.find('\0'));
  const int keep = std::max(0, limit - 1);
  if (static_cast<int>(t.size()) <= keep) return t;
  // Cut at a character boundary.
  int end = 0;
  for (int i = 0; i < keep;) {
    const int n = (i + 1 < static_cast<int>(t.size()) && IsDBCSPair(t.c_str() + i)) ? 2 : 1;
    if (i + n > keep) break;
    i += n;
    end = i;
  }
  t.resize(end);
  return t;
}

cEditState FilterEditText(const std::string& prevText, const cEditState& box, bool backspaceDown, bool attaching,
                          const cEditLimits& limits) {
  std::string t = box.strText;
  int start = box.nSelStart, end = box.nSelEnd;
  const int perLine = limits.nLineChars;
  const int countMul = limits.bCountChars ? 2 : 1;
  auto done = [&](const std::string& text, int s, int e) {
    cEditState out;
    out.strText = text;
    out.nSelStart = s;
    out.nSelEnd = e;
    return out;
  };
  if (limits.nLines <= 0 && perLine <= 0) return done(t, start, end);
  // A Backspace that joins a line to one already at the per-line limit is undone.
  if (backspaceDown && start == end && t.size() + 2 == prevText.size() && CountLines(t) < CountLines(prevText)) {
    std::string before = prevText.substr(0, std::min<size_t>(end, prevText.size()));
    const size_t cr = before.rfind('\r');
    if (cr != std::string::npos) before = before.substr(cr);
    if (MeasureText(before, limits.bCountChars) >= perLine) return done(prevText, start, end);
  }
  // Line pass: a line over the per-line limit moves its tail to the start of the next.
  size_t lineStart = 0;
  for (int line = 0; line < limits.nLines; ++line) {
    size_t cr = t.find('\r', lineStart);
    const size_t lineEnd = cr == std::string::npos ? t.size() : cr;
    const std::string text = t.substr(lineStart, lineEnd - lineStart);
    if (MeasureText(text, limits.bCountChars) > perLine) {
      const std::string kept = ShortenToMeasure(text, perLine, perLine * countMul, limits.bCountChars);
      const size_t at = lineStart + kept.size();
      t.insert(at, "\r\n");
      if (start >= static_cast<int>(at)) start += 2;
      if (end >= static_cast<int>(at)) end += 2;
      const size_t next = t.find("\r\n", at + 2);
      if (next != std::string::npos) t.erase(next, 2);
      cr = t.find('\r', lineStart);
    }
    if (cr == std::string::npos) break;
    lineStart = cr + 2;
  }
  // Too many lines.
  if (CountLines(t) > limits.nLines) {
    if (attaching) return done(ShortenToMeasure(prevText, perLine, perLine * countMul, limits.bCountChars), start, end);
    t = prevText;
    start = box.nSelStart;
    end = box.nSelEnd;
  }
  // Selection fix.
  const int len = static_cast<int>(t.size());
  if (start >= 0 && start < len && t[start] == '\n') ++start;
  if (end >= 0 && end < len && t[end] == '\n') ++end;
  start = std::clamp(start, 0, len);
  end = std::clamp(end, 0, len);
  return done(t, start, end);
}
