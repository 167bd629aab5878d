// The word tables of the code language.  Each is searched in order up to its empty
// entry; words match exactly, case included.
#pragma once
#include <string>

extern const char* const CodeFuncNames[];  // "rand"
extern const char* const CodeOperators[];  // "=", "+", "-", "*", "/", "%"
extern const int CodeOpPriority[];         // by operator: 2, 1, 1, 0, 0, 0 (lower runs first)
extern const char* const CodeObjects[];    // "my", "tg", "tg1" .. "tg4", "pl", "sys"
extern const char* const CodeScopes[];     // "C" common, "S" stage variables
extern const char* const CodeStatuses[];   // "v1" .. "v8", "hp", "sp", ... "getsc"
extern const char* const CodeSysValues[];  // "time", "scrlx", "scrly", "score", "life"

enum eCodeOperator : int {
  CODEOP_ASSIGN = 0,
  CODEOP_ADD,
  CODEOP_SUB,
  CODEOP_MUL,
  CODEOP_DIV,
  CODEOP_MOD,
  CODEOP_COUNT
};
enum eCodeObject : int {
  CODEOBJ_MY = 0,
  CODEOBJ_TG,
  CODEOBJ_TG1,
  CODEOBJ_TG2,
  CODEOBJ_TG3,
  CODEOBJ_TG4,
  CODEOBJ_PL,
  CODEOBJ_SYS,
  CODEOBJ_COUNT
};
// Status words: v1 to v8 (character variables 1 to 8), then the status kinds from HP
// on in their order (word index - 7 is the status kind).
enum eCodeStatus : int {
  CODESTATUS_V1 = 0,
  CODESTATUS_V8 = 7,
  CODESTATUS_HP = 8,
  CODESTATUS_SP,
  CODESTATUS_MHP,
  CODESTATUS_MSP,
  CODESTATUS_CID,
  CODESTATUS_Z,
  CODESTATUS_MARK,
  CODESTATUS_SIGHT,
  CODESTATUS_POWER,
  CODESTATUS_IMP,
  CODESTATUS_DEF,
  CODESTATUS_IMPD,
  CODESTATUS_STOP,
  CODESTATUS_GETSC,
  CODESTATUS_COUNT
};

// Index of word in table, -1 when it is not there.
int FindCodeWord(const char* const* table, const std::string& word);
