// The arrangeable integer parameters of each flow command kind: their captions and
// ranges (CmdParamTable, one row per CmdType), and the parallel accessor tables that
// read a parameter widened to int and write it back at its field's width.
#pragma once
#include <string>

#include "foundation/safe_container.h"

class cFlowCmd;

// One arrangeable parameter: the editing tool's caption and its range.
class cCmdParamDesc {
 public:
  void Set(const char* label, int nMinimum, int nMaximum) {
    m_strLabel = label;
    nMin = nMinimum;
    nMax = nMaximum;
  }
  std::string m_strLabel;
  int nMin = 0;
  int nMax = 0;
};

// 40 rows by CmdType once BuildCmdParamTable has run; kinds without arrangeable
// parameters have empty rows.
extern cSafeVector<cSafeVector<cCmdParamDesc>> CmdParamTable;
void BuildCmdParamTable();

// Getter: writes the field of parameter index, sign-extended, into value (an index the
// kind does not know writes nothing).  Setter: stores value truncated to the field.
using CmdParamGetFunc = void (*)(int& value, int index, cFlowCmd& cmd);
using CmdParamSetFunc = void (*)(int value, int index, cFlowCmd& cmd);
constexpr int kCmdParamKinds = 40;
// Null for the kinds that have no accessors; kinds 3, 4 and 7 have ones that do nothing.
extern const CmdParamGetFunc CmdParamGetTable[kCmdParamKinds];
extern const CmdParamSetFunc CmdParamSetTable[kCmdParamKinds];
