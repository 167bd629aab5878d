// A character definition: an entry of a character palette, or a character placed on
// a stage (in the middle of the cell m_wX, m_wY, moved by its offsets).  The stage
// keeps a copy of it in every character it creates, and a save keeps one as the
// carried status of a hero.
//
// Body in a file: the field block (53 entries, 82 bytes at 771; some members exist
// only from a version on, and the members after them move up in older files), the
// name, then x and y (u16 each), the carried item (i32), the inheritance flags
// (u32 count, one byte per property group), the conditions and the flows.
//
// Copies take the flows whole; their commands share the movement, shot and condition
// records, copy-on-write (data/flow/flow_cmd.h).
#pragma once
#include <cstdint>
#include <string>

#include "data/flow/cond.h"
#include "data/records/def_frame.h"
#include "data/flow/flow.h"
#include "foundation/record.h"

// Which side a character is on (m_cSide).
enum ObjKind : int {
  OBJKIND_PLAYER = 0,   // "プレイヤー"
  OBJKIND_COMPUTER = 1  // "コンピューター"
};

// How a character moves through the air (m_cFlying).
enum MoveType : int {
  MOVETYPE_WALK = 0,         // "OFF"
  MOVETYPE_FLY_THROUGH = 1,  // "ON (ブロックをすり抜ける)"
  MOVETYPE_FLY_HIT = 2,      // "ON (ブロックに当たる)"
  MOVETYPE_FLY_DEADLY = 3    // "ON (ブロックに当たると即死)"
};

// m_cInvincible.
enum InvincibleKind : int {
  INVINCIBLE_OFF = 0,        // "OFF"
  INVINCIBLE_SHOT_HITS = 1,  // "ON (ショットが当たる)"
  INVINCIBLE_SHOT_PASSES = 2 // "ON (ショットがすり抜ける)"
};

// The shape of the visible area around a character when the stage limits the view.
enum SightShape : int {
  SIGHT_ALL = 0,           // "画面内全て"
  SIGHT_CIRCLE = 1,        // "キャラを中心とした円形"
  SIGHT_FRONT_CIRCLE = 2,  // "キャラの前方に円形"
  SIGHT_SQUARE = 3,        // "キャラを中心とした正方形"
  SIGHT_FRONT_SQUARE = 4   // "キャラの前方に正方形"
};

// Which box the body of a character that is not a block character takes.
enum BodyBoxKind : int {
  BODYBOX_CHARA = 0,  // "キャラ対キャラの当たり判定範囲（推奨）"
  BODYBOX_SHOT = 1,   // "キャラ対ショットの当たり判定範囲"
  BODYBOX_ATTACK = 2, // "ショット対キャラの当たり判定範囲"
  BODYBOX_32 = 3      // "32×32"
};

// Which on-screen test makes a character present.
enum AppearRange : int {
  APPEAR_SCREEN = 0,    // "画面内"
  APPEAR_SCREEN_X = 1,  // "X座標のみ画面内"
  APPEAR_SCREEN_Y = 2,  // "Y座標のみ画面内"
  APPEAR_ALWAYS = 3     // "全範囲"
};

// m_cActivation; the player acts on value 1 only.
enum ActivationRule : int {
  ACTIVATION_RANGE_OR_GROUP = 0,  // "範囲かグループが真なら成立"
  ACTIVATION_ONCE = 1,            // "一度範囲かグループが真になると、以後無条件で成立"
  ACTIVATION_NEITHER = 2          // "範囲とグループが偽なら成立"
};

constexpr int kCharaGroupCount = 37;

class cCharaData : public cDataRecord {
 public:
  // A new character (see SetDefault), at 0, 0, carrying item 0.
  cCharaData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The defaults of a new character: max HP 10, stop 10, side 1, group 1, z 3, start
  // effect repeat 1, graphic 1, scale 1, facing switch 1, reserved 1, carried item 0,
  // 37 flags of 0, all else 0.  x, y, the conditions and the flows stay.
  void SetDefault();
  // Brings references and ranges into order and removes empty flows (see the source).
  void Validate();
  // The palette references of the commands of every flow.
  void ValidateFlows();
  // Copies the flagged groups from the base.
  void Inherit();

  // Offset in dots of copy n of a placement facing `facing`: n x step + offset,
  // negated when facing is 1 (right) and the offset is mirrored.
  double GetOffsetX(int n, int facing) const;
  double GetOffsetY(int n, int facing) const;

