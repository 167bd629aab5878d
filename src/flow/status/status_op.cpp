/*
 * Carries out one calculation command: the operand is fetched first, then the target is picked by
 * type and object, and the result is stored within the target's range. Variables are changed in
 * place, while system values and most character statuses go through a cStatusRef at their stored
 * width. HP and SP instead hand a difference to AddHP or AddSP. Values that depend on a changed
 * status are brought up to date right after the store.
 */
#include "flow/status/status_op.h"

#include <algorithm>

#include "data/flow/flow_cmd.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/calc_op.h"
#include "flow/status/status_cond.h"
#include "flow/status/status_fields.h"
#include "foundation/random.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"

namespace {

// One calculation on a stored number at its width, the percentage flag applied first.
void ApplyToRef(const cStatusRef& ref, int x, int op, bool percent, int lo, int hi) {
  if (ref.nBytes == 4) {
    int v = ref.Read();
    if (percent) x = CalcPercent(v, x);
    ApplyCalcOp32(&v, x, op, lo, hi);
    ref.Write(v);
  } else if (ref.nBytes == 2) {
    // The bounds are narrowed with the value, so a range in the tables must fit the width of the
    // number it limits.
    int16_t v = static_cast<int16_t>(ref.Read());
    if (percent) x = static_cast<int16_t>(CalcPercent16(v, static_cast<int16_t>(x)));
    ApplyCalcOp16(&v, x, op, static_cast<int16_t>(lo), static_cast<int16_t>(hi));
    ref.Write(v);
  } else {
    int8_t v = static_cast<int8_t>(ref.Read());
    if (percent) x = static_cast<int8_t>(CalcPercent8(v, static_cast<int8_t>(x)));
    ApplyCalcOp8(&v, x, op, static_cast<int8_t>(lo), static_cast<int8_t>(hi));
    ref.Write(v);
  }
}

// Subtracts in 64 bits, since two ints can lie further apart than an int holds: from -2147483648
// to 999999 is 2148483647, returned as 2147483647.
int ClampedDelta(long long to, long long from) {
  return static_cast<int>(std::clamp<long long>(to - from, INT32_MIN, INT32_MAX));
}

void RequestHitPointCheck(const cCharaBase& target, const cCharaBase& actor) {
  if (&target != &actor && target.m_nHP <= 0 && g_pModeStage) g_pModeStage->m_bCheckHitPoints = 1;
}

// HP (kind 1) or SP (kind 2) by the calculation mode, through AddHP / AddSP.
void ApplyToPoints(cCharaBase& target, cCharaBase& actor, int kind, int x, const cSafeVector<int32_t>& p) {
  const bool hp = kind == STATUS_HP;
  const int cur = hp ? target.m_nHP : target.m_nSP;
  const int maximum = hp ? target.m_Data.m_nMaxHP : target.m_Data.m_nMaxSP;
  switch (p.At(STATUSOP_CALC_MODE)) {
    case CALCMODE_NORMAL: break;
    case CALCMODE_PERCENT_OF_MAX: x = CalcPercent(maximum, x); break;
    case CALCMODE_PERCENT_OF_CURRENT: x = CalcPercent(cur, x); break;
    default: return;
  }
  // The operation runs on a copy and only the difference is passed on: HP 80 with a result of 30
  // gives -50. The maximum is not applied here.
  int copy = cur;
  ApplyCalcOp32(&copy, x, p.At(STATUSOP_OP), 0, kStatusLimit);
  const bool gauge = p.At(STATUSOP_GAUGE) != 0;
  if (hp) {
    target.AddHP(ClampedDelta(copy, cur), true, gauge);
    // Tests the HP that AddHP leaves behind, so it has to come second.
    RequestHitPointCheck(target, actor);
  } else {
    target.AddSP(ClampedDelta(copy, cur), gauge);
  }
}

void ApplyToChara(cCharaBase& target, cCharaBase& actor, int x, const cSafeVector<int32_t>& p) {
  const int kind = p.At(STATUSOP_KIND);
  if (kind == STATUS_HP || kind == STATUS_SP) {
    ApplyToPoints(target, actor, kind, x, p);
    return;
  }
  if (kind == STATUS_SIGHT && target.m_nObjKind != OBJKIND_PLAYER) return;
  cStatusRef ref;
  // Also guards the range lookup below, which kind indexes directly.
  if (!CharaStatusRef(target, kind, p.At(STATUSOP_INDEX), ref)) return;
  ApplyToRef(ref, x, p.At(STATUSOP_OP), p.At(STATUSOP_PERCENT) != 0, StatusOpRange[kind].nMin,
             StatusOpRange[kind].nMax);
  switch (kind) {
    case STATUS_MAX_HP:
      // HP 300 under a maximum lowered to 200 becomes 200; a raised maximum leaves HP alone.
      target.m_nHP = std::min(target.m_nHP, target.m_Data.m_nMaxHP);
      RequestHitPointCheck(target, actor);
      break;
    case STATUS_MAX_SP: target.m_nSP = std::min(target.m_nSP, target.m_Data.m_nMaxSP); break;
    case STATUS_SIGHT: ApplySight(target); break;
    case STATUS_STOP: target.m_dDecel = StopToDecel(target.m_Data.m_sStop); break;
    default: break;
  }
}

void ApplyToSystem(int x, const cSafeVector<int32_t>& p) {
  const int value = p.At(STATUSOP_KIND);
  cStatusRef ref;
  if (!SysValueRef(value, ref)) return;
  if (value == SYSVAL_LIVES && LivesUnlimited()) return;
  ApplyToRef(ref, x, p.At(STATUSOP_OP), p.At(STATUSOP_PERCENT) != 0, SysValueRange[value].nMin,
             SysValueRange[value].nMax);
  if (value == SYSVAL_SCROLL_X) ReapplyAutoScroll(0);
  if (value == SYSVAL_SCROLL_Y) ReapplyAutoScroll(1);
}

}  // namespace

