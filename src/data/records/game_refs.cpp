/*
 * Each answer is taken from the global project data when the question is asked and nothing is
 * stored here, so a count changes as soon as a table or palette is loaded or resized. The record
 * checks reach these methods through the cFlowRefs interface and compare a row or definition
 * number with the count they get. Database tables, palettes and the settings switch must therefore
 * be in place before the records that refer to them are checked.
 */
#include "data/records/game_refs.h"

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"

cGameRefs g_GameRefs;

int cGameRefs::TableRows(eRefTable table) {
  const cDatabase& db = g_Database;
  switch (table) {
    case REFTABLE_ANIMESET:
      return static_cast<int>(db.m_AnimeSet.size());
    case REFTABLE_ANIME:
      return static_cast<int>(db.m_Anime.size());
    case REFTABLE_EFFECT:
      return static_cast<int>(db.m_Effect.size());
    case REFTABLE_CHARAEFFECT:
      return static_cast<int>(db.m_CharaEffect.size());
    case REFTABLE_SCREFFECT:
      return static_cast<int>(db.m_ScrEffect.size());
    case REFTABLE_PICTURE:
      return static_cast<int>(db.m_Picture.size());
    case REFTABLE_SOUND:
      return static_cast<int>(db.m_Sound.size());
    case REFTABLE_BGM:
      return static_cast<int>(db.m_Bgm.size());
    case REFTABLE_SWORDTYPE:
      return static_cast<int>(db.m_SwordType.size());
    case REFTABLE_BMPCHARAEXC:
      return static_cast<int>(db.m_BmpCharaExc.size());
  }
  // A table kind without a case has no rows.
  return 0;
}

void cGameRefs::SwordStepTimes(int row, std::vector<int32_t>& times) {
  // The caller's list is replaced, not extended; it ends up with one duration per frame, in frame
  // order.
  times.clear();
  for (const cSwordFrame& f : g_Database.m_SwordType.At(row).m_Frames) times.push_back(f.m_nDuration);
}

int cGameRefs::PaletteCount(eCmdPalette palette, eRefDefKind kind) {
  if (palette == CMDPALETTE_COMMON) {
    switch (kind) {
      case REFDEF_BLOCK:
        return static_cast<int>(g_CommonPalette.m_Blocks.size());
      case REFDEF_CHARA:
        return static_cast<int>(g_CommonPalette.m_Charas.size());
      case REFDEF_ITEM:
        return static_cast<int>(g_CommonPalette.m_Items.size());
    }
    return 0;
  }
  // Every palette value other than the common one lands here and is counted in the stage's
  // palettes.
  const cStageData& stage = PaletteStage();
  switch (kind) {
    case REFDEF_BLOCK:
      return static_cast<int>(stage.m_BlockPalette.size());
    case REFDEF_CHARA:
      return static_cast<int>(stage.m_CharaPalette.size());
    case REFDEF_ITEM:
      return static_cast<int>(stage.m_ItemPalette.size());
  }
  return 0;
}

bool cGameRefs::KeepTestFlows() { return g_SystemData.m_bKeepTestFlows != 0; }
