// What the stage objects ask of the other parts of stage play, declared here so that the
// objects need not include those parts.  Each entry names the part that defines it.
#pragma once
#include "data/flow/flow_cmd.h"
#include "foundation/safe_container.h"

class cCharaBase;
class cCmdRun;
class cItem;
class cShot;
struct DDSURFACEDATA;

// Character flows: unrolls the loop commands of an item's command list once.
void ExpandLoops(cSafeVector<cFlowCmd>& cmds);
// Picture sources: draws the item's frame (picture or scaled picture and its mark).
void DrawItemPicture(cItem& item, DDSURFACEDATA* target, int frame);
// The hero: its jump is ready again (the first hero's m_bJumpReady).
void SetFirstHeroJumpReady();
// The hero has its own screen rectangle; every other character takes UpdateScreenRect.
void RefreshScreenRect(cCharaBase& chara);
// Movement commands: the current x (axis 0) or y (axis 1) velocity of a run is 0.
void ClearRunVelocity(cCmdRun& run, int axis);
// Shots: a shot's target (kind 0) or owner (kind 4) lets go of its character.
void ClearShotLink(cShot* shot, int kind);
// Effects: the hit effect `number` between the victim's and the attacker's body box.
void StartHitEffect(cCharaBase& victim, cCharaBase& attacker, int number);
// Character effects: starts effect `number` on the character.
void StartCharaEffect(cCharaBase& chara, int number, int playKind, int repeat);
// Stage end: the item of a dead character goes to the first hero; 1 when that ended
// the stage.
int GiveItemToHero(cItem& item);
// Solid characters: obj's box lies in a solid character of the character list.
bool HitsSolidChara(cCharaBase& obj);
// Progress: the player's score grows by `points` (kept in 0 to 999999).
void AddPlayerScore(int points);
