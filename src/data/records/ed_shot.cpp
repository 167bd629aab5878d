/*
 * Keeps the settings of a shot or summon as a versioned record and describes the parameters whose
 * meaning depends on the chosen formation or movement. Loading reads the members present in the
 * file's version, derives the newer ones from older settings, and then normalizes the result.
 * Saving normalizes again before writing, so edits made in between pass the same checks. The
 * offset getters work out where each clone is placed.
 */
#include "data/records/ed_shot.h"

#include "data/flow/flow_refs.h"
#include "foundation/globals.h"

cEdShot::cEdShot() {
  // Must precede the assignments, which set the few members that do not start at 0. The scale
  // starts at 1 because Normalize accepts nothing lower.
  Clear();
  m_cMirrorAngle = 1;
  m_cMirrorOffsetX = 1;
  m_cOwnerSide = 1;
  m_cScale = 1;
}

// The calls follow the file layout, and each version test must match the first version that stores
// the member. A new member needs its own test here and, where 0 or the constructor's value would
// change how old files behave, a fallback in Load.
void cEdShot::RegisterFields(int version) {
  AddByte(&m_cCount, 1, "m_cCount");
  AddByte(&m_cFormation, 1, "m_cFormation");
  // Three consecutive values whose meaning depends on m_cFormation; ShotFormationParamTable
  // describes them by position.
  AddShort(m_sFormParam, 3, "m_sFormParam");
  if (version >= 671) AddByte(&m_cFormCenter, 1, "m_cFormCenter");
  AddByte(&m_cDir, 1, "m_cDir");
  AddByte(&m_cAim, 1, "m_cAim");
  if (version >= 767) AddByte(&m_cAimTarget, 1, "m_cAimTarget");
  AddShort(&m_sAngle, 1, "m_sAngle");
  AddShort(&m_sAngleClone, 1, "m_sAngleClone");
  if (version >= 158) AddByte(&m_cMirrorAngle, 1, "m_cMirrorAngle");
  AddShort(&m_sSpread, 1, "m_sSpread");
  AddByte(&m_cRotateLine, 1, "m_cRotateLine");
  AddByte(&m_cClones, 1, "m_cClones");
  AddShort(&m_sOffsetX, 1, "m_sOffsetX");
  AddShort(&m_sOffsetXClone, 1, "m_sOffsetXClone");
  AddShort(&m_sOffsetY, 1, "m_sOffsetY");
  AddShort(&m_sOffsetYClone, 1, "m_sOffsetYClone");
  AddByte(&m_cMirrorOffsetX, 1, "m_cMirrorOffsetX");
  AddByte(&m_cMirrorOffsetY, 1, "m_cMirrorOffsetY");
  AddShort(&m_sGraphic, 1, "m_sGraphic");
  AddByte(&m_cZ, 1, "m_cZ");
  AddByte(&m_cInvisible, 1, "m_cInvisible");
  AddByte(&m_cOwnerSide, 1, "m_cOwnerSide");
  AddByte(&m_cSide, 1, "m_cSide");
  AddByte(&m_cSwordSetting, 1, "m_cSwordSetting");
  AddByte(&m_cScale, 1, "m_cScale");
  AddByte(&m_cSpareByte, 1, "m_cSpareByte");
  AddByte(&m_cMovement, 1, "m_cMovement");
  AddShort(m_sMoveParam, 3, "m_sMoveParam");
  if (version >= 767) AddByte(&m_cSecondTarget, 1, "m_cSecondTarget");
  if (version >= 211) AddByte(&m_cScrollCarried, 1, "m_cScrollCarried");
  AddShort(&m_sSpeed, 1, "m_sSpeed");
  AddShort(&m_sSpeedClone, 1, "m_sSpeedClone");
  // The three acceleration members entered the layout together, so one test covers them and Load
  // resets them together.
  if (version >= 213) {
    AddByte(&m_cAccel, 1, "m_cAccel");
    AddShort(&m_sAccel, 1, "m_sAccel");
    AddShort(&m_sAccelClone, 1, "m_sAccelClone");
  }
  AddShort(&m_sDistance, 1, "m_sDistance");
  AddByte(&m_cDistLimit, 1, "m_cDistLimit");
  AddShort(&m_sDistanceClone, 1, "m_sDistanceClone");
  AddByte(&m_cStopAtDist, 1, "m_cStopAtDist");
  AddByte(&m_cTimeLimit, 1, "m_cTimeLimit");
  AddShort(&m_sLife, 1, "m_sLife");
  AddShort(&m_sLifeClone, 1, "m_sLifeClone");
  AddByte(&m_cThroughBlocks, 1, "m_cThroughBlocks");
  AddByte(&m_cThroughChara, 1, "m_cThroughChara");
  if (version >= 636) AddByte(&m_cThroughBlockChara, 1, "m_cThroughBlockChara");
  AddByte(&m_cShotHit, 1, "m_cShotHit");
  AddByte(&m_cClash, 1, "m_cClash");
  AddInt(&m_nPower, 1, "m_nPower");
  AddShort(&m_sValue54, 1, "m_sValue54");
  AddByte(&m_cImpact, 1, "m_cImpact");
  AddShort(&m_sHitEffect, 1, "m_sHitEffect");
  AddByte(&m_cItemPalette, 1, "m_cItemPalette");
  AddShort(&m_sItemNo, 1, "m_sItemNo");
  AddByte(&m_cBlockSummonMode, 1, "m_cBlockSummonMode");
  AddByte(&m_cRefuseOnHero, 1, "m_cRefuseOnHero");
  if (version >= 197) AddByte(&m_cRefuseOnChara, 1, "m_cRefuseOnChara");
  AddByte(&m_cSummonPalette, 1, "m_cSummonPalette");
  AddShort(&m_sSummonNo, 1, "m_sSummonNo");
  AddByte(&m_cSideRule, 1, "m_cSideRule");
  AddByte(&m_cNoCarriedItem, 1, "m_cNoCarriedItem");
  AddByte(&m_cFaceOpposite, 1, "m_cFaceOpposite");
  if (version >= 762) {
    AddByte(&m_cOwnerCredit, 1, "m_cOwnerCredit");
    AddByte(&m_cCreditFlowGroup, 1, "m_cCreditFlowGroup");
  }
}

