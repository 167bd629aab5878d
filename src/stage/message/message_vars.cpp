// The variable fields of message texts: "#" with a number and a mark C (common
// variable) or S (stage variable), then after "_" a width digit, P for a plus sign and
// Z for zero fill; a "." ending the field goes with it.
#include <cstdint>
#include <string>

#include "data/save/progress_data.h"
#include "foundation/text.h"
#include "stage/message/message.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

namespace {

constexpr int kMaxCommonVar = 1000;

struct FIELD {
  size_t end = 0;  // one past the last character of the field
  long long n = 0;
  bool common = false, stage = false;
  bool plus = false, zero = false;
  int width = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

FIELD ReadField(const std::string& t, size_t at) {
  FIELD f;
  size_t j = at + 1;
  bool options = false;
  for (; j < t.size(); ++j) {
    const char c = t[j];
    if (!options) {
      if (IsDigit(c)) {
        if (f.n <= kMaxCommonVar) f.n = f.n * 10 + (c - '0');
        continue;
      }
      if (c == 'C' || c == 'c') {
        f.common = true;
        continue;
      }
      if (c == 'S' || c == 's') {
        f.stage = true;
        continue;
      }
      if (c == '_') {
        options = true;
        continue;
      }
    } else {
      if (IsDigit(c)) {
        f.width = c - '0';
        continue;
      }
      if (c == 'P' || c == 'p') {
        f.plus = true;
        continue;
      }
      if (c == 'Z' || c == 'z') {
        f.zero = true;
        continue;
      }
    }
    if (c == '.') ++j;
    break;
  }
  f.end = j;
  return f;
}

// The value of a field; false for a field that stays as it is.  Stage variables are
// accepted only below the number the stage keeps.
bool FieldValue(const FIELD& f, int& value) {
  if (f.common && f.n >= 1 && f.n <= kMaxCommonVar) {
    value = g_Progress.m_Variables.At(static_cast<int>(f.n));
    return true;
  }
  if (f.stage && g_pModeStage && f.n >= 1 && f.n < static_cast<long long>(g_pModeStage->m_StageVars.size())) {
    value = g_pModeStage->m_StageVars.At(static_cast<int>(f.n));
    return true;
  }
  return false;
}

std::string Format(const FIELD& f, int value) {
  const long long v = value;
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(digits.size()) < f.width) digits.insert(0, static_cast<size_t>(f.width) - digits.size(), '0');
  if (!f.zero)
    for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
  if (v < 0) return "-" + digits;
  return f.plus ? "+" + digits : digits;
}

}  // namespace

void ExpandMessageVars(std::string& text) {
  // The text is written anew as it is read (a replacement in place would move the rest
  // of the text once for every field).
  std::string out;
  size_t i = 0, kept = 0;  // text[kept, i) is still to be copied
  while (i < text.size()) {
    if (i + 1 < text.size() && IsDBCSPair(&text[i])) {
      i += 2;
      continue;
    }
    if (text[i] != '#') {
      ++i;
      continue;
    }
    const FIELD f = ReadField(text, i);
    int value = 0;
    if (!FieldValue(f, value)) {
      i = f.end > i + 1 ? f.end : i + 1;
      continue;
    }
    out.append(text, kept, i - kept);
    out += Format(f, value);
    i = kept = f.end;
  }
  if (kept == 0) return;
  out.append(text, kept, std::string::npos);
  text.swap(out);
}
