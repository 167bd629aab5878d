/*
 * Moves the settings record between its file form and memory. Loading reads the registered fields
 * first, then the lists in one fixed order, with the later lists gated by the file version in
 * g_nReadVersion. Files up to version 770 then pass through Upgrade, which fills in what they
 * lacked and shifts list entries to their current places, and last the music slots are clamped.
 * Saving clamps first and writes the lists in the same order without version tests, so Load and
 * Save must be changed together. The clamp takes its limit from one replaceable row-count source
 * shared by all records.
 */
#include "data/project/system_data.h"

#include <cstring>
#include <vector>

#include "data/project/database.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

cSystemData g_SystemData;

const char* const ColorModeCaptions[2] = {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし"};
// The entries here and in DDDepthCaptions stand in the order of the values stored in m_nD3DDepth
// and m_nDDDepth, so reordering them would mislabel the setting.
const char* const D3DDepthCaptions[2] = {"32bit(1677万色)", "16bit(32768色)"};
const char* const DDDepthCaptions[3] = {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)"};

namespace {
BgmRowCountSource s_bgmRowCount = DatabaseBgmRowCount;

// A list of strings: a u32 count n, then n string items (length including the NUL,
// then the text and its NUL; length 1 is the empty string).  A count or a length the
// rest of the file (or the memory of n strings its budget) cannot hold ends the reading;
// the list is then left as it was.
void LoadStringList(cDataFile* file, cSafeVector<std::string>& list) {
  uint32_t n = 0;
  if (!file->ReadU32(n)) return;
  // Each string takes at least its four length bytes, so n * 4 is the least the list can occupy.
  // With 100 bytes left, 25 strings pass and 26 are refused before anything is allocated. The
  // 64-bit product cannot wrap.
  if (static_cast<uint64_t>(n) * 4 > file->Remaining()) {
    file->End();
    return;
  }
  // The test above bounds file bytes only. A string object in memory is larger than its length
  // field, so its memory is claimed separately before the vector is built.
  if (!file->Claim(static_cast<uint64_t>(n) * sizeof(std::string))) return;
  cSafeVector<std::string> strings(n);
  std::vector<char> buffer;
  for (std::string& s : strings) {
    uint32_t len = 0;
    if (!file->ReadU32(len)) return;
    // Length 1 has nothing after it, not even the NUL, so no byte may be read here; SaveStringList
    // writes it the same way. Length 0 is taken as an empty string too.
    if (len <= 1) continue;
    // Tested before the resize, so a damaged length cannot cause a huge allocation.
    if (len > file->Remaining()) {
      file->End();
      return;
    }
    buffer.resize(len);
    if (!file->Read(buffer.data(), len)) return;
    // The text ends at its first NUL, or at len when it has none: the four bytes a, b, NUL, c give
    // "ab".
    s.assign(buffer.data(), strnlen(buffer.data(), len));
  }
  // Reached only when every item was read. The early returns drop the local vector instead, which
  // is how the caller's list survives a failure.
  list.swap(strings);
}

// Strings are written up to their first NUL, at any length.
void SaveStringList(cDataFile* file, const cSafeVector<std::string>& list) {
  file->WriteU32(static_cast<uint32_t>(list.size()));
  for (const std::string& s : list) {
    const size_t len = strnlen(s.c_str(), s.size());
    file->WriteU32(static_cast<uint32_t>(len + 1));
    // The text "ab" goes out as length 3, two characters and a NUL. An empty text is the length 1
    // alone, as LoadStringList expects.
    if (len) {
      file->Write(s.data(), len);
      file->Write("", 1);
    }
  }
}

// Moves entries i .. n-2 up by one place (the last entry is lost) and stores v at i.
template <class V, class T>
void InsertDropLast(V& list, int i, const T& value) {
  const int n = static_cast<int>(list.size());
  // Runs from the top down so that each entry is copied before it is overwritten: a b c d with v
  // at 1 becomes a v b c. The value must not refer to an entry of the same list, since the shift
  // could change it before it is stored.
  for (int k = n - 1; k > i; --k) list.At(k) = list.At(k - 1);
  list.At(i) = value;
}

cSystemIniKey IntKey(const char* name, int value) {
  cSystemIniKey key;
  key.SetInt(name, value);
  return key;
}
}  // namespace

// Takes effect at the next clamp; records already loaded are not checked again.
void SetBgmRowCountSource(BgmRowCountSource source) { s_bgmRowCount = source; }

// The music table has to be filled before settings are loaded or saved with this source, because a
// count of 0 turns every slot into row 0.
int DatabaseBgmRowCount() { return static_cast<int>(g_Database.m_Bgm.size()); }

cSystemData::cSystemData() { SetDefault(); }

// The calls follow the file layout, not the version numbers: m_nColorCycleStep (515) comes before
// m_bPaletteCycle (289). A new field needs its own version test at its place, or older files would
// be read out of step from there on.
void cSystemData::RegisterFields(int version) {
  if (version >= 185) AddInt(&m_bLifeByScore, 1, "m_bLifeByScore");
  AddInt(&m_nLifeScoreStep, 1, "m_nLifeScoreStep");
  AddInt(&m_bPauseBackOnly, 1, "m_bPauseBackOnly");
  AddInt(&m_nFont16Switch, 1, "m_nFont16Switch");
  if (version >= 205) AddInt(&m_nFontFace, 1, "m_nFontFace");
  if (version >= 170) AddInt(&m_nFont16Mode, 1, "m_nFont16Mode");
  if (version >= 113) AddInt(&m_bKeepTestFlows, 1, "m_bKeepTestFlows");
  if (version >= 184) AddInt(&m_bReplaySave, 1, "m_bReplaySave");
  if (version >= 157) AddInt(&m_bTitleMenuPicture, 1, "m_bTitleMenuPicture");
  AddInt(&m_bCarryLives, 1, "m_bCarryLives");
  if (version >= 191) {
    AddInt(&m_bRetryMenu, 1, "m_bRetryMenu");
    AddInt(&m_bMapLives, 1, "m_bMapLives");
  }
  AddInt(&m_nChallengeCount, 1, "m_nChallengeCount");
  AddInt(&m_bChallengeAllOpen, 1, "m_bChallengeAllOpen");
  if (version >= 167) {
    AddInt(&m_bMapScore, 1, "m_bMapScore");
    AddInt(&m_bSaveMenuTotal, 1, "m_bSaveMenuTotal");
  }
  if (version >= 188) AddInt(&m_bStoryRewindVars, 1, "m_bStoryRewindVars");
  if (version >= 224) AddInt(&m_bStoryPauseRetry, 1, "m_bStoryPauseRetry");
  if (version >= 167) {
    AddInt(&m_bSelectScore, 1, "m_bSelectScore");
    AddInt(&m_bSelectTotal, 1, "m_bSelectTotal");
  }
  if (version >= 188) AddInt(&m_bChallengeRewindVars, 1, "m_bChallengeRewindVars");
  if (version >= 224) AddInt(&m_bChallengePauseRetry, 1, "m_bChallengePauseRetry");
  if (version >= 188) AddInt(&m_bFreeRewindVars, 1, "m_bFreeRewindVars");
  if (version >= 192) AddInt(&m_bTestRewindVars, 1, "m_bTestRewindVars");
  if (version >= 187) {
    AddInt(&m_bFullColor, 1, "m_bFullColor");
    AddByte(&m_cTransRed, 1, "m_cTransRed");
    AddByte(&m_cTransGreen, 1, "m_cTransGreen");
    AddByte(&m_cTransBlue, 1, "m_cTransBlue");
  }
  if (version >= 214) AddInt(&m_bCompat214, 1, "m_bCompat214");
  // In these files this is the last integer, since every later test asks for 261 or more. Leaving
  // it out would misalign the title and the lists behind it.
  if (version >= 221 && version <= 259) AddInt(&m_nDiscarded, 1, "m_nDiscarded");
  if (version >= 261) AddInt(&m_bCompat261, 1, "m_bCompat261");
  if (version >= 272) AddInt(&m_bKillRule, 1, "m_bKillRule");
  if (version >= 287) AddInt(&m_bTintColor, 1, "m_bTintColor");
  if (version >= 515) AddInt(&m_nColorCycleStep, 1, "m_nColorCycleStep");
  if (version >= 289) AddInt(&m_bPaletteCycle, 1, "m_bPaletteCycle");
  if (version >= 757) AddInt(&m_bStoryPauseMap, 1, "m_bStoryPauseMap");
  if (version >= 525) AddInt(&m_bCompat525, 1, "m_bCompat525");
  if (version >= 555) AddInt(&m_bCompat555, 1, "m_bCompat555");
  if (version >= 637) AddInt(&m_bCompat637, 1, "m_bCompat637");
  if (version >= 669) AddInt(&m_bCompat669, 1, "m_bCompat669");
  if (version >= 677) AddInt(&m_bCompat677, 1, "m_bCompat677");
  if (version >= 695) AddInt(&m_bCompat695, 1, "m_bCompat695");
  if (version >= 696) AddInt(&m_bCompat696, 1, "m_bCompat696");
  if (version >= 697) AddInt(&m_bCompat697, 1, "m_bCompat697");
  if (version >= 721) AddInt(&m_bCompat721, 1, "m_bCompat721");
  if (version >= 728) AddInt(&m_bCompat728, 1, "m_bCompat728");
  if (version >= 733) AddInt(&m_bCompat733, 1, "m_bCompat733");
  if (version >= 744) AddInt(&m_bCompat744, 1, "m_bCompat744");
  if (version >= 749) AddInt(&m_bCompat749, 1, "m_bCompat749");
  if (version >= 752) AddInt(&m_bCompat752, 1, "m_bCompat752");
  if (version >= 763) {
    AddInt(&m_bCompat763a, 1, "m_bCompat763a");
    AddInt(&m_bCompat763b, 1, "m_bCompat763b");
  }
  if (version >= 768) AddInt(&m_bCompat768, 1, "m_bCompat768");
  if (version >= 670) {
    AddInt(&m_nD3DDepth, 1, "m_nD3DDepth");
    AddInt(&m_nDDDepth, 1, "m_nDDDepth");
  }
  AddString(&m_strTitle, 1, "m_strTitle");
}

void cSystemData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  const int version = g_nReadVersion;
  LoadValueList(file, m_CarryGroups);
  if (version >= 501) LoadValueList(file, m_ResetGroups);
  LoadRecordList(file, m_Gauges);
  LoadValueList(file, m_StartLives);
  if (version >= 191) LoadValueList(file, m_UnlimitedLives);
  if (version >= 186) LoadRecordList(file, m_Rankings);
  LoadStringList(file, m_Texts);
  LoadStringList(file, m_SystemSounds);
  LoadValueList(file, m_BgmRows);
  if (version >= 202) LoadValueList(file, m_BgmLoop);
  LoadRecordList(file, m_TitleMenu);
  LoadRecordList(file, m_SaveMenu);
  LoadRecordList(file, m_OptionMenu);
  if (version >= 674) LoadStringList(file, m_RankModeNames);
  LoadRecordList(file, m_IniKeys);
  // Runs after all the reads because it inserts into the loaded lists. Its last step tests for
  // versions below 768, so files of 768 to 770 pass through it unchanged.
  if (version <= 770) Upgrade(version);
  ClampBgmSlots();
}

