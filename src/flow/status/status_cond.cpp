/*
 * Evaluates a condition in two halves: the right operand is computed and stored in the condition,
 * then the left side is resolved to a value with its range, percentage base and storage width.
 * That width picks the comparison: 32, 16 or 8 bits. Because the right half runs first, its side
 * effects, such as a random draw or a refreshed deceleration, happen even when the left side then
 * turns out to be unreadable.
 */
#include "flow/status/status_cond.h"

#include "data/flow/cond.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/calc_op.h"
#include "flow/status/status_fields.h"
#include "foundation/random.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"

namespace {

// The left side: its value, range and the maximum its percentage is taken of.
struct LEFTSIDE {
  int nValue = 0;
  int nMin = 0, nMax = 0;
  // Stays 0 for everything but HP and SP, whose maxima are filled in.
  int nPercentOf = 0;
  int nBytes = 4;
};

// 0: false, 1: true, 2: compare `side`.
int ReadLeftSide(const cCond& cond, cCharaBase& actor, LEFTSIDE& side) {
  if (cond.m_cLeftKind == STATUSORVAR_VAR) {
    const int32_t* slot = VariableSlot(cond.m_cLeftScope, cond.m_sVariable);
    if (!slot) return 0;
    side = {*slot, -kStatusLimit, kStatusLimit, 0, 4};
    return 2;
  }
  if (cond.m_cLeftKind != STATUSORVAR_STATUS) return 0;
  cStatusRef ref;
  const int kind = cond.m_sIndex;
  if (cond.m_cObject == CMDOBJ_SYSTEM) {
    if (!SysValueRef(kind, ref)) return 0;
    // Unlimited lives are marked by a special value in the lives field, so comparing it as a
    // number would mean nothing.
    if (kind == SYSVAL_LIVES && LivesUnlimited()) return 0;
    side = {ref.Read(), SysValueRange[kind].nMin, SysValueRange[kind].nMax, 0, 4};
    return 2;
  }
  cCharaBase* chara = StatusObjectChara(actor, cond.m_cObject);
  if (!chara) return 0;
  // This has to come before the StatusOpRange lookups below, since it is what keeps an unlisted
  // kind from indexing the table.
  if (!CharaStatusRef(*chara, kind, cond.m_sVariable, ref)) return 1;
  // As a left side the body-hit power and the score are held from 0.
  const int lo = kind == STATUS_POWER || kind == STATUS_SCORE ? 0 : StatusOpRange[kind].nMin;
  side = {ref.Read(), lo, StatusOpRange[kind].nMax, 0, ref.nBytes};
  if (kind == STATUS_HP) side.nPercentOf = chara->m_Data.m_nMaxHP;
  if (kind == STATUS_SP) side.nPercentOf = chara->m_Data.m_nMaxSP;
  return 2;
}

int ClampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

bool ReadStatusOperand(cCharaBase& actor, int object, int kind, int index, int& value) {
  value = 0;
  cStatusRef ref;
  if (object == CMDOBJ_SYSTEM) {
    if (!SysValueRef(kind, ref)) return true;
    if ((kind == SYSVAL_TIME && NoTimeLimit()) || (kind == SYSVAL_LIVES && LivesUnlimited())) return true;
    value = ref.Read();
    return true;
  }
  cCharaBase* chara = StatusObjectChara(actor, object);
  if (!chara) return false;
  if (kind == STATUS_SIGHT && chara->m_nObjKind != OBJKIND_PLAYER) return false;
  // The deceleration is derived from the stop status and is refreshed only on this path; the left
  // side reads the status without touching it.
  if (kind == STATUS_STOP) chara->m_dDecel = StopToDecel(chara->m_Data.m_sStop);
  if (CharaStatusRef(*chara, kind, index, ref)) value = ref.Read();
  return true;
}

int CheckStatusCond(cCond& cond, cCharaBase& actor) {
  int right = 0;
  // An unlisted source leaves the right value at 0. A random source draws anew at every check.
  switch (cond.m_cRightSource) {
    case OPERAND_CONST: right = cond.m_nValue; break;
    case OPERAND_RANDOM: right = Random(cond.m_nRandLow, cond.m_nRandHigh); break;
    case OPERAND_STATUS:
      if (!ReadStatusOperand(actor, cond.m_cRightObject, cond.m_cRightStatus, cond.m_sRightVariable, right)) return 0;
      break;
    case OPERAND_VAR: right = ReadVariable(cond.m_cRightScope, cond.m_sRightVariable); break;
    default: break;
  }
  // The 32-bit and 16-bit tests are handed the condition and not `right`, so the store must
  // precede them.
  cond.m_nValue = right;

  LEFTSIDE left;
  const int found = ReadLeftSide(cond, actor, left);
  if (found != 2) return found;
  if (left.nBytes == 4) return TestCondValue32(left.nValue, left.nPercentOf, cond, left.nMin, left.nMax);
  if (left.nBytes == 2)
    return TestCondValue16(static_cast<int16_t>(left.nValue), static_cast<int16_t>(left.nPercentOf), cond,
                           static_cast<int16_t>(left.nMin), static_cast<int16_t>(left.nMax));
  // Only a percentage is clamped to the left side's range; a plain right value is just cut to 8
  // bits, so 300 compares as 44.
  const int r = cond.m_cPercent ? ClampTo(CalcPercent(left.nPercentOf, right), left.nMin, left.nMax) : right;
  return CompareByOp8(static_cast<int8_t>(left.nValue), static_cast<int8_t>(r), cond.m_cOperator);
}
