/*
 * Runs or checks one statement through the same evaluator, after cutting the text in the same way.
 * RunCode reads the error flag afterwards and compares HP and SP with their earlier values, while
 * CheckCode sets a check only for the length of the evaluation and leaves the error flag as it
 * found it.
 */
#include <algorithm>

#include "flow/code/code_errors.h"
#include "flow/code/code_lang.h"
#include "foundation/text.h"
#include "stage/chara/chara_base.h"

namespace {

int Change(int now, int before) {
  // The difference is taken in 64 bits, since 2000000000 less -2000000000 does not fit an int; it
  // gives 2147483647.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(now) - before, INT32_MIN, INT32_MAX));
}

// The statement as a C text: up to its first NUL and at most the statement limit,
// cut on a character boundary.
std::string StatementText(const std::string& text) {
  std::string s = text.substr(0, std::min(text.find('\0'), kCodeStatementLimit));
  if (s.size() == kCodeStatementLimit) {
    CutLoneLeadByte(s.data());
    s.resize(std::char_traits<char>::length(s.c_str()));
  }
  return s;
}

}  // namespace

int RunCode(const std::string& text, cCharaBase& chara) {
  ClearCodeError();
  const int hp = chara.m_nHP;
  const int sp = chara.m_nSP;
  EvalCodeParens(StatementText(text), chara);
  if (CodeErrorSet()) return 0;
  if (chara.m_nHP != hp) chara.StartHPGauge(Change(chara.m_nHP, hp));
  if (chara.m_nSP != sp) chara.StartSPGauge(Change(chara.m_nSP, sp));
  return 1;
}

cCodeCheck CheckCode(const std::string& text) {
  cCodeCheck check;
  cCharaBase nobody;  // never read while checking
  const bool wasError = CodeErrorSet();
  SetCodeCheck(&check);
  EvalCodeParens(StatementText(text), nobody);
  SetCodeCheck(nullptr);
  ClearCodeError();
  if (wasError) FailCode();
  return check;
}

int ClampInt(int* value, int lo, int hi) {
  if (*value < lo) {
    *value = lo;
  } else if (*value > hi) {
    *value = hi;
  }
  return *value;
}
