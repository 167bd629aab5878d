// Animation tables: AnimeSet.dat (the animation sets of characters) and Anime.dat
// (single animations that flow commands play on a character).  Both are made of the
// same animation record, a name and a list of frames.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/record.h"

// One picture of an animation.
class cAnimeFrame : public cDataRecord {
 public:
  cAnimeFrame();
  void RegisterFields(int version) override;

  int32_t m_nPicture = 0;   // cell number in the owner's bitmap
  int32_t m_nDuration = 1;  // tenths of a second
  int32_t m_bHold = 0;      // Anime rows: from this frame on the animation cannot be interrupted
};

using cAnimeFrameList = cSafeVector<cAnimeFrame>;

// Frame lists read, resized and assigned with template frames (duration 1).
void ReadAnimeFrameVector(cAnimeFrameList& list, cDataFile* file);
void ResizeAnimeFrameVector(cAnimeFrameList& list, int count);
void AssignAnimeFrameVector(cAnimeFrameList& dst, const cAnimeFrameList& src);

// One animation: a row of Anime.dat and an entry of an animation set.
class cAnimeData : public cDataRecord {
 public:
  cAnimeData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;
  // Clears the record, one default frame, flag 1.
  void SetDefault();

  std::string m_strName;
  int16_t m_sValueA = 0;  // kept and written back
  uint8_t m_cFlag = 1;    // kept and written back
  int16_t m_sValueB = 0;  // kept and written back
  cAnimeFrameList m_Frames;
};

// One animation set: a row of AnimeSet.dat.
class cAnimeSetData : public cDataRecord {
 public:
  cAnimeSetData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;
  // Clears the record, offsets 4, 8, 0, exactly four animations named
  // "立ち", "立ち移動", "飛行" and "飛行移動" (entries already present stay).
  void SetDefault();

  std::string m_strName;
  int32_t m_nInvincibleOffset = 4;
  int32_t m_nBlockCharaOffset = 8;
  int32_t m_nFlyingOffset = 0;
  cSafeVector<cAnimeData> m_Anime;
};
