/*
 * Turns a direction index into a direction code, settling index 0 by facing.
 */
#include "data/tables/move_cmd_kind.h"

#include "foundation/safe_container.h"

int GetMoveCmdKind(int index, bool bFacingRight) {
  static const cSafeVector<int> kKinds = {2, 2, 3, 6, 7, 8, 9, 10, 11};
  if (index == 0) return bFacingRight ? 3 : 2;
  return kKinds.At(index);
}
