// Pass 2 of the code language: the words of a statement, their classes, and the
// operators applied by priority.
#include <cstdint>
#include <vector>

#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow/code/code_errors.h"
#include "flow/code/code_lang.h"
#include "flow/code/code_tables.h"
#include "flow/code/code_token.h"
#include "flow/status/status_fields.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"

namespace {

// The element size of a token list that bad token indexes report.
constexpr int kCodeTokenSize = 40;
// The stage variables of the stage-play mode.
constexpr int kStageVariableCount = 1000;

// While checking: a word whose value the text does not fix.
void SetUnknown(cCodeToken& t, int kind) {
  // With null storage, no assignment can write through an unknown word.
  t.Set(0, nullptr, kind);
  t.m_bKnown = false;
}

// Set must come first because it resets the width to 4; in the other order a 1 or 2 byte field
// would be written too wide.
void SetStored(cCodeToken& t, const cStatusRef& ref, int kind) {
  t.Set(ref.Read(), ref.pStorage, kind);
  t.m_nWidth = ref.nBytes;
}

// The character an object names; false ends the statement (an empty target slot
// silently, an object outside the table with its box).
bool ResolveObject(int object, cCharaBase& chara, cCharaBase*& owner) {
  // chara only fills the place of the owner here: ClassifyStatus returns before reading it while
  // checking, but a null owner would end the statement.
  if (CodeCheck() && object >= CODEOBJ_TG && object <= CODEOBJ_PL) {
    owner = &chara;  // a target or the hero may be there when the statement runs
    return true;
  }
  switch (object) {
    case CODEOBJ_MY: owner = &chara; return true;
    case CODEOBJ_TG:
    case CODEOBJ_TG1:
    case CODEOBJ_TG2:
    case CODEOBJ_TG3:
    case CODEOBJ_TG4:
      // "tg" and "tg1" both mean slot 0, and "tg4" means slot 3.
      owner = chara.m_Targets.At(object == CODEOBJ_TG ? 0 : object - CODEOBJ_TG1);
      return owner != nullptr;
    // A missing hero is not refused here. ClassifyStatus turns the null owner down, while a
    // variable or a number behind the prefix does not need one.
    case CODEOBJ_PL: owner = FirstHero(); return true;
    case CODEOBJ_SYS: owner = nullptr; return true;
    default: CodeErrorBox("オブジェクトの設定エラー!"); return false;
  }
}

bool ClassifyVariable(const std::string& word, cCodeToken& t) {
  const int scope = FindCodeWord(CodeScopes, word.substr(0, 1));
  if (scope != VARSCOPE_COMMON && scope != VARSCOPE_STAGE) {
    CodeDebugBox("変数の識別エラー（未定義？）");
    return false;
  }
  if (cCodeCheck* check = CodeCheck()) {
    const int index = CodeAtoi(word.substr(1));
    const int count = scope == VARSCOPE_COMMON ? kCommonVariableCount : kStageVariableCount;
    // Only the first thing that would end the program is kept, so an earlier entry is not
    // overwritten.
    if ((index < 0 || index >= count) && check->end.empty())
      check->end = "names " + std::string(scope == VARSCOPE_COMMON ? "common" : "stage") + " variable " +
                   std::to_string(index) + ", outside the variables 0 to " + std::to_string(count - 1);
    SetUnknown(t, CODETOKEN_VARIABLE);
    return true;
  }
  int32_t* slot = VariableSlot(scope, CodeAtoi(word.substr(1)));
  // Without a slot the word reads as 0 and its null storage makes an assignment to it store
  // nothing.
  t.Set(slot ? *slot : 0, slot, CODETOKEN_VARIABLE);
  return true;
}

// A status word of owner; a status with no character ("sys." or no hero) ends the
// statement.
bool ClassifyStatus(int status, cCharaBase* owner, cCodeToken& t) {
  if (!owner) return false;
  cStatusRef ref;
  const bool var = status <= CODESTATUS_V8;
  // "v1" to "v8" share one kind and are told apart by the number status + 1 passed below. From
  // "hp" on each word has its own kind: "hp", index 8, gives the one right after STATUS_CHARA_VAR.
  const int kind = var ? STATUS_CHARA_VAR : status - CODESTATUS_V8 + STATUS_CHARA_VAR;
  if (CodeCheck() && status >= 0 && status < CODESTATUS_COUNT) {
    SetUnknown(t, CODETOKEN_STATUS);
    t.m_nStatus = status;
    return true;
  }
  if (status < 0 || status >= CODESTATUS_COUNT || !CharaStatusRef(*owner, kind, status + 1, ref)) {
    CodeDebugBox("ステータスの識別エラー（未定義？）");
    return false;
  }
  SetStored(t, ref, CODETOKEN_STATUS);
  t.m_nStatus = status;
  t.m_pChara = owner;
  t.m_nMin = StatusOpRange[kind].nMin;
  t.m_nMax = StatusOpRange[kind].nMax;
  // These limits replace the table's: HP and SP may rise only to the character's own maximums, and
  // a maximum may not be set below 1.
  if (status == CODESTATUS_HP) t.m_nMax = owner->m_Data.m_nMaxHP;
  if (status == CODESTATUS_SP) t.m_nMax = owner->m_Data.m_nMaxSP;
  if (status == CODESTATUS_MHP || status == CODESTATUS_MSP) t.m_nMin = 1;
  return true;
}

void ClassifySysValue(int value, cCodeToken& t) {
  if (CodeCheck()) {
    SetUnknown(t, CODETOKEN_SYSVALUE);
    t.m_nSysValue = value;
    return;
  }
  cStatusRef ref;
  SysValueRef(value, ref);
  SetStored(t, ref, CODETOKEN_SYSVALUE);
  t.m_nSysValue = value;
  t.m_nMin = SysValueRange[value].nMin;
  t.m_nMax = SysValueRange[value].nMax;
  // With unlimited lives the word reads as 0, and since both limits are kUnlimitedLives an
  // assignment of any value stores that one again.
  if (value == SYSVAL_LIVES && LivesUnlimited()) {
    t.m_nValue = 0;
    t.m_nMin = t.m_nMax = kUnlimitedLives;
  }
}

// One completed word; false ends the statement.
bool ClassifyWord(const std::string& word, int object, cCharaBase& chara, cCodeToken& t) {
  // Operators must match as whole words, so "-" alone is an operator while "-5" goes on to be read
  // as a number.
  const int op = FindCodeWord(CodeOperators, word);
  if (op >= 0) {
    t.Set(0, nullptr, CODETOKEN_OPERATOR);
    t.m_nOperator = op;
    return true;
  }
  cCharaBase* owner = nullptr;
  if (!ResolveObject(object, chara, owner)) return false;
  // The word is not empty, as ReadWords skips empty ones. A capital C or S settles the class
  // before the status table is searched; the status words are all in lower case.
  if (word[0] == 'C' || word[0] == 'S') return ClassifyVariable(word, t);
  const int status = FindCodeWord(CodeStatuses, word);
  if (status >= 0) return ClassifyStatus(status, owner, t);
  const int value = FindCodeWord(CodeSysValues, word);
  if (value >= 0) {
    ClassifySysValue(value, t);
    return true;
  }
  // Whatever matched nothing above is taken as a number, so a misspelt word without leading digits
  // counts as 0 and raises no error.
  t.Set(CodeAtoi(word), nullptr, CODETOKEN_NUMBER);
  if (CodeCheck() && word.find(kCodeUnknownMark) != std::string::npos) SetUnknown(t, CODETOKEN_NUMBER);
  return true;
}

// The words of text as tokens; false ends the statement.
bool ReadWords(const std::string& text, cCharaBase& chara, std::vector<cCodeToken>& tokens) {
  std::string word;
  int object = CODEOBJ_MY;
  bool wordSinceObject = false;
  // The loop goes one step past the end, where the NUL acts as a blank and completes the last
  // word.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c != ' ' && c != '.' && c != '\0') {
      word += c;
      continue;
    }
    if (c == '.') {
      const int found = FindCodeWord(CodeObjects, word);
      if (found >= 0) {
        object = found;
      } else if (!wordSinceObject) {
        CodeErrorBox("オブジェクト \"%s.\" が認識できません！", word);
        return false;
      }
      word.clear();
      wordSinceObject = false;
      continue;
    }
    if (word.empty()) continue;
    cCodeToken t;
    if (!ClassifyWord(word, object, chara, t)) return false;
    tokens.push_back(t);
    // A prefix holds for one word: in "tg.hp = sp" the sp is that of the acting character.
    object = CODEOBJ_MY;
    word.clear();
    wordSinceObject = true;
  }
  return true;
}

