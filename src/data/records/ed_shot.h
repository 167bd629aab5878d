// The parameters of the commands "ショット", "ソード", "ブロック召喚", "キャラ召喚" and
// "アイテム召喚": how many objects, in which formation, where, how they move, how long
// they live and what they do on a hit.  Held by a command through a reference-counted
// pointer; every shot on the stage embeds a copy of the record it was fired from.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "data/tables/effect_param_info.h"
#include "foundation/record.h"

// Formations (member m_cFormation).
enum eShotFormation : int {
  FORMATION_STRAIGHT_A = 0,  // "直進A"
  FORMATION_STRAIGHT_B = 1,  // "直進B"
  FORMATION_SPREAD = 2,      // "拡散"
  FORMATION_LIGHTNING = 3,   // "落雷"
  FORMATION_BURST = 4,       // "爆発"
  FORMATION_SURROUND = 5,    // "包囲"
  FORMATION_COUNT = 6
};

// Shot movements (member m_cMovement of shots).
enum eShotMovement : int {
  SHOTMOVE_STRAIGHT = 0,           // "直進"
  SHOTMOVE_AIM_HERO = 1,           // "主人公を狙う"
  SHOTMOVE_AIM_NEAREST = 2,        // "近いキャラを狙う"
  SHOTMOVE_AIM_TARGET = 3,         // "ターゲットを狙う"
  SHOTMOVE_HOME_HERO = 4,          // "主人公へ誘導"
  SHOTMOVE_HOME_NEAREST = 5,       // "近いキャラへ誘導（対象死亡時、誘導を無効化）"
  SHOTMOVE_HOME_TARGET = 6,        // "ターゲットへ誘導"
  SHOTMOVE_HOME_NEAREST_NEXT = 7,  // "近いキャラへ誘導（対象死亡時、対象を変更）"
  SHOTMOVE_WAVE = 8,               // "ウェーブ"
  SHOTMOVE_FALL = 9,               // "落下"
  SHOTMOVE_COUNT = 10
};

// Where "落雷" and "包囲" are placed (member m_cFormCenter).
enum eShotTarget : int {
  SHOTTARGET_TARGET = 0,  // "ターゲット" (the slot of m_cAimTarget)
  SHOTTARGET_HERO = 1,    // "主人公"
  SHOTTARGET_SELF = 2     // "自分"
};

// "ブロック召喚" (member m_cBlockSummonMode).
enum eBlockSummonMode : int {
  BLOCKSUMMON_PUT = 0,    // "ブロックを召喚"
  BLOCKSUMMON_ERASE = 1,  // "ブロックを消す"
  BLOCKSUMMON_TOGGLE = 2  // "ブロックがなければ召喚、ブロックがあれば消す"
};

// Side of a summoned character (member m_cSideRule).
enum ePaletteRule : int {
  PALETTERULE_DEFINITION = 0,  // "パレットの設定に準ずる"
  PALETTERULE_SUMMONER = 1,    // "使用者と同じ"
  PALETTERULE_NUMBER = 2       // "番号で指定" (m_cSide)
};

class cEdShot : public cDataRecord {
 public:
  // A new record: mirror angle, mirror offset X, firer's side on and scale 1; all
  // other members 0.
  cEdShot();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;

  // Scale 0 or less becomes 1; a hit effect outside the effect table becomes 0.
  void Normalize();
  // Offset of repeat i of a firing: i x step + start, negated for facing 1 (right)
  // when the mirror switch of the axis is on.
  int GetOffsetX(int i, int facing) const;
  int GetOffsetY(int i, int facing) const;