int CmdStatusOp(cCharaBase& actor, cFlowCmd& cmd) {
  const cSafeVector<int32_t>& p = cmd.m_Params;
  int x = 0;
  switch (p.At(STATUSOP_SOURCE)) {
    case OPERAND_CONST: x = p.At(STATUSOP_CONST); break;
    // Drawn before the target is looked up, so a command with an empty target slot still uses a
    // draw.
    case OPERAND_RANDOM: x = Random(p.At(STATUSOP_RAND_A), p.At(STATUSOP_RAND_B)); break;
    case OPERAND_STATUS:
      if (!ReadStatusOperand(actor, p.At(STATUSOP_SRC_OBJECT), p.At(STATUSOP_SRC_KIND), p.At(STATUSOP_SRC_INDEX), x))
        return 0;
      break;
    case OPERAND_VAR: x = ReadVariable(p.At(STATUSOP_SRC_SCOPE), p.At(STATUSOP_SRC_INDEX)); break;
    // An unknown source leaves the operand 0, and the calculation still runs.
    default: break;
  }

  const int type = p.At(STATUSOP_TYPE);
  if (type == STATUSORVAR_VAR) {
    int32_t* slot = VariableSlot(p.At(STATUSOP_SCOPE), p.At(STATUSOP_INDEX));
    if (!slot) return 0;
    if (p.At(STATUSOP_PERCENT)) x = CalcPercent(*slot, x);
    ApplyCalcOp32(slot, x, p.At(STATUSOP_OP), -kStatusLimit, kStatusLimit);
    return 0;
  }
  if (type != STATUSORVAR_STATUS) return 0;
  const int object = p.At(STATUSOP_OBJECT);
  if (object == CMDOBJ_SYSTEM) {
    ApplyToSystem(x, p);
    return 0;
  }
  // StatusObjectChara answers the actor for an object it does not know, so without this test
  // object 9 would change the actor.
  if (object < CMDOBJ_SELF || object > CMDOBJ_TARGET4) return 0;
  cCharaBase* target = StatusObjectChara(actor, object);
  if (!target) return 0;
  if (p.At(STATUSOP_SKIP_INVINCIBLE) && target->m_Data.m_cInvincible != INVINCIBLE_OFF) return 0;
  ApplyToChara(*target, actor, x, p);
  return 0;
}