void Store(const cCodeToken& a, int v) {
  cStatusRef ref;
  ref.pStorage = a.m_pStorage;
  ref.nBytes = a.m_nWidth;
  ref.Write(v);
}

// Must run after Store, because it works from the values now in the character and the stage.
void AfterAssign(const cCodeToken& a, cCharaBase& chara) {
  cCharaBase* c = a.m_pChara;
  if (a.m_nKind == CODETOKEN_STATUS && c) {
    switch (a.m_nStatus) {
      case CODESTATUS_HP:
        // The acting character is left out here, as the actor is in KillByCmd.
        if (c != &chara && c->m_nHP <= 0 && g_pModeStage) g_pModeStage->m_bCheckHitPoints = 1;
        break;
      // Brings HP into the new range: 80 with a new maximum of 50 becomes 50, and 0 is raised to
      // 1.
      case CODESTATUS_MHP: ClampInt(&c->m_nHP, 1, c->m_Data.m_nMaxHP); break;
      case CODESTATUS_MSP: ClampInt(&c->m_nSP, 1, c->m_Data.m_nMaxSP); break;
      case CODESTATUS_SIGHT: ApplySight(*c); break;
      default: break;
    }
  }
  if (a.m_nKind == CODETOKEN_SYSVALUE && a.m_nSysValue == SYSVAL_SCROLL_X) ReapplyAutoScroll(0);
  if (a.m_nKind == CODETOKEN_SYSVALUE && a.m_nSysValue == SYSVAL_SCROLL_Y) ReapplyAutoScroll(1);
}

