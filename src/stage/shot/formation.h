// Firing and summoning through formations: a shot definition turns into a placement
// (SHOTPLACE) and the formation's spawner creates one object after another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>

#include "stage/shot/shot.h"

class cCharaBase;
class cCmdRun;
class cEdShot;

// Base angle in degrees of each absolute direction code (0 points left, 90 up, 180
// right, 270 down); codes without a direction give 0.
double DirBaseAngle(int code);
// The absolute direction code of a direction kind of the definition for the owner.
int ResolveShotDir(const cCharaBase& owner, int kind);

// Everything one formation pass works on.
struct FORMATION {
  std::list<cShot>* pShots = nullptr;  // the stage's shot list; null for summons
  cCharaBase& owner;
  cCmdRun& run;
  const cEdShot& def;
  SHOTPLACE& p;
  int nCmdKind = kShotCmdKind;  // 11 shot, 13 block, 14 character, 15 item
  size_t nShotLimit = SIZE_MAX;  // no shot is made once the shot list holds this many
};

void FireShot(std::list<cShot>& shots, cCharaBase& owner, cCmdRun& run, const cEdShot& def);
void SummonBlock(cCharaBase& owner, cCmdRun& run, const cEdShot& def);
void SummonChara(cCharaBase& owner, cCmdRun& run, const cEdShot& def);
void SummonItem(cCharaBase& owner, cCmdRun& run, const cEdShot& def);
// A new frame of play: the summons of the frame before no longer count (SummonChara and
// SummonItem together make at most kMaxShotsPerFiring objects in a frame).
void StartSummonStep();
// The objects the summons made asked for since the start, any thread may read.
uint64_t SummonsAsked();

// One pass of the formation of f.def (the spawner by formation); unknown formations
// create nothing.
void RunSpawner(FORMATION& f);
// Creates one object at the placement's nX, nY.
void SpawnOneShot(FORMATION& f);
// Whole degrees from (x, y) (stage dots) toward the owner's target of the aim slot;
// may set the placement's dSpeed (the intercept course under auto-scroll).
int AimAngle(FORMATION& f, int x, int y);

// --- placement geometry (formation_place.cpp) ---
// Each sets nStartX / nStartY and, where it has them, the steps, row steps and the
// velocity; every one except RotateAround then adds nOffX / nOffY.  target is the
// lightning target.
void PlaceStraightA(FORMATION& f);
void PlaceStraightB(FORMATION& f);
void PlaceSpread(FORMATION& f);
void PlaceAtOwnerCentre(FORMATION& f);
void PlaceLightning(FORMATION& f, const cCharaBase& target);
void RotateAround(FORMATION& f, double angle);
void PlaceStraightAAngled(FORMATION& f);
void PlaceStraightBAngled(FORMATION& f);
void PlaceSpreadAngled(FORMATION& f);
void PlaceLightningAngled(FORMATION& f, const cCharaBase& target);
