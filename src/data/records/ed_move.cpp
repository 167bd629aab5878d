/*
 * Keeps the settings of a movement as a versioned record. One registration list names the members
 * in file order, the base class loads by it, and Load then settles members that an older file did
 * not contain. A separate helper turns a nine-way choice into an absolute direction code.
 */
#include "data/records/ed_move.h"

#include "foundation/globals.h"

cEdMove::cEdMove() {
  // Clearing comes first, since it would wipe the defaults set below.
  Clear();
  m_cMirrorAngle = 1;
  m_cAimX = 1;
  m_cAimY = 1;
  m_cTimeFromDist = 1;
  m_cMirrorTargetX = 1;
  m_cTurnWithFacing = 1;
  m_sSpeed = 10;
  m_dReverseFactor = 1.0;
}

// The order of the calls is the file layout, so a misplaced member shifts everything after it. A
// version 160 file holds m_cMirrorAngle and m_cDistUnit, but not m_cKeepFacing, m_cKeepAnime or
// m_cTargetSlot.
void cEdMove::RegisterFields(int version) {
  AddByte(&m_cMode, 1, "m_cMode");
  AddByte(&m_cDir, 1, "m_cDir");
  AddShort(&m_sAngle, 1, "m_sAngle");
  AddShort(&m_sAngleClone, 1, "m_sAngleClone");
  if (version >= 158) AddByte(&m_cMirrorAngle, 1, "m_cMirrorAngle");
  AddByte(&m_cAimX, 1, "m_cAimX");
  AddByte(&m_cAimY, 1, "m_cAimY");
  AddShort(&m_sTargetBlockX, 1, "m_sTargetBlockX");
  AddShort(&m_sTargetBlockY, 1, "m_sTargetBlockY");
  AddShort(&m_sTargetDotX, 1, "m_sTargetDotX");
  AddShort(&m_sTargetDotY, 1, "m_sTargetDotY");
  AddByte(&m_cCoord, 1, "m_cCoord");
  AddByte(&m_cTimeFromDist, 1, "m_cTimeFromDist");
  AddByte(&m_cNoMoveX, 1, "m_cNoMoveX");
  AddByte(&m_cNoMoveY, 1, "m_cNoMoveY");
  AddByte(&m_cMirrorTargetX, 1, "m_cMirrorTargetX");
  AddByte(&m_cMirrorTargetY, 1, "m_cMirrorTargetY");
  AddByte(&m_cTurnWithFacing, 1, "m_cTurnWithFacing");
  AddByte(&m_cStopAtTarget, 1, "m_cStopAtTarget");
  if (version >= 162) AddByte(&m_cKeepFacing, 1, "m_cKeepFacing");
  AddByte(&m_cTimingMode, 1, "m_cTimingMode");
  AddShort(&m_sSpeed, 1, "m_sSpeed");
  AddShort(&m_sSpeedClone, 1, "m_sSpeedClone");
  AddShort(&m_sDistance, 1, "m_sDistance");
  AddShort(&m_sDistanceClone, 1, "m_sDistanceClone");
  if (version >= 159) AddByte(&m_cDistUnit, 1, "m_cDistUnit");
  AddShort(&m_sRadius, 1, "m_sRadius");
  AddShort(&m_sRadiusClone, 1, "m_sRadiusClone");
  AddByte(&m_cInertia, 1, "m_cInertia");
  AddShort(&m_sInertiaSpeed, 1, "m_sInertiaSpeed");
  AddDouble(&m_dReverseFactor, 1, "m_dReverseFactor");
  if (version >= 162) AddByte(&m_cKeepAnime, 1, "m_cKeepAnime");
  if (version >= 767) AddByte(&m_cTargetSlot, 1, "m_cTargetSlot");
}

void cEdMove::Load(cDataFile* file) {
  cDataRecord::Load(file);
  const int v = g_nReadVersion;
  if (v >= kDataVersion) return;
  // Members an older file lacks start from the new record; these mean "off" there.
  if (v < 158) m_cMirrorAngle = 0;
  // A new record already has 0 in this member and the two below, while the mirror angle above
  // starts at 1 and depends on its reset.
  if (v < 159) m_cDistUnit = 0;
  if (v < 162) {
    m_cKeepFacing = 0;
    m_cKeepAnime = 0;
  }
}

void CreateEdMove(boost::shared_ptr<cEdMove>& holder) { holder.reset(new cEdMove); }

int ResolveDirChoice(int choice, int facingRight) {
  static const int kDirs[9] = {0,
                               MOVEDIR_LEFT,
                               MOVEDIR_RIGHT,
                               MOVEDIR_UP,
                               MOVEDIR_DOWN,
                               MOVEDIR_UP_LEFT,
                               MOVEDIR_DOWN_LEFT,
                               MOVEDIR_UP_RIGHT,
                               MOVEDIR_DOWN_RIGHT};
  // Slot 0 of the table is never read. Choice 7 gives MOVEDIR_UP_RIGHT, code 10, so a choice is
  // not itself a MoveDir value.
  if (choice >= 1 && choice <= 8) return kDirs[choice];
  return facingRight ? MOVEDIR_RIGHT : MOVEDIR_LEFT;
}