// Sums, differences and products are formed unsigned, where overflow is defined: 2147483647 + 1
// wraps to -2147483648.
int Wrap(uint32_t v) { return static_cast<int>(v); }

// One operator on its neighbours; false ends the statement (division by 0).  known:
// whether the text fixes the result (while checking; nothing is stored then).
bool ApplyOperator(int op, const cCodeToken& a, const cCodeToken& b, const std::string& text, cCharaBase& chara,
                   int& result, bool& known) {
  const int x = a.m_nValue;
  const int y = b.m_nValue;
  known = a.m_bKnown && b.m_bKnown;
  switch (op) {
    case CODEOP_ASSIGN: {
      // The clamped copy is both stored and returned as the result: "C1 = 2000000" stores and
      // yields 999999.
      int v = y;
      ClampInt(&v, a.m_nMin, a.m_nMax);
      // The range of a number or a variable is fixed; those of statuses and system
      // values depend on the character and the game.
      known = b.m_bKnown && (a.m_nKind == CODETOKEN_NUMBER || a.m_nKind == CODETOKEN_VARIABLE);
      if (a.m_pStorage && !CodeCheck()) {
        Store(a, v);
        AfterAssign(a, chara);
      }
      result = v;
      return true;
    }
    case CODEOP_ADD: result = Wrap(static_cast<uint32_t>(x) + static_cast<uint32_t>(y)); return true;
    case CODEOP_SUB: result = Wrap(static_cast<uint32_t>(x) - static_cast<uint32_t>(y)); return true;
    case CODEOP_MUL: result = Wrap(static_cast<uint32_t>(x) * static_cast<uint32_t>(y)); return true;
    case CODEOP_DIV:
    case CODEOP_MOD:
      // Tested before y, because an unknown word carries the value 0 and would be reported as a
      // division by 0.
      if (!b.m_bKnown) {
        result = 0;  // the divisor is only known when the statement runs
        return true;
      }
      if (y == 0) {
        CodeErrorBox("0除算が行われました！(%s)", text);
        return false;
      }
      // The smallest int divided by -1 does not fit an int and may stop the program, so the
      // quotient is a wrapping negation and the remainder is 0.
      if (y == -1) {
        result = op == CODEOP_DIV ? Wrap(0u - static_cast<uint32_t>(x)) : 0;
      } else {
        result = op == CODEOP_DIV ? x / y : x % y;
      }
      return true;
    default: CodeDebugBox("演算子のエラー（未定義？）"); return false;
  }
}

}  // namespace

