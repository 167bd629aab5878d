/*
 * Holds the word lists of the language and the one lookup over them. Positions carry the meaning:
 * the enums and CodeOpPriority go by index, so a reordered or inserted word needs them changed
 * too, and each word list must keep its empty last entry, which ends the search.
 */
#include "flow/code/code_tables.h"

const char* const CodeFuncNames[] = {"rand", ""};
const char* const CodeOperators[] = {"=", "+", "-", "*", "/", "%", ""};
const int CodeOpPriority[] = {2, 1, 1, 0, 0, 0};
const char* const CodeObjects[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys", ""};
const char* const CodeScopes[] = {"C", "S", ""};
const char* const CodeStatuses[] = {"v1",    "v2",  "v3",  "v4",   "v5",   "v6",    "v7",   "v8",
                                    "hp",    "sp",  "mhp", "msp",  "cid",  "z",     "mark", "sight",
                                    "power", "imp", "def", "impd", "stop", "getsc", ""};
const char* const CodeSysValues[] = {"time", "scrlx", "scrly", "score", "life", ""};

int FindCodeWord(const char* const* table, const std::string& word) {
  for (int i = 0; table[i][0] != '\0'; ++i)
    if (word == table[i]) return i;
  return -1;
}
