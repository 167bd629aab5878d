// Pass 1 of the code language: parenthesised groups that begin a word and function
// calls become their decimal values, and the scan starts again at the word.
#include <vector>

#include "flow/code/code_errors.h"
#include "flow/code/code_lang.h"
#include "flow/code/code_tables.h"
#include "foundation/random.h"

namespace {

constexpr size_t kNone = std::string::npos;

// The ")" that closes the "(" at open, counting nested pairs; kNone when the text ends
// first.
size_t MatchingParen(const std::string& text, size_t open) {
  int depth = 1;
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return kNone;
}

// text[from, to) becomes the decimal value (while checking, a value the text does not fix
// becomes the unknown mark).
void Splice(std::string& text, size_t from, size_t to, int value, bool known = true) {
  text = text.substr(0, from) + (known ? std::to_string(value) : std::string(1, kCodeUnknownMark)) + text.substr(to);
}

// The function whose name the word from w spells at one of its "(" (the parentheses
// themselves are not part of the name; a ")" ends the search): its index, its name and
// the position of that "(" in open.  -1 when none.
int FindFunction(const std::string& text, size_t w, std::string& name, size_t& open) {
  name.clear();
  for (size_t s = w; s < text.size() && text[s] != ')'; ++s) {
    if (text[s] != '(') {
      name += text[s];
      continue;
    }
    const int f = FindCodeWord(CodeFuncNames, name);
    if (f >= 0) {
      open = s;
      return f;
    }
  }
  return -1;
}

// The arguments of the call whose "(" is at open, each evaluated, empty ones dropped;
// close is set to the call's ")".  False when the text ends first.
bool CollectArgs(const std::string& text, size_t open, cCharaBase& chara, std::vector<int>& args, size_t& close) {
  int depth = 0;
  std::string arg;
  for (size_t s = open + 1; s < text.size(); ++s) {
    const char c = text[s];
    if (depth == 0 && (c == ',' || c == ')')) {
      if (!arg.empty()) args.push_back(EvalCodeParens(arg, chara));
      arg.clear();
      if (c == ')') {
        close = s;
        return true;
      }
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    arg += c;
  }
  return false;
}

}  // namespace

int EvalCodeParens(const std::string& text, cCharaBase& chara) {
  std::string work = text;
  size_t w = 0;
  size_t p = 0;
  while (p < work.size()) {
    if (work[p] == ' ') {
      w = ++p;
      continue;
    }
    if (work[p] != '(') {
      ++p;
      continue;
    }
    const size_t close = MatchingParen(work, p);
    if (close == kNone) {
      CodeErrorBox("\")\"が見つかりません！");
      return FailCode();
    }
    if (p == w) {
      const int value = EvalCodeParens(work.substr(p + 1, close - p - 1), chara);
      Splice(work, w, close + 1, value, !CodeCheck() || CodeCheck()->valueKnown);
      continue;
    }
    std::string name;
    size_t open = kNone;
    if (FindFunction(work, w, name, open) < 0) {
      ++p;
      continue;
    }
    std::vector<int> args;
    size_t end = kNone;
    if (!CollectArgs(work, open, chara, args, end)) {
      CodeErrorBox("関数 %s で\")\"が見つかりません！", name);
      return FailCode();
    }
    if (args.size() != 2) {
      CodeErrorBox("関数 %s の引数が不正です！", name);
      return FailCode();
    }
    if (CodeCheck()) {
      Splice(work, w, end + 1, 0, false);  // no number is drawn
    } else {
      Splice(work, w, end + 1, Random(args[0], args[1]));
    }
    p = w;
  }
  return EvalCodeTokens(work, chara);
}