// Every step newer than the file is applied, in rising version order, and each insertion index
// assumes the earlier ones are done. In a file of version 160 the carry group inserted at 16 moves
// to 17 with the insertion at 14 and to 18 with the one at 9. New steps belong at the end.
void cSystemData::Upgrade(int v) {
  if (v < 113) m_bKeepTestFlows = 0;
  if (v < 157) m_bTitleMenuPicture = 0;
  if (v < 167) m_bMapScore = m_bSaveMenuTotal = m_bSelectScore = m_bSelectTotal = 1;
  if (v < 168) {
    // The resize pads a shorter list to its current size first, so with 24 entries or fewer the
    // one pushed out by the insertion is only padding.
    m_CarryGroups.resize(25);
    InsertDropLast(m_CarryGroups, 16, uint8_t{1});
  }
  if (v < 169) {
    m_SaveMenu.resize(4);
    InsertDropLast(m_SaveMenu, 1, cCmd("オートセーブ"));
    m_Texts.resize(29);
    // Three insertions at the same index end up in reverse: ＯＮ at 12, ＯＦＦ at 13 and this message
    // at 14. The two insertions for version 181 then move them to 14, 15 and 16, as in kTexts.
    InsertDropLast(m_Texts, 12, std::string("保存先が不明です！一度は「セーブ」して下さい！"));
    InsertDropLast(m_Texts, 12, std::string("オートセーブＯＦＦ"));
    InsertDropLast(m_Texts, 12, std::string("オートセーブＯＮ"));
  }
  if (v < 170) m_nFont16Mode = 0;
  if (v < 181) {
    for (int k = 0; k < 4; ++k) {
      // Files this old hold no ranking list, which starts at 186, so the four entries must already
      // be in the record, as SetDefault leaves them.
      cRankingSetting& r = m_Rankings.At(k);
      r.m_Genres.resize(5);
      r.m_Genres.At(3) = 0;
      r.m_Genres.At(4) = 0;
    }
    m_Texts.resize(29);
    InsertDropLast(m_Texts, 8, std::string("残りHP"));
    InsertDropLast(m_Texts, 9, std::string("残りSP"));
  }
  if (v < 184) m_bReplaySave = 1;
  if (v < 185) m_bLifeByScore = 1;
  if (v < 187) {
    m_bFullColor = 0;
    m_cTransRed = 0;
    m_cTransGreen = 177;
    m_cTransBlue = 0;
  }
  if (v < 188) m_bStoryRewindVars = m_bChallengeRewindVars = m_bFreeRewindVars = 1;
  if (v < 191) {
    m_UnlimitedLives.resize(4);
    m_UnlimitedLives.At(0) = 0;
    m_UnlimitedLives.At(1) = 0;
    m_UnlimitedLives.At(2) = 0;
    // Only replays (index 3) get unlimited lives here, whereas a new project has them for all four
    // kinds.
    m_UnlimitedLives.At(3) = 1;
    m_bRetryMenu = 0;
    m_bMapLives = 0;
  }
  if (v < 192) m_bTestRewindVars = 1;
  if (v < 193) {
    m_Texts.resize(29);
    InsertDropLast(m_Texts, 22, std::string("リトライ"));
    InsertDropLast(m_Texts, 23, std::string("マップへ戻る"));
  }
  if (v < 201) {
    m_CarryGroups.resize(25);
    InsertDropLast(m_CarryGroups, 14, uint8_t{0});
  }
  if (v < 202) {
    m_BgmLoop.resize(4);
    m_BgmLoop.Fill(1);
  }
  if (v < 205) m_nFontFace = 60;
  if (v < 210) {
    m_CarryGroups.resize(25);
    InsertDropLast(m_CarryGroups, 9, uint8_t{0});
  }
  // The m_bCompat switches are set for files older than the number in their name, with 637 as the
  // exception below. SetDefault sets none of them.
  if (v < 214) m_bCompat214 = 1;
  if (v < 224) m_bStoryPauseRetry = m_bChallengePauseRetry = 0;
  if (v < 261) m_bCompat261 = 1;
  if (v < 272) m_bKillRule = 0;
  if (v < 286) {
    m_IniKeys.resize(10);
    InsertDropLast(m_IniKeys, 0, IntKey("Direct3D", 1));
    // Index 3 already counts the Direct3D key just put in front. Values of 3 and above become 2;
    // lower ones stay.
    cSystemIniKey& vsync = m_IniKeys.At(3);
    if (vsync.m_nValue >= 3) vsync.m_nValue = 2;
  }
  if (v < 287) m_bTintColor = 0;
  // Needs m_bFullColor settled first: it was set to 0 above for files before 187 and read from the
  // file otherwise.
  if (v < 289) m_bPaletteCycle = m_bFullColor == 0 ? 1 : 0;
  if (v < 501) {
    m_ResetGroups.resize(25);
    m_ResetGroups.Fill(0);
  }
  if (v < 515) m_nColorCycleStep = 16;
  if (v < 525) m_bCompat525 = 1;
  if (v < 555) m_bCompat555 = 1;
  if (v < 567) {
    m_IniKeys.resize(10);
    InsertDropLast(m_IniKeys, 4, IntKey("DD_VideoStretch", 0));
  }
  if (v < 568) {
    m_IniKeys.resize(10);
    // These two push DD_VideoStretch from 4 to 6, giving the key order of SetDefault.
    InsertDropLast(m_IniKeys, 4, IntKey("D3D_FontCache", 0));
    InsertDropLast(m_IniKeys, 5, IntKey("DD_FontCache", 1));
  }
  if (v < 587) {
    m_Gauges.resize(5);
    for (int k = 2; k <= 3; ++k) {
      m_Gauges.At(k).m_nLowLine = 33;
      m_Gauges.At(k).m_bLowPercent = 1;
    }
  }
  // Files 617 to 636 lack the field as well but get 0; only 616 and older get 1.
  if (v < 637) m_bCompat637 = v <= 616 ? 1 : 0;
  if (v < 669) m_bCompat669 = 1;
  if (v < 670) {
    m_nD3DDepth = 0;
    m_nDDDepth = 2;
  }
  if (v < 672) {
    m_IniKeys.resize(10);
    m_IniKeys.At(9) = IntKey("English", 0);
  }
  if (v < 677) m_bCompat677 = 1;
  if (v < 695) m_bCompat695 = 1;
  if (v < 696) m_bCompat696 = 1;
  if (v < 697) m_bCompat697 = 1;
  if (v < 721) m_bCompat721 = 1;
  if (v < 728) m_bCompat728 = 1;
  if (v < 733) m_bCompat733 = 1;
  if (v < 744) m_bCompat744 = 1;
  if (v < 749) m_bCompat749 = 1;
  if (v < 752) m_bCompat752 = 1;
  if (v < 756) {
    m_Texts.resize(29);
    // In a file older than 193 this moves the リトライ and マップへ戻る inserted above from 22 and 23 to 23
    // and 24, their places in kTexts.
    InsertDropLast(m_Texts, 22, std::string("マップへ戻る"));
  }
  if (v < 757) m_bStoryPauseMap = 0;
  if (v < 763) m_bCompat763a = m_bCompat763b = 1;
  if (v < 768) m_bCompat768 = 1;
}