  // Field block, in file order (the version a member appears from in brackets).
  uint8_t m_cBaseSource = 0;         // PaletteSource
  int16_t m_sBaseIndex = 0;          // entry of the base in its palette's character list
  uint8_t m_cCondCombine = 0;        // CondCombine of the conditions
  uint8_t m_cCondLatch = 0;          // once the conditions held, they hold for the rest of the run
  uint8_t m_cFacing = 0;             // initial facing: 0 left, 1 right
  uint8_t m_cCopies = 0;             // further copies placed with the character
  int16_t m_sOffsetX = 0;            // dots
  int16_t m_sOffsetXStep = 0;        // dots per copy
  int16_t m_sOffsetY = 0;
  int16_t m_sOffsetYStep = 0;
  uint8_t m_cMirrorX = 0;            // the x offsets are negated when facing right
  uint8_t m_cMirrorY = 0;            // the y offsets are negated when facing right
  int16_t m_sPicture = 0;            // picture number; a hero needs one other than 0
  uint8_t m_cGraphic = 0;            // GraphicSource
  int16_t m_sPictureRow = 0;         // first picture column (pose) of the animations
  int16_t m_sAnimeSet = 0;           // animation-set row
  uint8_t m_cZ = 0;                  // drawing layer 0 to 7
  uint8_t m_cTransparent = 0;        // not drawn
  int16_t m_sStartEffect = 0;        // character-effect row played at set-up; 0 none
  uint8_t m_cStartEffectMode = 0;    // [196] its play mode
  uint8_t m_cStartEffectRepeat = 0;  // it repeats
  int16_t m_sDeathEffect = 0;        // character-effect row played once at death
  uint8_t m_cDeathEffectMode = 0;    // [196] its play mode
  uint8_t m_cMarkOn = 0;             // a mark is drawn with the character
  int16_t m_sMark = 0;               // mark chip of "bmp\Mark.bmp"
  uint8_t m_cSide = 0;               // ObjKind
  uint8_t m_cPlayer = 0;             // input whose key sequences start its key-input flows
  uint8_t m_cGroup = 0;              // character group
  uint8_t m_cId = 0;                 // character ID
  uint8_t m_cFlying = 0;             // MoveType
  uint8_t m_cFacingSwitch = 0;       // the facing switch, read at run time as "fixed direction"
  uint8_t m_cInvincible = 0;         // InvincibleKind
  uint8_t m_cInvincibleColors = 0;   // [285] drawn with the invincibility colours
  uint8_t m_cBlockChara = 0;         // a block character
  int8_t m_cScale = 0;               // size factor 1 to 10
  uint8_t m_cScrollSync = 0;         // [210] moves with the automatic scrolling
  uint8_t m_cSightShape = 0;         // SightShape
  int8_t m_cSight = 0;               // sight range in hbl
  int32_t m_nMaxHP = 0;
  int32_t m_nMaxSP = 0;
  int16_t m_sStop = 0;               // deceleration without a moving command
  uint8_t m_cBodyBox = 0;            // [201] BodyBoxKind
  int32_t m_nPower = 0;              // damage its body does
  int8_t m_cImpact = 0;              // knock-back its body gives
  int16_t m_sHitEffect = 0;          // effect row shown where its body hits; 0 none
  int32_t m_nDefence = 0;            // [168] subtracted from the damage it takes
  int8_t m_cImpactResist = 0;        // reduces the knock-back it takes
  int32_t m_nScore = 0;              // gained when it is defeated
  uint8_t m_cReserved = 0;           // kept and copied; nothing reads it
  uint8_t m_cLink = 0;               // raises and follows the activation switch below
  int16_t m_sLinkSwitch = 0;
  uint8_t m_cAppearRange = 0;        // AppearRange
  uint8_t m_cActivation = 0;         // ActivationRule
  std::string m_strName;

  uint16_t m_wX = 0;             // column of a placed character
  uint16_t m_wY = 0;             // row of a placed character
  int32_t m_nCarriedItem = 0;    // placed item it carries; -1 none
  cSafeVector<uint8_t> m_InheritFlags;
  cSafeVector<cCond> m_Conds;
  cSafeVector<cFlow> m_Flows;

 private:
  void Upgrade(int version);
  void InsertFlag(int group);
};

// The group copiers, in flag order.
extern const cInheritCopier<cCharaData> CharaInheritTable[kCharaGroupCount];

// The contents of the list become n new characters.
void ResizeCharaVector(cSafeVector<cCharaData>& list, int n);
