/*
 * Edits code page 932 text held as bytes without cutting a two-byte character in half. Boundaries
 * are found by walking from the start of the string, since a second byte met on its own can look
 * like a first byte or an ASCII character. The functions that cut text take their offsets through
 * FloorBoundary first and leave anchor and caret together at the edit.
 */
#include "platform/ui/edit_text.h"

#include <algorithm>

#include "platform/text/sjis.h"

namespace plat::ui {
namespace {
int Lo(const EditText& e) { return std::min(e.selStart, e.selEnd); }
int Hi(const EditText& e) { return std::max(e.selStart, e.selEnd); }
}  // namespace

std::string TypedToSjis(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut short by the end of the input is clamped to the bytes left: 0xE3 as the last
    // byte gives 1, not 3.
    n = std::min(n, utf8.size() - i);
    const std::string_view one = utf8.substr(i, n);
    i += n;
    if (!IsUtf8(one)) continue;
    const std::string sjis = Utf8ToSjis(one);
    if (sjis == "?" && one != "?") continue;  // no code page 932 form
    out += sjis;
  }
  return out;
}

int FloorBoundary(const std::string& sjis, int offset) {
  int at = 0;
  const int len = static_cast<int>(sjis.size());
  offset = std::clamp(offset, 0, len);
  while (at < offset) {
    const int n = SjisCharBytes(std::string_view(sjis).substr(at));
    // A character that straddles offset ends the walk: with a two-byte character at 0, offset 1
    // gives 0.
    if (at + n > offset) break;
    at += n;
  }
  return at;
}

int PrevBoundary(const std::string& sjis, int offset) {
  offset = FloorBoundary(sjis, offset);
  // One byte back is inside the previous character or at its start: in a one-byte then a two-byte
  // character, offset 3 floors 2 to 1.
  return offset == 0 ? 0 : FloorBoundary(sjis, offset - 1);
}

int NextBoundary(const std::string& sjis, int offset) {
  offset = FloorBoundary(sjis, offset);
  if (offset >= static_cast<int>(sjis.size())) return offset;
  return offset + SjisCharBytes(std::string_view(sjis).substr(offset));
}

void ReplaceSelection(EditText& e, const std::string& sjis) {
  const int lo = FloorBoundary(e.text, Lo(e)), hi = FloorBoundary(e.text, Hi(e));
  e.text.replace(lo, hi - lo, sjis);
  e.selStart = e.selEnd = lo + static_cast<int>(sjis.size());
}

bool EraseBack(EditText& e) {
  if (Lo(e) != Hi(e)) {
    ReplaceSelection(e, "");
    return true;
  }
  const int at = FloorBoundary(e.text, e.selEnd);
  if (at == 0) return false;
  const int from = PrevBoundary(e.text, at);
  e.text.erase(from, at - from);
  e.selStart = e.selEnd = from;
  return true;
}

bool EraseForward(EditText& e) {
  if (Lo(e) != Hi(e)) {
    ReplaceSelection(e, "");
    return true;
  }
  const int at = FloorBoundary(e.text, e.selEnd);
  const int to = NextBoundary(e.text, at);
  if (to == at) return false;
  e.text.erase(at, to - at);
  e.selStart = e.selEnd = at;
  return true;
}

void MoveCaret(EditText& e, int to, bool extend) {
  e.selEnd = FloorBoundary(e.text, to);
  if (!extend) e.selStart = e.selEnd;
}

std::string SelectedText(const EditText& e) {
  const int lo = FloorBoundary(e.text, Lo(e)), hi = FloorBoundary(e.text, Hi(e));
  return e.text.substr(lo, hi - lo);
}

}  // namespace plat::ui