// Saving also changes the record in memory, as slots naming a missing row are set to 0 first. A
// list added here needs a version test in Load.
void cSystemData::Save(cDataFile* file) {
  ClampBgmSlots();
  cDataRecord::Save(file);
  SaveValueList(file, m_CarryGroups);
  SaveValueList(file, m_ResetGroups);
  SaveRecordList(file, m_Gauges);
  SaveValueList(file, m_StartLives);
  SaveValueList(file, m_UnlimitedLives);
  SaveRecordList(file, m_Rankings);
  SaveStringList(file, m_Texts);
  SaveStringList(file, m_SystemSounds);
  SaveValueList(file, m_BgmRows);
  SaveValueList(file, m_BgmLoop);
  SaveRecordList(file, m_TitleMenu);
  SaveRecordList(file, m_SaveMenu);
  SaveRecordList(file, m_OptionMenu);
  SaveStringList(file, m_RankModeNames);
  SaveRecordList(file, m_IniKeys);
}

void cSystemData::DumpLists(cRecordDumper& d) {
  d.ValueList("m_CarryGroups", m_CarryGroups);
  d.ValueList("m_ResetGroups", m_ResetGroups);
  d.RecordList("m_Gauges", m_Gauges);
  d.ValueList("m_StartLives", m_StartLives);
  d.ValueList("m_UnlimitedLives", m_UnlimitedLives);
  d.RecordList("m_Rankings", m_Rankings);
  d.StringList("m_Texts", m_Texts);
  d.StringList("m_SystemSounds", m_SystemSounds);
  d.ValueList("m_BgmRows", m_BgmRows);
  d.ValueList("m_BgmLoop", m_BgmLoop);
  d.RecordList("m_TitleMenu", m_TitleMenu);
  d.RecordList("m_SaveMenu", m_SaveMenu);
  d.RecordList("m_OptionMenu", m_OptionMenu);
  d.StringList("m_RankModeNames", m_RankModeNames);
  d.RecordList("m_IniKeys", m_IniKeys);
}

