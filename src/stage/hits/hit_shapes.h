// A count of the changes to what the group hits compare: the boxes of the characters
// (body and shot box) and of the shots, and the character group lists.  Whatever moves
// a box or changes a group list notes it; a walk of the group hits that found its
// candidates through an index built from those boxes goes on over the whole list once
// the count moved (a contact's flows, damage or death can move and summon).
#pragma once
#include <cstdint>

inline uint64_t g_nHitShapeChanges = 0;
inline void NoteHitShapeChange() { ++g_nHitShapeChanges; }
