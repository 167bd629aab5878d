// One evaluated word of a code statement.
#pragma once

class cCharaBase;

enum eCodeTokenKind : int {
  CODETOKEN_NUMBER = 0,
  CODETOKEN_VARIABLE = 1,
  CODETOKEN_STATUS = 2,
  CODETOKEN_SYSVALUE = 3,
  CODETOKEN_OPERATOR = 4
};

class cCodeToken {
 public:
  // A token of width 4, range -999999 to 999999 and no character.
  void Set(int value, void* storage, int kind) {
    m_nKind = kind;
    m_nValue = value;
    m_pStorage = storage;
    m_nWidth = 4;
    m_nMin = -999999;
    m_nMax = 999999;
    m_pChara = nullptr;
    m_bKnown = true;
  }

  int m_nKind = CODETOKEN_NUMBER;  // eCodeTokenKind
  int m_nValue = 0;                // read when the word was classified
  void* m_pStorage = nullptr;      // the variable or member; null for numbers and results
  int m_nWidth = 4;                // bytes: 1, 2 or 4
  int m_nOperator = 0;             // into CodeOperators
  int m_nMin = -999999;
  int m_nMax = 999999;
  int m_nStatus = 0;               // into CodeStatuses
  int m_nSysValue = 0;             // into CodeSysValues
  cCharaBase* m_pChara = nullptr;  // the owner of a status
  bool m_bKnown = true;            // while checking: the value is fixed by the text
};
