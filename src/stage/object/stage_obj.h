// The base of every object on a stage (items, shots and swords, characters): identity,
// picture and animation, an axis-aligned box in stage dots with its grid cells, speeds
// and accelerations, scale, flight and block mode, and the activity flags.
//
// Positions are stage dots (x right, y down) over the whole area, the stage with a
// margin of ten blocks on every side; speeds and accelerations are per sub-step.
// Every change of m_dX or m_dY ends in ClampX or ClampY (directly or through a derived
// class's AdjustX / AdjustY), which keep the right and bottom edges and the cells in
// step with the box and tell the solid index of a block character's move.
#pragma once
#include <cstdint>
#include <list>

#include "foundation/anime_seq.h"
#include "stage/object/launch_speed.h"
#include "stage/solid/solid_slot.h"

class cCharaBase;
class cCmdRun;
class cStageSwitch;

// A hit box of a character or shot.
struct HITBOX {
  double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;  // stage dots
  int nX = 0, nY = 0, nW = 0, nH = 0;                  // offset from m_dX / m_dY and size, scaled
  int nBaseX = 0, nBaseY = 0, nBaseW = 0, nBaseH = 0;  // the same at scale 1
};
inline void CopyHitBox(HITBOX& to, const HITBOX& from) { to = from; }

// A rectangle of doubles; the overlap test takes closed intervals (touching edges
// overlap).
class cDRect {
 public:
  cDRect() = default;
  cDRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
  bool IsOverlap(const cDRect& o) const {
    return left <= o.right && right >= o.left && top <= o.bottom && bottom >= o.top;
  }
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct cDRect2 {
  cDRect a, b;
};

// eBlockMode.
enum eBlockMode : int {
  BLOCKMODE_PASS = 0,    // blocks are ignored
  BLOCKMODE_STOP = 1,    // blocks push the object out
  BLOCKMODE_DESTROY = 2  // a block hit kills the object
};

class cStageObj {
 public:
  cStageObj();
  virtual ~cStageObj() = default;

  // The thirteen shared virtual operations, in slot order (after the destructor).
  virtual void CopyFrom(const cStageObj& other);
  virtual void SetScale(int nNew, int nOld);
  virtual void ScaleBoxes(int) {}
  virtual void OnScaleY(int, int) {}
  virtual void UpdateBoxX() {}
  virtual void UpdateBoxY() {}
  virtual void MoveCentreTo(int, int) {}
  virtual void ArriveAt(int, int, cCmdRun&) {}
  virtual void SetCentreX(int) {}
  virtual void ArriveAtX(int, cCmdRun&) {}
  virtual void SetCentreY(int) {}
  virtual void ArriveAtY(int, cCmdRun&) {}

  // tables: the animation's step tables (cAnimeSeq::Build), or null.  Sizes go to
  // both the base and the scaled members; the position is the caller's business.
  void Setup(int key, int objKind, int player, int blockKind, int picture, const int* const* animeTables,
             int animeStart, int picOffX, int picOffY, int width, int height, int picW, int picH, int dir,
             int moveType, int clone);
  // MoveType 0 ground, 1 flying through blocks, 2 flying and stopped, 3 flying and
  // killed by blocks; other values change nothing.
  void SetMoveType(int moveType);
  void ShiftForScale(int nNew, int nOld);
  void ShiftXForScale(int nNew, int nOld);

  // Modes: 0 the scroll bounds, 1 the stage, 2 the whole area; results as the table in
  // the source file.
  int ClampX(int mode);
  int ClampY(int mode);
  int StepX(int mode);
  int StepY(int mode);
  void ApplyGravity();
  void Decelerate(double& accel, int bApply);
  int GetDirSign() const { return m_nDir != 0 ? 1 : -1; }

  void UpdateScreenRect();
  bool IsOnScreen() const;
  bool IsOnScreenEx(bool bNoX, bool bNoY) const;
  bool IsInStage(bool bWhole) const;
  bool IsOutOfArea(const cStageSwitch& area) const;
  bool HitBlockCorners() const;