  uint8_t m_cCount = 0;                 // "発射数": objects of one formation (summons: "数")
  uint8_t m_cFormation = 0;             // eShotFormation
  int16_t m_sFormParam[3] = {0, 0, 0};  // "フォーメーション固有1".."3"
  uint8_t m_cFormCenter = 0;            // eShotTarget
  uint8_t m_cDir = 0;                   // MoveDir
  uint8_t m_cAim = 0;                   // aim switch
  uint8_t m_cAimTarget = 0;             // target slot 0-3 that aimed volleys take
  int16_t m_sAngle = 0;                 // "角度のズレ"
  int16_t m_sAngleClone = 0;            // "分身値による角度のズレ"
  uint8_t m_cMirrorAngle = 0;           // the mirrored facing uses 360 - angle
  int16_t m_sSpread = 0;                // "分散角度"
  uint8_t m_cRotateLine = 0;            // rotate-line switch
  uint8_t m_cClones = 0;                // "発射数に対する分身数": further repeats of the formation
  int16_t m_sOffsetX = 0;               // "発射位置のズレX(dot)"
  int16_t m_sOffsetXClone = 0;          // "分身値による発射位置のズレX(dot)"
  int16_t m_sOffsetY = 0;               // "発射位置のズレY(dot)"
  int16_t m_sOffsetYClone = 0;          // "分身値による発射位置のズレY(dot)"
  uint8_t m_cMirrorOffsetX = 0;         // the mirrored facing negates the x offset
  uint8_t m_cMirrorOffsetY = 0;         // the mirrored facing negates the y offset
  int16_t m_sGraphic = 0;               // "グラフィック"
  uint8_t m_cZ = 0;                     // "Z座標"
  uint8_t m_cInvisible = 0;             // the shot is not drawn
  uint8_t m_cOwnerSide = 0;             // the shot takes the side of its firer
  uint8_t m_cSide = 0;                  // "勢力"
  uint8_t m_cSwordSetting = 0;  // "ソード": the sword setting (kept; the swing does not read it)
  uint8_t m_cScale = 0;  // size factor (16 x scale dots), at least 1
  uint8_t m_cSpareByte = 0;     // stored and written back; nothing reads it
  uint8_t m_cMovement = 0;              // eShotMovement; "ソード": sword-type row
  int16_t m_sMoveParam[3] = {0, 0, 0};  // "移動タイプ固有1".."3"
  uint8_t m_cSecondTarget = 0;          // a further target slot 0-3
  uint8_t m_cScrollCarried = 0;         // scroll-carried switch
  int16_t m_sSpeed = 0;                 // "速度"
  int16_t m_sSpeedClone = 0;            // "分身値による増加速度"
  uint8_t m_cAccel = 0;                 // the acceleration applies
  int16_t m_sAccel = 0;                 // "加速度"
  int16_t m_sAccelClone = 0;            // "分身値による増加加速度"
  int16_t m_sDistance = 0;              // "飛距離(hbl)"; summoned characters: "存在時間(1/10s)"
  uint8_t m_cDistLimit = 0;             // the distance limits the travel
  int16_t m_sDistanceClone = 0;         // "分身値による増加飛距離"
  uint8_t m_cStopAtDist = 0;            // stop where the distance runs out (else vanish)
  uint8_t m_cTimeLimit = 0;             // the life limits the shot
  int16_t m_sLife = 0;                  // "存在時間(1/10s)"
  int16_t m_sLifeClone = 0;             // "分身値よる増加存在時間"
  uint8_t m_cThroughBlocks = 0;
  uint8_t m_cThroughChara = 0;
  uint8_t m_cThroughBlockChara = 0;
  uint8_t m_cShotHit = 0;  // collides with other shots
  int8_t m_cClash = 0;     // "消滅値"
  int32_t m_nPower = 0;    // "威力"
  int16_t m_sValue54 = 0;
  int8_t m_cImpact = 0;        // "衝撃"
  int16_t m_sHitEffect = 0;    // effect row
  uint8_t m_cItemPalette = 0;  // 0 none, 1 common, 2 stage: item given on a hit
  int16_t m_sItemNo = 0;
  uint8_t m_cBlockSummonMode = 0;  // eBlockSummonMode
  uint8_t m_cRefuseOnHero = 0;   // a block summon refuses a cell the hero is in
  uint8_t m_cRefuseOnChara = 0;  // a block summon refuses a cell a character is in
  uint8_t m_cSummonPalette = 0;  // 0 "コモンパレット", 1 "ステージパレット"
  int16_t m_sSummonNo = 0;       // block, character or item definition number
  uint8_t m_cSideRule = 0;       // ePaletteRule
  uint8_t m_cNoCarriedItem = 0;  // a summoned character carries no item
  uint8_t m_cFaceOpposite = 0;  // the summoned character faces away
  uint8_t m_cOwnerCredit = 0;      // hits also start the owner's (summoner's) attack flows
  uint8_t m_cCreditFlowGroup = 0;  // the flow group those owner flows get
};

// Makes a new record in an empty holder (registered for 771, cleared, defaults set).
void CreateEdShot(boost::shared_ptr<cEdShot>& holder);

// What the formation-specific values (m_sFormParam) and the movement-specific values
// (m_sMoveParam) mean, with their ranges: [formation][value] and [movement][value].
extern const cEffectParamInfo ShotFormationParamTable[FORMATION_COUNT][3];
extern const cEffectParamInfo ShotMovementParamTable[SHOTMOVE_COUNT][3];
