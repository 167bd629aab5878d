// The movement parameters of the movement commands and of "ワープ", held by a command
// through a reference-counted pointer.  Each movement kind reads the members it needs.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "foundation/record.h"

// Direction codes (member m_cDir).  Front and back resolve by the facing; 4 is down
// when facing right and up when facing left, 5 the opposite; 12 takes the input.
enum MoveDir : int {
  MOVEDIR_FRONT = 0,        // "前"
  MOVEDIR_BACK = 1,         // "後"
  MOVEDIR_LEFT = 2,         // "左"
  MOVEDIR_RIGHT = 3,        // "右"
  MOVEDIR_FRONT_Y = 4,      // "前Y"
  MOVEDIR_BACK_Y = 5,       // "後Y"
  MOVEDIR_UP = 6,           // "上"
  MOVEDIR_DOWN = 7,         // "下"
  MOVEDIR_UP_LEFT = 8,      // "左上"
  MOVEDIR_DOWN_LEFT = 9,    // "左下"
  MOVEDIR_UP_RIGHT = 10,    // "右上"
  MOVEDIR_DOWN_RIGHT = 11,  // "右下"
  MOVEDIR_INPUT = 12        // "入力方向"
};

// Modes (member m_cMode).  Movement commands: 0 "方向で指定", 1 "目標座標で指定".
// "ワープ": 0 "方向と距離で指定", 1-4 "ターゲット1からの方向と距離で指定" ..
// "ターゲット4からの方向と距離で指定", 5 "目標座標で指定".
enum eMoveMode : int { MOVEMODE_DIRECTION = 0, MOVEMODE_TARGET = 1, WARPMODE_FROM_TARGET1 = 1, WARPMODE_TARGET = 5 };

// Timing modes (member m_cTimingMode): 0 "時間と速度を指定", 1 "時間と距離を指定",
// 2 "速度と距離を指定"; the circle movement: 0 "時間を指定", 1 "速度を指定".
enum eMoveTiming : int { MOVETIMING_TIME_SPEED = 0, MOVETIMING_TIME_DISTANCE = 1, MOVETIMING_SPEED_DISTANCE = 2 };

class cEdMove : public cDataRecord {
 public:
  // A new record: speed 10, aim X and Y, time from distance, mirror angle, mirror
  // target X and turn with facing on, reversal factor 1.0, everything else 0.
  cEdMove();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;

  uint8_t m_cMode = 0;          // eMoveMode
  uint8_t m_cDir = 0;           // MoveDir; the circle movement: rotation sense 0-3
  int16_t m_sAngle = 0;         // degrees added to the direction; circle start angle
  int16_t m_sAngleClone = 0;    // angle per clone
  uint8_t m_cMirrorAngle = 0;   // the mirrored facing uses 360 - angle
  uint8_t m_cAimX = 0;          // target movement: the horizontal distance counts
  uint8_t m_cAimY = 0;          // target movement: the vertical distance counts
  int16_t m_sTargetBlockX = 0;  // target offset in blocks of 32 dots
  int16_t m_sTargetBlockY = 0;
  int16_t m_sTargetDotX = 0;  // added to the block offsets
  int16_t m_sTargetDotY = 0;
  uint8_t m_cCoord = 0;           // coordinate system of the target
  uint8_t m_cTimeFromDist = 0;    // remaining time from the distance to the target
  uint8_t m_cNoMoveX = 0;         // x is left alone
  uint8_t m_cNoMoveY = 0;         // y is left alone
  uint8_t m_cMirrorTargetX = 0;   // the mirrored facing negates the target X offset
  uint8_t m_cMirrorTargetY = 0;   // the mirrored facing negates the target Y offset
  uint8_t m_cTurnWithFacing = 0;  // "直線移動" reverses when a fixed facing is changed
  uint8_t m_cStopAtTarget = 0;    // stop on the aimed axes once the target is reached
  uint8_t m_cKeepFacing = 0;      // moving does not turn the character
  uint8_t m_cTimingMode = 0;      // eMoveTiming
  int16_t m_sSpeed = 0;           // tenths of a dot per frame
  int16_t m_sSpeedClone = 0;
  int16_t m_sDistance = 0;  // unit of m_cDistUnit; circle end angle; warp distance
  int16_t m_sDistanceClone = 0;
  uint8_t m_cDistUnit = 0;  // 0 "(hbl)で指定" half-blocks, 1 "(dot)で指定" dots
  int16_t m_sRadius = 0;    // circle radius in half-blocks; homing sluggishness
  int16_t m_sRadiusClone = 0;
  uint8_t m_cInertia = 0;       // the velocity acts as acceleration, limited below
  int16_t m_sInertiaSpeed = 0;  // tenths of a dot per frame
  double m_dReverseFactor = 0;  // scales an acceleration that opposes the velocity
  uint8_t m_cKeepAnime = 0;     // no switch to the walk or fly-move animation
  uint8_t m_cTargetSlot = 0;    // "突撃移動", "誘導移動": target 0-3
};

// Makes a new record in an empty holder (registered for 771, cleared, defaults set).
void CreateEdMove(boost::shared_ptr<cEdMove>& holder);

// The absolute direction of a nine-way choice (shot and summon directions, the input
// direction): choice 0 is right when facingRight is set and left otherwise; choices
// 1 to 8 give left, right, up, down, up-left, down-left, up-right, down-right.  A choice
// outside 0..8 resolves as choice 0.
int ResolveDirChoice(int choice, int facingRight);
