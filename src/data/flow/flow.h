// One flow: an event script of a character, with a trigger that says when it may
// start, start conditions, an optional key-input sequence and its commands.
#pragma once
#include <cstdint>
#include <string>

#include "data/flow/cond.h"
#include "data/flow/flow_cmd.h"
#include "data/flow/key_cond.h"
#include "foundation/record.h"

// When a flow may start (member m_cTrigger).
enum FlowTrigger : int {
  TRIGGER_ALWAYS = 0,           // "常時"
  TRIGGER_DAMAGED = 1,          // "ダメージを受けた時"
  TRIGGER_KNOCKED = 2,          // "衝撃を受けた時"
  TRIGGER_DIED = 3,             // "死亡した時"
  TRIGGER_HIT_CHARA = 4,        // "キャラに当たった時"
  TRIGGER_HIT_BLOCK_CHARA = 5,  // "ブロックキャラに当たった時"
  TRIGGER_ON_BLOCK_CHARA = 6,   // "ブロックキャラに乗っている時"
  TRIGGER_HIT_BY_SHOT = 7,      // "ショットに当たった時"
  TRIGGER_HIT_ITEM = 8,         // "アイテムに当たった時"
  TRIGGER_HIT_BLOCK = 9,        // "ブロックに当たった時"
  TRIGGER_BLOCK_SIDE = 10,      // "自分の左右にブロックが当たった時"
  TRIGGER_BLOCK_LEFT = 11,      // "自分の左にブロックが当たった時"
  TRIGGER_BLOCK_RIGHT = 12,     // "自分の右にブロックが当たった時"
  TRIGGER_BLOCK_VERTICAL = 13,  // "自分の上下にブロックが当たった時"
  TRIGGER_BLOCK_ABOVE = 14,     // "自分の上にブロックが当たった時"
  TRIGGER_BLOCK_BELOW = 15,     // "自分の下にブロックが当たった時"
  TRIGGER_HERO_ON_ME = 16,      // "主人公に乗られている時"
  TRIGGER_CHARA_ON_ME = 17,     // "キャラに乗られている時"
  TRIGGER_ATTACK_DAMAGED = 18,  // "アタックでダメージを与えた時"
  TRIGGER_ATTACK_KNOCKED = 19,  // "アタックで衝撃を与えた時"
  TRIGGER_ATTACK_HIT = 20,      // "アタックを当てた時"
  TRIGGER_BEFORE_STAGE = 21,    // "ステージ開始前"
  TRIGGER_NONE = 22,            // "なし（フローの操作コマンドで実行）"
  TRIGGER_COUNT = 23
};

class cFlow : public cDataRecord {
 public:
  // A new flow: every member 0 or empty except the key-sequence tolerance (3).
  cFlow();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // Validates every command.
  void Validate();
  // Checks the palette references of every command.
  void ValidateCmdRefs();

  uint8_t m_cGroup = 0;          // FlowGroup
  uint8_t m_cId = 0;             // FlowId
  uint8_t m_cTestOnly = 0;       // the flow exists only in test play from the editing tool
  uint8_t m_cCondMode = 0;       // CondCombine
  uint8_t m_cCondLatch = 0;      // once the conditions held, later checks skip them
  uint8_t m_cTrigger = 0;        // FlowTrigger
  uint8_t m_cHitTarget = 0;      // a collision partner goes into the target slot below
  uint8_t m_cHitTargetSlot = 0;  // target slot 0-3
  uint8_t m_cKeyTolerance = 0;   // allowed gap between two steps of the key sequence
  uint8_t m_cKeyRepeat = 0;      // 1: the key sequence holds on every matching check
  std::string m_strMemo;         // the author's note; emptied after loading

  cSafeVector<cCond> m_Conds;
  cSafeVector<cKeyCond> m_KeyConds;
  cSafeVector<cFlowCmd> m_Cmds;
};

// Erases every test-play-only flow, keeping the order of the others.
void EraseTestPlayFlows(cSafeVector<cFlow>& flows);
// Reads a u32 count and that many flow bodies into fresh flows.
void ReadFlowVector(cSafeVector<cFlow>& flows, cDataFile* file);
// Writes a u32 count and the flow bodies.
void WriteFlowVector(cSafeVector<cFlow>& flows, cDataFile* file);
// Resizes a vector of flows, growing it with new flows.
void ResizeFlowVector(cSafeVector<cFlow>& flows, int count);
// Assigns a vector of flows element by element (their commands share the sub-records).
void AssignFlowVector(cSafeVector<cFlow>& dst, const cSafeVector<cFlow>& src);
