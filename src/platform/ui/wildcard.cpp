/*
 * Matches code page 932 names against wildcard patterns by recursion, one whole character at a
 * time. MatchesAnyPattern splits its list at ';', trims spaces and tries the pieces in turn.
 */
#include "platform/ui/wildcard.h"

#include "platform/text/sjis.h"

namespace plat::ui {
namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case is folded for single-byte characters only: the second byte of a two-byte character can have
// the value of an ASCII letter.
bool SameChar(std::string_view a, std::string_view b, int n) {
  for (int i = 0; i < n; ++i)
    if ((n == 1 ? Lower(a[i]) : a[i]) != (n == 1 ? Lower(b[i]) : b[i])) return false;
  return true;
}
}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // Tries the rest of the pattern at each character start, the empty tail included, so "a*"
    // matches "a".
    for (size_t at = 0;; at += SjisCharBytes(name.substr(at))) {
      if (MatchesPattern(name.substr(at), pattern.substr(1))) return true;
      if (at >= name.size()) return false;
    }
  }
  if (name.empty()) return false;
  const int pn = SjisCharBytes(pattern), nn = SjisCharBytes(name);
  // '?' takes one whole character of the name, even when that has two bytes.
  if (!(pattern[0] == '?' && pn == 1) && (pn != nn || !SameChar(name, pattern, nn))) return false;
  return MatchesPattern(name.substr(nn), pattern.substr(pn));
}

bool MatchesAnyPattern(std::string_view name, std::string_view patterns) {
  size_t start = 0;
  for (;;) {
    const size_t semi = patterns.find(';', start);
    std::string_view one = patterns.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty() && MatchesPattern(name, one)) return true;
    if (semi == std::string_view::npos) return false;
    start = semi + 1;
  }
}
}  // namespace plat::ui