// The fallbacks run after the base class has read the file, because several copy or test members
// that were just loaded. The homing test further down also relies on the homing movements having
// consecutive values.
void cEdShot::Load(cDataFile* file) {
  cDataRecord::Load(file);
  const int v = g_nReadVersion;
  if (v < kDataVersion) {
    if (v < 158) m_cMirrorAngle = 0;
    // An older file has only the hero switch, so its setting is carried over to characters in
    // general.
    if (v < 197) m_cRefuseOnChara = m_cRefuseOnHero;
    // Files before 212 set this switch from the movement, whatever 211 files stored.
    if (v < 212)
      m_cScrollCarried = (m_cMovement >= SHOTMOVE_HOME_HERO && m_cMovement <= SHOTMOVE_HOME_NEAREST_NEXT) ? 1 : 0;
    if (v < 213) {
      m_cAccel = 0;
      m_sAccel = 0;
      m_sAccelClone = 0;
    }
    // Block characters follow the general character switch in files that do not store them
    // separately.
    if (v < 636) m_cThroughBlockChara = m_cThroughChara;
    if (v < 671) m_cFormCenter = SHOTTARGET_TARGET;
  }
  // Runs for files of every version, after the fallbacks, so that it sees the final values.
  Normalize();
}

// Normalizing changes the record in memory too, not just what is written.
void cEdShot::Save(cDataFile* file) {
  Normalize();
  cDataRecord::Save(file);
}

