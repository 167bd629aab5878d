// The code language of "コードの実行": one statement of integer arithmetic on the
// common and stage variables, the statuses of the acting character, its targets and
// the hero, and a few system values.
//
// A statement is evaluated by rewriting its text: pass 1 replaces every parenthesised
// group that begins a word, and every call of a function, by its decimal value; pass 2
// splits what remains at the blanks into words (an "obj." prefix picks the character
// of a status word), reads every operand, then applies * / % before + - before =, the
// leftmost first within a level.  "=" clamps to the range of its left operand and
// stores at its width.  Errors are shown in error boxes; an error inside parentheses
// or a function argument yields 0 there and the statement goes on.
#pragma once
#include <string>
#include <vector>

class cCharaBase;

// Statements longer than this are evaluated up to it.
constexpr size_t kCodeStatementLimit = 5119;

// Evaluates one statement for the acting character: 1 on success, 0 when an error was
// met (what was stored before it stays).  On success the acting character's HP and SP
// gauges start with the change of its HP and SP.
int RunCode(const std::string& text, cCharaBase& chara);
// What a statement would do wrong when run: the texts of the error boxes it would show,
// in order, and what would end the program (a bad index; a phrase that follows "the
// statement"), "" when nothing would.
struct cCodeCheck {
  std::vector<std::string> boxes;
  std::string end;
  bool valueKnown = true;  // while checking: the value of the last pass is fixed by the text
};
// Parses text as RunCode does, with evaluation off: no variable, status or system value
// is read or written and no random number is drawn.  Their values are unknown, so a
// division fails only where the text itself fixes the divisor at 0; every other error
// is met as RunCode meets it, with the same message.
cCodeCheck CheckCode(const std::string& text);
// Pass 1 on text, then pass 2 on the rest; the statement's value.
int EvalCodeParens(const std::string& text, cCharaBase& chara);
// Pass 2 on a text whose parentheses are left in its words; the statement's value (the
// result of the last operator applied, or the last word's value without one).
int EvalCodeTokens(const std::string& text, cCharaBase& chara);
// Clamps *value in place (below lo gives lo, else above hi gives hi) and returns it.
int ClampInt(int* value, int lo, int hi);
