#include "flow/code/code_errors.h"

#include <cstdio>
#include <limits>

#include "foundation/log.h"
#include "foundation/text.h"

namespace {
bool g_bCodeError = false;
constexpr size_t kBoxTextSize = 1024;
}  // namespace

void ClearCodeError() { g_bCodeError = false; }
bool CodeErrorSet() { return g_bCodeError; }

int FailCode() {
  g_bCodeError = true;
  return 0;
}

void CodeErrorBox(const char* format, const std::string& arg) {
  char text[kBoxTextSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::snprintf(text, sizeof text, format, arg.c_str());
#pragma GCC diagnostic pop
  if (n >= static_cast<int>(sizeof text)) CutLoneLeadByte(text);
  ErrorBox(text);
}

void CodeDebugBox(const char* text) { DebugBoxF("%s", text); }

int CodeAtoi(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > kLimit) v = kLimit;
  }
  if (negative) return static_cast<int>(-v);
  return v >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(v);
}