  // --- targeting and motion helpers (object/motion*.cpp, object/targeting*.cpp) ---
  // Points are picture centres on the screen, from m_rcScreen as it stands; speeds are
  // dots per sub-step.  moverSync: this object moves with the auto-scroll.
  cCharaBase* FindNearestToCentre(std::list<cCharaBase*>& list) const;
  // On the target: the point a movement command of run aims at (see the lock rules).
  void GetMoveTarget(double& x, double& y, const cCmdRun& run) const;
  void MoveToward(cCmdRun& run, const cStageObj* target, double x, double y, int moverSync, int stop);
  void MoveTowardX(cCmdRun& run, const cStageObj* target, double x, int moverSync, int stop);
  void MoveTowardY(cCmdRun& run, const cStageObj* target, double y, int moverSync, int stop);
  // 1 when arrived (only with arrive set).  facing: 0 keep, 1 left, 2 right.
  int CalcHomingSpeed(double& vx, double& vy, int& facing, const cStageObj* target, double fromX, double fromY,
                      double toX, double toY, double speed, int moverSync, int noFlee, int arrive) const;
  int CalcSpeedX(double& vx, double& vy, int& facing, const cStageObj* target, double fromX, double toX,
                 double speed, int moverSync, int arrive) const;
  int CalcSpeedY(double& vx, double& vy, int& facing, const cStageObj* target, double fromY, double toY,
                 double speed, int moverSync, int arrive) const;
  static double WaveSpeed(int amplitude, int rate, double& phase, double step, double offset);
  static double WaveAccel(int amplitude, int rate, double& phase, double step, double offset);
  static void CalcLaunchSpeed(double& vx, double& vy, int8_t power, double dx, double dy) {
    ::CalcLaunchSpeed(vx, vy, power, dx, dy);
  }
  static void SpanOnAxis(int& lo, int& hi, int pos, int size, int back, int front, int bothSides);
  static bool OverlapOnAxis(int pos, int size, int otherLo, int otherHi, int inset, int back, int front,
                            int bothSides, int vertical, const cStageObj* other);

  // Kept in this order so that the object has no holes: four-byte members, the
  // animation and the doubles, then the small kinds and the flags, whose end an item's
  // own flags follow (a near item is kept for every placed item in view).  The flags of
  // one bit only ever hold 0 or 1.
  int m_nKey = 0;             // serial key within the attempt
  int m_nLife = 0;            // sub-steps left; INT_MAX unlimited
  int m_rcScreen[4] = {0, 0, 0, 0};  // left, top, right, bottom on the screen
  int m_nPicOffX = 0, m_nPicOffY = 0;  // box's left / top inside the picture, scaled
  int m_nPicW = 0, m_nPicH = 0;
  int m_nBasePicOffX = 0, m_nBasePicOffY = 0, m_nBasePicW = 0, m_nBasePicH = 0;
  int m_nLeftCol = 0, m_nTopRow = 0, m_nRightCol = 0, m_nBottomRow = 0;
  int m_nWidth = 0, m_nHeight = 0;
  int m_nBaseWidth = 0, m_nBaseHeight = 0;
  cAnimeSeq m_Anime;
  double m_dX = 0, m_dY = 0;  // left and top edge of the box
  double m_dRight = 0, m_dBottom = 0;
  double m_dSpeedX = 0, m_dSpeedY = 0;
  double m_dAccelX = 0, m_dAccelY = 0;
  double m_dDecel = 0;
  int16_t m_nClone = 0;       // index within its volley or summon group
  int16_t m_nPicture = 0;     // picture number (a 16-bit number of the data)
  int16_t m_nBlockKind = 0;   // group 0 to 7; blocks of this pass kind let it through
  uint8_t m_nDir = 0;         // non-zero right, 0 left
  uint8_t m_nPicSource = 0;   // GraphicSource
  uint8_t m_nObjKind = 0;     // ObjKind: 0 player-operated, 1 computer-operated
  uint8_t m_nPlayer = 0;      // input number (a character's byte)
  uint8_t m_bScrollSync = 0;  // non-zero: moves with the automatic scrolling (a byte of the data)
  int8_t m_nBlockMode = 0;    // eBlockMode
  int8_t m_bAppeared = 0;
  solid::cIndexedMark m_SolidMark;  // a block character in the solid index
  uint8_t m_bDecelX : 1 = 0, m_bDecelY : 1 = 0;
  uint8_t m_bFlying : 1 = 0;
  uint8_t m_bActive : 1 = 0;
  uint8_t m_bOnScreen : 1 = 0;

 protected:
  cStageObj(const cStageObj&) = default;
  cStageObj& operator=(const cStageObj&) = default;
};

// Whether a box that is off the screen lies outside the activity area (the test of
// cStageObj::IsOutOfArea for an object whose on-screen flag is clear).
bool IsBoxOutOfArea(double left, double top, double right, double bottom, const cStageSwitch& area);

// A positive v shrinks by amount, a negative one grows by it; neither crosses 0.
inline void ShrinkTowardZero(double& v, double amount) {
  if (v > 0) {
    v -= amount;
    if (v < 0) v = 0;
  } else if (v < 0) {
    v += amount;
    if (v > 0) v = 0;
  }
}

// Picture-surface slot n or its second-set twin n + 18 (DirectDraw back end only):
// bAlt 0 prefers n, bAlt 1 prefers n + 18, each when it holds a surface.
int RemapListIndex(int n, int bAlt);
