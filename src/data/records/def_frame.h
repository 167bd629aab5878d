// The frame shared by the three kinds of definitions (blocks, characters, items).
//
// A definition serves as a palette entry (of the common palette or of a stage's own
// palette) and as a placed object of a stage.  It may name a palette entry of its own
// kind as its base: source (PaletteSource) and index.  Index 0 names no base either,
// since entry 0 of every palette list is a fixed default entry.  One inheritance flag
// per property group says which groups are taken from the base; they are copied once,
// when the definition is loaded, by the class's table of group copiers.
//
// A stage-palette base always lies in the play stage record g_PlayStage, whichever
// record is being loaded.
#pragma once
#include <algorithm>
#include <cstdint>

#include "foundation/safe_container.h"

// Where a definition's base lies.
enum PaletteSource : int {
  PALETTE_NONE = 0,    // "継承しない"
  PALETTE_COMMON = 1,  // "コモンパレット"
  PALETTE_STAGE = 2    // "ステージパレット"
};

// The picture source of a definition.
enum GraphicSource : int {
  GRAPHIC_BLOCK = 0,  // "ブロック" (system block chips)
  GRAPHIC_CHARA = 1,  // "キャラ" (character bitmaps)
  GRAPHIC_ITEM = 2,   // "アイテム" (item pictures)
  GRAPHIC_SHOT = 3,   // "ショット" (shot pictures)
  GRAPHIC_BITMAP = 4  // "専用bmp" (dedicated bitmaps of the bitmap table)
};

// Files before 219 count shot pictures from 0; later ones from 1, up to 119.
constexpr int kShotPictureShiftVersion = 219;
constexpr int kLastShotPicture = 119;

// One group copier: copies the members of one property group from base to dst.
template <class T>
using cInheritCopier = void (*)(T& dst, const T& base);

// The palette list of a definition's base: the common list for source 1, the stage
// list for source 2, null for any other source.
template <class T>
cSafeVector<T>* BaseList(int source, cSafeVector<T>& common, cSafeVector<T>& stage) {
  if (source == PALETTE_COMMON) return &common;
  if (source == PALETTE_STAGE) return &stage;
  return nullptr;
}

// Copies the flagged groups from the base of def (members m_cBaseSource, m_sBaseIndex,
// m_InheritFlags).  Nothing happens without a base (source or index 0) or for a source
// other than 1 and 2.  A base index outside its list clears the source (the index
// stays) and copies nothing.  Flags beyond the table have no group.
template <class T, size_t N>
void InheritGroups(T& def, cSafeVector<T>& common, cSafeVector<T>& stage, const cInheritCopier<T> (&table)[N]) {
  if (def.m_sBaseIndex == 0 || def.m_cBaseSource == 0) return;
  cSafeVector<T>* list = BaseList(def.m_cBaseSource, common, stage);
  if (!list) return;
  if (def.m_sBaseIndex < 0 || static_cast<size_t>(def.m_sBaseIndex) >= list->size()) {
    def.m_cBaseSource = PALETTE_NONE;
    return;
  }
  const T& base = (*list)[static_cast<size_t>(def.m_sBaseIndex)];
  if (&base == &def) return;  // an entry naming itself takes nothing new
  const size_t groups = std::min(def.m_InheritFlags.size(), N);
  for (size_t i = 0; i < groups; ++i) {
    if (def.m_InheritFlags[i]) table[i](def, base);
  }
}

// Clears a base reference (source and index 0) that names no entry of its list.
// Sources other than 1 and 2 are left alone.
template <class T>
void ValidateBaseRef(T& def, size_t commonCount, size_t stageCount) {
  size_t count = 0;
  if (def.m_cBaseSource == PALETTE_COMMON) {
    count = commonCount;
  } else if (def.m_cBaseSource == PALETTE_STAGE) {
    count = stageCount;
  } else {
    return;
  }
  if (def.m_sBaseIndex < 0 || static_cast<size_t>(def.m_sBaseIndex) >= count) {
    def.m_cBaseSource = PALETTE_NONE;
    def.m_sBaseIndex = 0;
  }
}

// Makes a palette list hold at least two entries, appending new definitions.
template <class T>
void EnsureTwoEntries(cSafeVector<T>& list) {
  if (list.size() < 2) list.resize(2);
}

// Replaces entry 0 of a palette list that is not empty by a new definition: entry 0
// never holds file data.
template <class T>
void ResetEntryZero(cSafeVector<T>& list) {
  if (!list.empty()) list.front() = T();
}