// Applies the leftmost operator of the current level and puts its result in the list as a number,
// until the level has none left. "2 + 3 * 4" becomes "2 + 12" at level 0 and 14 at level 1;
// assignments wait for level 2.
int EvalCodeTokens(const std::string& text, cCharaBase& chara) {
  std::vector<cCodeToken> tokens;
  // All words are read before the first operator is applied, so a store in this pass does not
  // change a value already read, and a bad word ends the statement before this pass stores
  // anything.
  if (!ReadWords(text, chara, tokens)) return FailCode();
  int r = tokens.empty() ? 0 : tokens.back().m_nValue;
  bool known = tokens.empty() || tokens.back().m_bKnown;
  const bool keepRight = g_SystemData.m_bCompat752 != 0;
  for (int level = 0; level <= 2; ++level) {
    for (;;) {
      size_t i = 0;
      while (i < tokens.size() &&
             !(tokens[i].m_nKind == CODETOKEN_OPERATOR && tokens[i].m_nOperator >= 0 &&
               tokens[i].m_nOperator < CODEOP_COUNT && CodeOpPriority[tokens[i].m_nOperator] == level))
        ++i;
      if (i == tokens.size()) break;
      // This test guards the reads of tokens[i - 1] and tokens[i + 1] below. The index reported is
      // the one that would be missed: -1 on the left, the list size on the right.
      if (i == 0 || i + 1 == tokens.size()) {
        if (cCodeCheck* check = CodeCheck()) {
          if (check->end.empty())
            check->end = std::string("has the operator \"") + CodeOperators[tokens[i].m_nOperator] +
                         "\" without an operand on its " + (i == 0 ? "left" : "right");
          return FailCode();
        }
        ReportBadIndex('V', i == 0 ? -1 : static_cast<int>(i + 1), static_cast<int>(tokens.size()), kCodeTokenSize);
        return FailCode();
      }
      int result = 0;
      bool resultKnown = true;
      if (!ApplyOperator(tokens[i].m_nOperator, tokens[i - 1], tokens[i + 1], text, chara, result, resultKnown))
        return FailCode();
      cCodeToken res;
      res.Set(result, nullptr, CODETOKEN_NUMBER);
      res.m_bKnown = resultKnown;
      known = resultKnown;
      const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(i - 1);
      // Normally both operands and the operator give way to the result, so in "C1 = C2 = 5" the
      // second "=" has a plain number on its left and stores nothing. With keepRight the right
      // operand stays behind the result, and C2 is then assigned 5.
      tokens.erase(first, first + (keepRight ? 2 : 3));
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1), res);
      r = result;
    }
  }
  // EvalCodeParens reads this after a nested group to choose between splicing in the number and
  // the unknown mark.
  if (CodeCheck()) CodeCheck()->valueKnown = known;
  return r;
}
