// Where the numbers the flows read and change live: the common and stage variables,
// the statuses of a character (StatusKind) and the system values (SysValueKind), as
// the status conditions, the status operations and the code language reach them.
//
// A variable number outside its vector is reported as every bad index is (a log line
// and a close request); the access then reads element 0's value but writes go to a
// scratch value, so no real variable changes.
#pragma once
#include <cstdint>

#include "data/tables/cmd_kinds.h"
#include "foundation/safe_container.h"

class cCharaBase;

constexpr int kStatusLimit = 999999;

struct cValueRange {
  int nMin = 0;
  int nMax = 0;
};
// The ranges calculations on the statuses clamp to, by StatusKind (HP and SP are held
// within 0 and their maximum by their own rules), and on the system values.
extern const cValueRange StatusOpRange[STATUS_KIND_COUNT];
extern const cValueRange SysValueRange[SYSVAL_KIND_COUNT];

// One stored number: its address and width.  Bytes are read with their member's type
// (the character ID and z are unsigned bytes, the other byte statuses signed).
struct cStatusRef {
  void* pStorage = nullptr;  // null: there is nothing to read or write
  int nBytes = 4;            // 1, 2 or 4
  bool bUnsigned = false;

  int Read() const;
  // Stores v cut to the width.
  void Write(int v) const;
};

// The slot of variable index: its element, or the scratch value after the report.
int32_t* CheckedVarSlot(cSafeVector<int32_t>& vars, int index);
// Common (scope 0) or stage (scope 1) variable index; null for another scope or while
// that vector does not exist.
int32_t* VariableSlot(int scope, int index);
// The value of VariableSlot, 0 without one.
int ReadVariable(int scope, int index);

// Status kind of chara (for kind 0 its character variable index); false for a kind
// outside the table.
bool CharaStatusRef(cCharaBase& chara, int kind, int index, cStatusRef& ref);
// A system value; false for a value outside the table or while no stage plays (the
// time limit).
bool SysValueRef(int value, cStatusRef& ref);

// The lives of the live progress are unlimited.
bool LivesUnlimited();
// The stage has no time limit.
bool NoTimeLimit();
// The horizontal (axis 0) or vertical scroll axis scrolls automatically again with the
// play stage's switch and speed of that axis.
void ReapplyAutoScroll(int axis);
// A character on the hero side takes its sight radius in dots from its sight status
// and the stage rebuilds its light.
void ApplySight(cCharaBase& chara);

// The character of object 1 to 4 (the actor's target slots 1 to 4; null for an empty
// slot); the actor for any other object.
cCharaBase* StatusObjectChara(cCharaBase& actor, int object);