void cSystemData::ClampBgmSlots() {
  if (s_bgmRowCount) ClampBgmSlots(s_bgmRowCount());
}

void cSystemData::ClampBgmSlots(int bgmRowCount) {
  for (int32_t& row : m_BgmRows) {
    // With 3 rows, slots 0 to 2 stay while -1 and 3 become 0. An empty table also yields 0, so a 0
    // does not prove that the row exists.
    if (row < 0 || row >= bgmRowCount) row = 0;
  }
}

int cSystemData::CountRankingGenres(int kind) const {
  const cRankingSetting& r = m_Rankings.At(kind);
  if (!r.m_bUsed) return 0;
  int n = 0;
  for (uint8_t flag : r.m_Genres) {
    if (flag) ++n;
  }
  return n;
}

// A value exactly on the line counts as low. Without the percentage flag max plays no part.
bool cSystemData::IsGaugeLow(int index, int value, int max) const {
  const cSystemGauge& g = m_Gauges.At(index);
  if (!g.m_bLowPercent) return value <= g.m_nLowLine;
  // The line is a percentage of max; with max 0 the share is +inf, NaN or -inf.
  if (max == 0) return value < 0;
  // The 100.0 keeps the share fractional and the product from overflowing an int: 1 of 3 is 33.33,
  // above a line of 33, where integer division would give 33 and report it as low.
  return g.m_nLowLine >= value * 100.0 / max;
}
