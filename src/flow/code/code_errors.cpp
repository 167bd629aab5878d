/*
 * Keeps the error flag and the check under way as globals, so that a failure deep in the recursive
 * evaluation reaches the outer caller, which could not tell it from a valid result of 0. The same
 * reporting calls serve running and checking: with a check set, error texts are collected in it.
 * The flag stays set until it is cleared, so clear it before a run.
 */
#include "flow/code/code_errors.h"

#include <cstdio>
#include <limits>

#include "flow/code/code_lang.h"
#include "foundation/log.h"
#include "foundation/text.h"

namespace {
bool g_bCodeError = false;
cCodeCheck* g_pCodeCheck = nullptr;
constexpr size_t kBoxTextSize = 1024;
}  // namespace

void SetCodeCheck(cCodeCheck* check) { g_pCodeCheck = check; }
cCodeCheck* CodeCheck() { return g_pCodeCheck; }

void ClearCodeError() { g_bCodeError = false; }
bool CodeErrorSet() { return g_bCodeError; }

int FailCode() {
  g_bCodeError = true;
  if (g_pCodeCheck) g_pCodeCheck->valueKnown = true;  // the 0 a failed evaluation yields
  return 0;
}

void CodeErrorBox(const char* format, const std::string& arg) {
  char text[kBoxTextSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int n = std::snprintf(text, sizeof text, format, arg.c_str());
#pragma GCC diagnostic pop
  // snprintf returns the length it needed, so 1024 or more means the text was cut.
  if (n >= static_cast<int>(sizeof text)) CutLoneLeadByte(text);
  if (!g_pCodeCheck) {
    ErrorBox(text);
    return;
  }
  std::string kept = text;
  for (char& c : kept) {
    if (c == kCodeUnknownMark) c = '?';
  }
  g_pCodeCheck->boxes.push_back(kept);
}

void CodeDebugBox(const char* text) {
  if (!g_pCodeCheck) DebugBoxF("%s", text);
}

int CodeAtoi(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  // One more than the largest int, so that "-2147483648" keeps its exact value. Capping at each
  // digit keeps v from overflowing however long the number is.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > kLimit) v = kLimit;
  }
  if (negative) return static_cast<int>(-v);
  return v >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(v);
}
