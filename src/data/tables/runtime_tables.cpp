/*
 * Flattens the frames of the Anime and Effect rows into step lists closed by a negative code, and
 * swaps the start and end parameters of effect rows. Both builders read g_Database, which has to
 * be filled before they run.
 */
#include "data/tables/runtime_tables.h"

#include <utility>

cSafeVector<cStepList> g_AnimeSteps;
cSafeVector<cStepList> g_EffectSteps;

namespace {
// Tenths of a second to frames, wrapping as 32-bit arithmetic does.
int32_t TenthsToFrames(int32_t tenths) {
  // Multiplied unsigned, because signed overflow would be undefined; 5 tenths become 30 frames.
  return static_cast<int32_t>(static_cast<uint32_t>(tenths) * 6u);
}

// For row 0 (first) each step gets duration 0 and flag 1, and the list loops with -2; other rows
// end with -4.
template <class Frames, class Flag>
void FillSteps(cStepList& list, bool first, const Frames& frames, Flag flagOf) {
  list.clear();
  list.reserve(frames.size() + 1);
  // Once set it stays set: frames flagged 0, 1, 0 give steps flagged 0, 1, 1.
  bool held = false;
  for (const auto& frame : frames) {
    if (first) {
      list.push_back(FRAMESTEP{frame.m_nPicture, 0, 1});
    } else {
      if (flagOf(frame)) held = true;
      list.push_back(FRAMESTEP{frame.m_nPicture, TenthsToFrames(frame.m_nDuration), held ? 1 : 0});
    }
  }
  list.push_back(first ? FRAMESTEP{-2, 0, 1} : FRAMESTEP{-4, 0, 0});
}
}  // namespace

void BuildAnimeFrameTable(cSafeVector<cStepList>& steps) {
  const cSafeVector<cAnimeData>& rows = g_Database.m_Anime;
  steps.clear();
  steps.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    FillSteps(steps[i], i == 0, rows[i].m_Frames, [](const cAnimeFrame& f) { return f.m_bHold != 0; });
  }
}

void BuildEffectFrameTable(cSafeVector<cStepList>& steps) {
  const cSafeVector<cEffectData>& rows = g_Database.m_Effect;
  steps.clear();
  steps.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    FillSteps(steps[i], i == 0, rows[i].m_Frames, [](const cEffectFrame&) { return false; });
  }
}

void ReverseCharaEffectRow(cCharaEffectData& row) {
  if (row.m_nKind < 1 || row.m_nKind >= kCharaEffectKindCount) return;
  // The blinking kinds hold an interval in parameter 2.
  if (row.m_nKind == kCharaEffectBlink || row.m_nKind == kCharaEffectAlpha) return;
  // Indices count from 0, so these are parameters 2 and 3. A second call would undo the swap.
  std::swap(row.m_nParam[1], row.m_nParam[2]);
}

void ReverseScrEffectRow(cScrEffectData& row) {
  switch (row.m_nKind) {
    case kScrEffectMove:
      std::swap(row.m_nParam[1], row.m_nParam[3]);
      std::swap(row.m_nParam[2], row.m_nParam[4]);
      break;
    case kScrEffectSplitX:
    case kScrEffectSplitY:
    case kScrEffectWaveX:
    case kScrEffectWaveY:
    case kScrEffectRotate:
    case kScrEffectCircle:
    case kScrEffectZoom:
    case kScrEffectLens:
    case kScrEffectMosaic:
      std::swap(row.m_nParam[1], row.m_nParam[2]);
      break;
    default:
      break;
  }
}