// Only the lower end of the scale is checked: a stored byte of 200 reads as -56 and becomes 1,
// while 127 stays.
void cEdShot::Normalize() {
  // The byte is a signed factor in the file: 0 and the negatives become 1.
  if (static_cast<int8_t>(m_cScale) <= 0) m_cScale = 1;
  // Without a reference context the effect row is left as it is; with one, a row that RowKept
  // rejects becomes 0.
  if (cFlowRefs* refs = FlowRefs()) {
    if (!RowKept(*refs, REFTABLE_EFFECT, m_sHitEffect, 0, "m_sHitEffect")) m_sHitEffect = 0;
  }
}

// The sum is negated as a whole, so the base offset and the step per clone flip together. With
// offset 16 and step 8, clone 2 lies at 32, or at -32 when facing is 1 and mirroring is on. The
// shorts are promoted to int, so the product does not wrap at 16 bits.
int cEdShot::GetOffsetX(int i, int facing) const {
  const int x = i * m_sOffsetXClone + m_sOffsetX;
  return (facing == 1 && m_cMirrorOffsetX) ? -x : x;
}

// Has its own mirror switch, which is off in a new record, so turning normally leaves the vertical
// offset unchanged.
int cEdShot::GetOffsetY(int i, int facing) const {
  const int y = i * m_sOffsetYClone + m_sOffsetY;
  return (facing == 1 && m_cMirrorOffsetY) ? -y : y;
}

// Any record already in the holder loses this reference, while other holders sharing it keep the
// old one.
void CreateEdShot(boost::shared_ptr<cEdShot>& holder) { holder.reset(new cEdShot); }

namespace {
// Fills the parameter positions that a formation or movement does not use.
constexpr cEffectParamInfo kNone{};
constexpr cEffectParamInfo kInterval{"間隔(hbl)", 0, 40, 0};
constexpr cEffectParamInfo kCourse{"軌道変更(hbl)", 0, 40, 0};
constexpr cEffectParamInfo kHomeStart{"誘導開始(hbl)", 0, 40, 0};
constexpr cEffectParamInfo kHomeEnd{"誘導終了(hbl)", 0, 999, 999};
constexpr cEffectParamInfo kTargetSide{"対象勢力", 0, 7, 0};
}  // namespace

// Rows must stay in the order of the formation values, and columns match the positions in
// m_sFormParam. A formation added without a row would still compile, leaving a zero-initialized
// row at the end.
const cEffectParamInfo ShotFormationParamTable[FORMATION_COUNT][3] = {
    {kInterval, kNone, kNone},                                       // 直進A
    {kInterval, kNone, kNone},                                       // 直進B
    {{"角度", 0, 180, 30}, kNone, kNone},                            // 拡散
    {kInterval, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}},  // 落雷
    {kNone, kNone, kNone},                                           // 爆発
    {{"距離(hbl)", 0, 40, 6}, kNone, kNone},                         // 包囲
};

// Columns match the positions in m_sMoveParam, so a stored value changes meaning with the
// movement. The target side is the second parameter when aiming at a near character, but the third
// when homing on one, where the first two hold the start and end of homing.
const cEffectParamInfo ShotMovementParamTable[SHOTMOVE_COUNT][3] = {
    {kNone, kNone, kNone},                // 直進
    {kCourse, kNone, kNone},              // 主人公を狙う
    {kCourse, kTargetSide, kNone},        // 近いキャラを狙う
    {kCourse, kNone, kNone},              // ターゲットを狙う
    {kHomeStart, kHomeEnd, kNone},        // 主人公へ誘導
    {kHomeStart, kHomeEnd, kTargetSide},  // 近いキャラへ誘導（無効化）
    {kHomeStart, kHomeEnd, kNone},        // ターゲットへ誘導
    {kHomeStart, kHomeEnd, kTargetSide},  // 近いキャラへ誘導（変更）
    {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}},  // ウェーブ
    {kCourse, kNone, kNone},                                                           // 落下
};
