// The absolute direction of a movement command's direction index.
#pragma once

// Index 0 (forward) is 3 facing right and 2 facing left; 1 to 8 are 2, 3, 6, 7, 8, 9,
// 10, 11.  Another index is a bad index (reported; the forward code of facing left).
int GetMoveCmdKind(int index, bool bFacingRight);
