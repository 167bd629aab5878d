// Shared pieces of the relation commands: target slots with their back-links, and the
// way a command kills a character or removes a shot.
#pragma once

class cCharaBase;
class cShot;

// Points the holder's target slot (0 to 3) at target, keeping the back-links of the
// old and the new target in step.  A null target with bSetWhenNone clear leaves the
// slot as it is; with it set the slot is emptied.
void LinkTarget(cCharaBase& holder, int slot, cCharaBase* target, bool bSetWhenNone);

// A computer character gets its vanished mark, a player character 0 hit points; a
// victim other than the actor raises the stage's hit-point check.
void KillByCmd(cCharaBase& victim, const cCharaBase& actor);

// While the group hits walk the shot lists the shot is only marked for removal, else
// it leaves its group list and the stage's shot list.
void RemoveShotByCmd(cShot& shot);

// The characters whose parent is chara, grandchildren first, are killed (depth limit
// 1000); with bShots each one's own shots go first.
void VanishLinkedRec(cCharaBase& chara, int depth, bool bShots);
// The active shots chara owns are removed.
void RemoveOwnedObjects(cCharaBase& chara);
