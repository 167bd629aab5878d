// A shot or sword on the stage.  A shot flies by itself along its movement until its
// range or life runs out, it leaves its activity area or it hits a block; a sword is
// glued to the character that swings it and plays the frames of its sword-type row,
// one after another, and disappears after the last one.
//
// Every shot and sword of an attempt lives by value in the stage-play mode's shot list
// (AddShot, RemoveShot) and by pointer in the shot group list of its group.  A shot
// names its target and owner by pointer, each with its back-link in the character's
// m_ShotLinks; a sword has no back-link and finds its owner by key (Owner()).  The hit
// list names characters by key.
#pragma once
#include <cstdint>
#include <list>

#include "data/records/ed_shot.h"
#include "stage/object/stage_obj.h"

class cCharaBase;

// The placement of one object of a shot, sword or summon formation.
struct SHOTPLACE {
  int16_t nClone = 0;    // volley number
  double dSpeed = 0;     // dots per frame
  int nAngle = 0;        // degrees added to the formation's base angle
  int nRange = 0;        // half blocks
  int nLife = 0;         // tenths of a second
  double dVX = 0, dVY = 0;  // dots per frame
  int nX = 0, nY = 0;    // this object's top-left, stage dots
  int nStartX = 0, nStartY = 0;
  int nStepX = 0, nStepY = 0;
  int nRowStepX = 0, nRowStepY = 0;
  int nW = 0, nH = 0;    // placement size
  int nOffX = 0, nOffY = 0;
  int nDir = 0;          // 2 left, 3 right, 6 up, 7 down, 8 up-left, 9 down-left, 10 up-right, 11 down-right
};

// Command kinds handed to cShot::Init.
constexpr int kShotCmdKind = 11;
constexpr int kSwordCmdKind = 12;
constexpr int kBlockCmdKind = 13;
constexpr int kCharaCmdKind = 14;
constexpr int kItemCmdKind = 15;

class cShot : public cStageObj {
 public:
  cShot();
  cShot(const cShot& other);
  cShot& operator=(const cShot&) = delete;
  ~cShot() override;

  void ScaleBoxes(int n) override;
  void OnScaleY(int nNew, int nOld) override;
  void UpdateBoxX() override;
  void UpdateBoxY() override;

  // The shot's copy of the definition takes scale 1 for a scale of 0 (def, the
  // command's record, is left as it is).
  void Init(int key, cCharaBase* owner, int cmdKind, const cEdShot& def, const SHOTPLACE& place);
  void UnlinkOwners();
  // Splits m_dAccel along (dx, dy) into *pX, *pY.
  void SetDirSpeed(double* pX, double* pY, double dx, double dy) const;
  int ClampStageX();
  int MoveX();
  int MoveY();
  // Non-zero removes the object.
  int Update();
  int UpdateSword();
  int HitBlocks();
  // The credited character: for a sword the character of m_nOwnerKey, else m_pOwner.
  cCharaBase* Owner() const;

  // --- movements (shot_moves.cpp) ---
  void RunMovement();
  void HomeOn(cCharaBase& target);

  int m_nOwnerKey = 0;
  int m_bShot = 1;           // 1 shot, 0 sword
  int m_nRangeLeft = 0;      // sub-steps
  int m_nLifeLeft = 0;       // sub-steps
  int m_nTick = 0;
  int m_nSwordFrame = 0;
  double m_dAccel = 0;
  double m_dMoveSpeed = 0;
  double m_dAddX = 0, m_dAddY = 0;  // own velocity per sub-step
  int m_bAccel = 0;
  int m_nTurnTick = 0;
  int m_nHomeEndTick = 0;
  int m_bMoveDone = 0;
  double m_dWavePhase = 0;
  double m_dWaveSin = 0, m_dWaveCos = 0;
  HITBOX m_HitBox;
  std::list<int> m_HitList;  // keys of the characters already hit
  cEdShot m_Def;
  cCharaBase* m_pTarget = nullptr;
  cCharaBase* m_pOwner = nullptr;
  int m_bPendingRemoval = 0;
  int m_bHitTrigger = 0;
  int8_t m_nHitTriggerArg = 0;
  int8_t m_cLayer = 0;  // drawing layer 0..7: the definition's z

  // Where the shot is listed, so that taking it out costs the same however many shots
  // there are: its element of the shot list and of its group list (set by AddShot), and
  // the positions of its back-links in the target's and the owner's m_ShotLinks (-1 while
  // it has none).  A copy is listed nowhere and linked to no one.
  std::list<cShot>* m_pList = nullptr;
  std::list<cShot>::iterator m_Self;
  std::list<cShot*>::iterator m_GroupPos;
  int m_nLinkAt[2] = {-1, -1};  // [0] in the target's links (kind 0), [1] the owner's (kind 4)

 private:
  void PrepareMovement();
  void SetStopCarry();
};

// Appends a copy of shot to the list and a pointer to it to its group's shot list;
// returns the new element.
cShot& AddShot(std::list<cShot>& list, const cShot& shot);
// Takes the shot out of its group list and the list; returns the element after it.
std::list<cShot>::iterator RemoveShot(std::list<cShot>& list, std::list<cShot>::iterator it);
// Removes the shot whose address is shot, when it is in the list.
void RemoveShotAt(std::list<cShot>& list, cShot* shot);
// Lists shot in c's m_ShotLinks as kind 0 (c is its target) or 4 (its owner), once.
void AddShotLink(cCharaBase& c, cShot* shot, int kind);
// The most shots one firing makes; the rest of a larger formation is not made (a spread
// of 255 in 256 volleys, 65,280 shots, is made whole).
constexpr size_t kMaxShotsPerFiring = 65536;

// Effects: the hit effect `number` of a shot between the victim's shot box and the
// shot's box, for an object of the shot's scale.
void StartShotHitEffect(cCharaBase& victim, cShot& shot, int number);
