// The run-time tables built from the database once at start-up, so that stage play
// never interprets table rows again: the step lists of every Anime and Effect row for
// the animation sequencer, and the parameter sets of every character and screen
// effect, as stored and reversed.
#pragma once
#include <cstdint>

#include "data/project/database.h"
#include "foundation/anime_seq.h"
#include "foundation/safe_container.h"

// One step of a step list is the sequencer's step: a picture (or a negative code: -2
// starts the list again, -4 ends it), its duration in frames and its flag (1: not
// interrupted unless forced), so step lists copy straight into a sequencer.
using FRAMESTEP = ANIMESTEP;
using cStepList = AnimeStepList;

// One step list per row of the Anime and of the Effect table.
extern cSafeVector<cStepList> g_AnimeSteps;
extern cSafeVector<cStepList> g_EffectSteps;

void BuildAnimeFrameTable(cSafeVector<cStepList>& steps);
void BuildEffectFrameTable(cSafeVector<cStepList>& steps);

// The start and end parameters of a row exchanged, as the reversed copies hold them:
// character kinds 1 to 16 but 6 and 14 exchange parameters 2 and 3; screen kind 1
// exchanges 2 with 4 and 3 with 5, kinds 4 to 7 and 9 to 13 exchange 2 and 3; other
// kinds exchange nothing.
void ReverseCharaEffectRow(cCharaEffectData& row);
void ReverseScrEffectRow(cScrEffectData& row);

// Fills the normal and the reversed parameter sets, one per CharaEffect row: entry i
// of the normal list is set up from row i of the table (Init(i, 0)), entry i of the
// reversed list from row i of the copy (Init(i, 1), which reverses that copy row).
// Param is the stage's parameter set (cCharaEffectParam).
template <class Param>
void BuildCharaEffectSlots(cSafeVector<Param>& normal, cSafeVector<Param>& reversed) {
  const size_t rows = g_Database.m_CharaEffect.size();
  normal.resize(rows);
  reversed.resize(rows);
  for (int i = 0; i < static_cast<int>(rows); ++i) {
    normal.At(i).Init(i, 0);
    reversed.At(i).Init(i, 1);
  }
}

// The same for the ScrEffect rows (Param: cScreenEffectParam).
template <class Param>
void BuildScrEffectSlots(cSafeVector<Param>& normal, cSafeVector<Param>& reversed) {
  const size_t rows = g_Database.m_ScrEffect.size();
  normal.resize(rows);
  reversed.resize(rows);
  for (int i = 0; i < static_cast<int>(rows); ++i) {
    normal.At(i).Init(i, 0);
    reversed.At(i).Init(i, 1);
  }
}
