/*
 * Builds, loads and saves animations and the sets that group them. Registered fields go through
 * the base record first, then the nested list follows: frames for an animation, animations for a
 * set. New entries come from default constructors, so a fresh animation has one frame of duration
 * 1. Sets from files before version 128 are brought to exactly four animations after loading.
 */
#include "data/tables/anime_table.h"

#include "data/records/record_lists.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

cAnimeFrame::cAnimeFrame() {
  Clear();
  m_nDuration = 1;
}

void cAnimeFrame::RegisterFields(int) {
  AddInt(&m_nPicture, 1, "m_nPicture");
  AddInt(&m_nDuration, 1, "m_nDuration");
  AddInt(&m_bHold, 1, "m_bHold");
}

void ReadAnimeFrameVector(cAnimeFrameList& list, cDataFile* file) {
  // The template frame is a newly constructed one: cleared, duration 1.
  ReadRecordVector(file, list, cAnimeFrame());
}

// Old frames are dropped, not kept: a count of 3 gives three new frames of duration 1, and zero or
// a negative count leaves the list empty.
void ResizeAnimeFrameVector(cAnimeFrameList& list, int count) {
  list.clear();
  if (count > 0) list.resize(static_cast<size_t>(count), cAnimeFrame());
}

void AssignAnimeFrameVector(cAnimeFrameList& dst, const cAnimeFrameList& src) {
  // Matches the length first, so the copy loop below can index both lists: 5 frames against 3 are
  // cut to 3.
  if (dst.size() > src.size()) dst.resize(src.size());
  while (dst.size() < src.size()) dst.push_back(cAnimeFrame());
  for (size_t i = 0; i < src.size(); ++i) dst[i] = src[i];
}

cAnimeData::cAnimeData() { SetDefault(); }

void cAnimeData::RegisterFields(int version) {
  AddString(&m_strName, 1, "m_strName");
  if (version >= 55) {
    AddShort(&m_sValueA, 1, "m_sValueA");
    AddByte(&m_cFlag, 1, "m_cFlag");
    AddShort(&m_sValueB, 1, "m_sValueB");
  }
}

void cAnimeData::SetDefault() {
  // Clearing comes first, as it would wipe the flag set below.
  Clear();
  ResizeAnimeFrameVector(m_Frames, 1);
  m_cFlag = 1;
}

void cAnimeData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  ReadAnimeFrameVector(m_Frames, file);
}

void cAnimeData::Save(cDataFile* file) {
  cDataRecord::Save(file);
  WriteRecordVector(file, m_Frames);
}

void cAnimeData::DumpLists(cRecordDumper& d) { d.RecordList("m_Frames", m_Frames); }

cAnimeSetData::cAnimeSetData() { SetDefault(); }

void cAnimeSetData::RegisterFields(int version) {
  AddString(&m_strName, 1, "m_strName");
  AddInt(&m_nInvincibleOffset, 1, "m_nInvincibleOffset");
  AddInt(&m_nBlockCharaOffset, 1, "m_nBlockCharaOffset");
  if (version >= 119) AddInt(&m_nFlyingOffset, 1, "m_nFlyingOffset");
}

namespace {
// Exactly four entries: surplus cut from the end, missing ones default animations.
void ResizeToFour(cSafeVector<cAnimeData>& list) {
  // Entries already there keep their contents; only the count changes.
  if (list.size() > 4) list.resize(4);
  while (list.size() < 4) list.push_back(cAnimeData());
}
}  // namespace

void cAnimeSetData::SetDefault() {
  Clear();
  m_nInvincibleOffset = 4;
  m_nBlockCharaOffset = 8;
  m_nFlyingOffset = 0;
  // The four entries must exist before they are named by index.
  ResizeToFour(m_Anime);
  m_Anime.At(0).m_strName = "立ち";
  m_Anime.At(1).m_strName = "立ち移動";
  m_Anime.At(2).m_strName = "飛行";
  m_Anime.At(3).m_strName = "飛行移動";
}

void cAnimeSetData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  LoadRecordList(file, m_Anime);
  if (g_nReadVersion >= 128) return;
  // Older sets always had four animations (the last two were named later).  Those a
  // file lacks are made here, and claim their memory from the file's budget as the ones
  // read did.
  const size_t missing = m_Anime.size() < 4 ? 4 - m_Anime.size() : 0;
  // Each added animation brings one default frame, hence both sizes: a file with 2 animations
  // claims two of each. If the claim is refused, the list stays as read, possibly shorter than
  // four.
  if (!file->Claim(missing * (sizeof(cAnimeData) + sizeof(cAnimeFrame)))) return;
  ResizeToFour(m_Anime);
  // Overwrites whatever names the file gave these two; entries 0 and 1 keep theirs.
  m_Anime.At(2).m_strName = "飛行";
  m_Anime.At(3).m_strName = "飛行移動";
}

void cAnimeSetData::Save(cDataFile* file) {
  cDataRecord::Save(file);
  SaveRecordList(file, m_Anime);
}

void cAnimeSetData::DumpLists(cRecordDumper& d) { d.RecordList("m_Anime", m_Anime); }
