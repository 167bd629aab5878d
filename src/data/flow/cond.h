// Conditions: one comparison of a variable, a status, a status flag, a state or a
// distance (cCond), and the condition list of a command (cCondList).
#pragma once
#include <cstdint>

#include "foundation/record.h"

// What a condition tests (member m_cKind).
enum CondKind : int {
  COND_NONE = 0,        // "" never holds
  COND_COMMON_VAR = 1,  // "コモン変数条件"
  COND_STAGE_VAR = 2,   // "ステージ変数条件"
  COND_CHARA_VAR = 3,   // "キャラ変数条件"
  COND_STATUS = 4,      // "ステータス条件"
  COND_STATUS2 = 5,     // "ステータス条件2" (a status flag)
  COND_STATUS3 = 6,     // "ステータス条件3" (a state)
  COND_DISTANCE = 7     // "距離条件"
};

// Comparison of the left side L with the right side R; any other value never holds.
enum CompareOp : int {
  CMP_EQUAL = 0,        // L = R
  CMP_NOT_EQUAL = 1,    // L != R
  CMP_GREATER_EQ = 2,   // L >= R
  CMP_LESS_EQ = 3,      // L <= R
  CMP_GREATER = 4,      // L > R
  CMP_LESS = 5,         // L < R
  CMP_MULTIPLE = 6,     // R = 0 or |L| mod R = 0
  CMP_NOT_MULTIPLE = 7  // R != 0 and |L| mod R != 0
};

// How a list of conditions combines; any other value never holds.
enum CondCombine : int {
  CONDCOMBINE_ALL = 0,  // "全ての条件が真なら成立" (an empty list holds)
  CONDCOMBINE_ANY = 1   // "1つ以上の条件が真なら成立"
};

// States tested by kind 6 (member m_sIndex).
enum eCondState : int {
  CONDSTATE_FACING_LEFT = 0,   // "左向き"
  CONDSTATE_FACING_RIGHT = 1,  // "右向き"
  CONDSTATE_ON_BLOCK = 2,      // "ブロックに乗っている(ブロックキャラも含む)"
  CONDSTATE_ON_SCREEN = 3,     // "画面内にいる"
  CONDSTATE_EXISTS = 4         // "存在している"
};

// Area shapes of kind 7 (member m_cShape).
enum eCondArea : int {
  CONDAREA_ROW = 0,      // "横"
  CONDAREA_FRONT = 1,    // "前"
  CONDAREA_BACK = 2,     // "後"
  CONDAREA_COLUMN = 3,   // "縦"
  CONDAREA_FRONT_Y = 4,  // "前Y"
  CONDAREA_BACK_Y = 5,   // "後Y"
  CONDAREA_CIRCLE = 6    // "円"
};

// Area display of kind 7 (member m_cLeftKind): 0 "表示しない", 1 "表示する",
// 2 "テストプレイ時のみ表示".
enum eCondAreaShow : int { CONDSHOW_HIDDEN = 0, CONDSHOW_SHOWN = 1, CONDSHOW_TEST_PLAY = 2 };

class cCond : public cDataRecord {
 public:
  cCond() { Clear(); }
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;

  // The members are laid out widest first, so that a condition takes 48 bytes with its
  // record base (flows and placements hold long lists of them); the file order is the
  // registration's.
  int32_t m_nValue = 0;          // right operand (kinds 1-4); distance in half-blocks (kind 7)
  int32_t m_nRandLow = 0;        // kind 4, random right operand: lower bound
  int32_t m_nRandHigh = 0;       // kind 4, random right operand: upper bound
  int16_t m_sIndex = 0;          // status / system value / status flag / state / area colour (low byte)
  int16_t m_sVariable = 0;       // variable number (kinds 1-4); right operand (kind 5)
  int16_t m_sRightVariable = 0;  // kind 4: variable of the right side; kind 7: extra distance in dots
  uint8_t m_cKind = 0;           // CondKind
  uint8_t m_cObject = 0;         // kinds 4-6: 0 self, 1-4 targets, 5 system; kind 7: 0 hero, 1-4 targets
  uint8_t m_cLeftKind = 0;       // kind 4: 0 status, 1 variable; kind 7: area display
  uint8_t m_cLeftScope = 0;      // kind 4 variable: 0 common, 1 stage
  uint8_t m_cRightSource = 0;    // kind 4: eOperandSource; kind 7: shown while inactive
  uint8_t m_cRightObject = 0;    // kind 4: object of a status operand; kind 7: second display switch
  uint8_t m_cRightStatus = 0;    // kind 4: status or system value of the right side
  uint8_t m_cRightScope = 0;     // kind 4: scope of a variable operand
  uint8_t m_cOperator = 0;       // CompareOp; kind 6: 0 holds, 1 does not; kind 7: 0 inside, 1 outside
  uint8_t m_cPercent = 0;        // kind 4: percentage of the maximum (HP, SP) / held in range
  uint8_t m_cShape = 0;          // kind 7: eCondArea
};

class cCondList : public cDataRecord {
 public:
  cCondList() { Clear(); }
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  uint8_t m_cUse = 0;      // 0: the list is ignored and its owner acts unconditionally
  uint8_t m_cCombine = 0;  // CondCombine
  cSafeVector<cCond> m_Conds;
};

// Reads a u32 count and that many condition bodies into fresh conditions.
void ReadCondVector(cSafeVector<cCond>& list, cDataFile* file);
// Writes a u32 count and the condition bodies.
void WriteCondVector(cSafeVector<cCond>& list, cDataFile* file);
// Assigns a vector of conditions element by element.
void AssignCondVector(cSafeVector<cCond>& dst, const cSafeVector<cCond>& src);
