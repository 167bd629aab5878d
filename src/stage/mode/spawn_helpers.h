// What placing and summoning characters share.
#pragma once
#include <list>

class cCharaBase;
class cCharaData;

// Moves the box, and unless the settings keep the older rule the start position too,
// by the offset of copy k of a placement or definition.
void ShiftByCopyOffset(cCharaBase& chara, const cCharaData& data, int k);
// A new character whose box lies inside the whole area is adjusted, appended to list
// and given its screen rectangle (true); any other is destroyed (false).
bool KeepIfInStage(std::list<cCharaBase*>& list, cCharaBase* chara);
