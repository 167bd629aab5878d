/*
 * Keeps one player's progress through a game and moves it between memory, the save slots and the
 * challenge save. A load fills a separate record and replaces the live one only when it succeeds;
 * both loading and saving pass through Normalize, which fits positions and list sizes to the
 * current project. During play, SnapshotStageStart must run before a stage so that RewindStage can
 * undo it, and StoreCarryOver hands the character's state to RestoreCarryOver and
 * RestoreCarryCounters for the next stage. The settings record and, through s_mapView, the world
 * map steer much of this, so they have to be loaded first.
 */
#include "data/save/progress_data.h"

#include <algorithm>
#include <cstring>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/record_dump.h"

cSafeVector<cSaveSlotInfo> g_SaveSlots(kSaveSlotCount);

namespace {
// The game's world map, the view every record uses unless another one is set.
class cWorldMapView : public cProgressMapView {
 public:
  int Width() const override { return g_WorldMap.m_nWidth; }
  int Height() const override { return g_WorldMap.m_nHeight; }
  int StartX() const override { return g_WorldMap.m_nStartX; }
  int StartY() const override { return g_WorldMap.m_nStartY; }
  int IsStageLinked(const std::string& keyName, int keyed, int a, int b) const override {
    return g_WorldMap.IsStageLinked(keyName, keyed, a, b);
  }
};
const cWorldMapView s_worldMapView;
// Shared by all progress records. It may be null, in which case map positions are not checked and
// linked results are not summed.
const cProgressMapView* s_mapView = &s_worldMapView;

// Sums and differences of scores are kept as the 32-bit counters they are stored in.
int32_t Wrap32(long long v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v))); }

void ReadSaveTime(cDataFile* file, SYSTEMTIME& t) {
  uint8_t raw[16];
  // A failed read leaves the time as it was.
  if (!file->Read(raw, sizeof raw)) return;
  WORD* fields[8] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds};
  // The words are stored low byte first, whatever the machine: the bytes E8 07 make 0x07E8, the
  // year 2024.
  for (int i = 0; i < 8; ++i) *fields[i] = static_cast<WORD>(raw[2 * i] | (raw[2 * i + 1] << 8));
}

void WriteSaveTime(cDataFile* file, const SYSTEMTIME& t) {
  // The order of these eight words must match the one in ReadSaveTime.
  const WORD fields[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  uint8_t raw[16];
  for (int i = 0; i < 8; ++i) {
    raw[2 * i] = static_cast<uint8_t>(fields[i] & 0xFF);
    raw[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
  }
  file->Write(raw, sizeof raw);
}

bool SlotInRange(int n) { return n >= 0 && n < kSaveSlotCount; }
}  // namespace

// Only the pointer is kept, so the view has to outlive its use here; passing WorldMapView() goes
// back to the game's own map.
void SetProgressMapView(const cProgressMapView* view) { s_mapView = view; }

const cProgressMapView* WorldMapView() { return &s_worldMapView; }

void MakeSlotPath(std::string& buffer, int n) {
  std::string number;
  // Slots count from 0 but file names from 01: slot 0 gets "01" and slot 9 gets "10".
  FormatString(number, "%02d", n + 1);
  FormatString(buffer, "%s%s.dat", kStorySlotStem, number.c_str());
}

cProgressData::cProgressData() { Reset(); }

// The order of registration is the order in the file, so a new member needs a version condition or
// older saves would be read shifted. A file of version 182, for instance, holds the HP and SP
// totals and m_nMusicArg, but not m_nMapDir, which begins with 194.
void cProgressData::RegisterFields(int version) {
  AddInt(&m_bCarried, 1, "m_bCarried");
  AddInt(&m_nMapX, 1, "m_nMapX");
  AddInt(&m_nMapY, 1, "m_nMapY");
  AddInt(&m_nLinkSlot, 1, "m_nLinkSlot");
  AddInt(&m_nRound, 1, "m_nRound");
  if (version >= 758) {
    AddInt(&m_bSuffix, 1, "m_bSuffix");
    AddInt(&m_nSuffixA, 1, "m_nSuffixA");
    AddInt(&m_nSuffixB, 1, "m_nSuffixB");
  }
  AddInt(&m_nStageNo, 1, "m_nStageNo");
  AddInt(&m_nSubStage, 1, "m_nSubStage");
  AddInt(&m_nStartLives, 1, "m_nStartLives");
  AddInt(&m_nLives, 1, "m_nLives");
  AddInt(&m_nStageScore, 1, "m_nStageScore");
  AddInt(&m_nGameScore, 1, "m_nGameScore");
  AddInt(&m_nResultTotal, 1, "m_nResultTotal");
  AddInt(&m_nTotalTime, 1, "m_nTotalTime");
  AddInt(&m_nTotalClearTime, 1, "m_nTotalClearTime");
  if (version >= 182) {
    AddInt(&m_nTotalHP, 1, "m_nTotalHP");
    AddInt(&m_nTotalSP, 1, "m_nTotalSP");
  }
  AddInt(&m_bSubStage, 1, "m_bSubStage");
  AddInt(&m_nMusicRow, 1, "m_nMusicRow");
  if (version >= 166) AddInt(&m_nMusicArg, 1, "m_nMusicArg");
  if (version >= 194) AddInt(&m_nMapDir, 1, "m_nMapDir");
  if (version >= 190) AddInt(&m_bBackToMap, 1, "m_bBackToMap");
  if (version >= 191) {
    AddInt(&m_nPrevMapX, 1, "m_nPrevMapX");
    AddInt(&m_nPrevMapY, 1, "m_nPrevMapY");
  }
  AddInt(&m_nChallengeOpen, 1, "m_nChallengeOpen");
  AddInt(&m_nAutoSaveSlot, 1, "m_nAutoSaveSlot");
  if (version >= 169) AddInt(&m_bAutoSave, 1, "m_bAutoSave");
  AddInt(&m_bRankingPanel, 1, "m_bRankingPanel");
  AddInt(&m_nRankGenre, 1, "m_nRankGenre");
  if (version >= 678) {
    AddInt(&m_bStartPos, 1, "m_bStartPos");
    AddInt(&m_nStartX, 1, "m_nStartX");
    AddInt(&m_nStartY, 1, "m_nStartY");
  }
  if (version >= 679) AddInt(&m_nStartFacing, 1, "m_nStartFacing");
  AddString(&m_strStageKey, 1, "m_strStageKey");
  if (version >= 724) AddString(&m_strPlayKey, 1, "m_strPlayKey");
  AddString(&m_strPlayerName, 1, "m_strPlayerName");
}

void cProgressData::Reset() {
  // The clear precedes everything else because it would undo the values set below.
  Clear();
  m_pLink = nullptr;
  m_StoredFlags.assign(kCarryGroupCount, 0);
  m_SaveCharas.assign(1, cSaveChara());
  m_MapSwitches.assign(kMapSwitchCount, 0);
  // Of the map switches only number 0 starts switched on.
  m_MapSwitches.At(0) = 1;
  m_Variables.assign(kCommonVariableCount, 0);
  m_StageResults.clear();
  m_ChallengeRecords.clear();
  m_nChallengeOpen = 1;
  m_nAutoSaveSlot = -1;
  m_strPlayerName = "aaa";
}

void cProgressData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  const int v = g_nReadVersion;
  ReadSaveTime(file, m_SaveTime);
  // Saves before version 501 have no flags here; reading them anyway would take bytes that belong
  // to the characters.
  if (v >= 501) LoadValueList(file, m_StoredFlags);
  // Stage play keeps two more copies of the live record (the attempts of the replays).
  LoadRecordList(file, m_SaveCharas, 3);
  LoadRecordList(file, m_StageResults, 3);
  LoadRecordList(file, m_ChallengeRecords, 3);
  LoadValueList(file, m_MapSwitches);
  LoadValueList(file, m_Variables);
  // Members that the file's version did not yet contain get their values here, after all lists are
  // read.
  if (v <= 770) {
    if (v < 166) m_nMusicArg = 1;
    if (v < 169) m_bAutoSave = 0;
    if (v < 182) m_nTotalHP = m_nTotalSP = 0;
    if (v < 190) m_bBackToMap = 0;
    if (v <= 190) m_nPrevMapX = m_nPrevMapY = 0;
    if (v < 194) m_nMapDir = 0;
    // Old saves do not say which carry-over groups they hold, so all of them count as stored.
    if (v <= 500) m_StoredFlags.assign(kCarryGroupCount, 1);
    if (v < 754) {
      // Lists from before version 754 are brought to the present length first, otherwise the size
      // check below would refuse those saves.
      m_Variables.resize(kCommonVariableCount);
      m_SnapVariables.resize(kCommonVariableCount);
    }
  }
  // The lists have sizes of their own, whatever their counts say: a save whose lists
  // differ is damaged, and is refused whole as a file cut short is.
  if (m_StoredFlags.size() != static_cast<size_t>(kCarryGroupCount) || m_SaveCharas.empty() ||
      m_MapSwitches.size() != static_cast<size_t>(kMapSwitchCount) ||
      m_Variables.size() != static_cast<size_t>(kCommonVariableCount)) {
    // Ending the file is how the refusal gets out of Load: ScanSaveSlots, for example, asks
    // Ended() afterwards. An empty character list is refused because the carry-over methods index
    // it by player.
    file->End();
  }
  Normalize();
}

void cProgressData::Save(cDataFile* file) {
  // Saving can change the live record too, as the corrections are made in place before anything is
  // written.
  Normalize();
  cDataRecord::Save(file);
  WriteSaveTime(file, m_SaveTime);
  SaveValueList(file, m_StoredFlags);
  SaveRecordList(file, m_SaveCharas);
  SaveRecordList(file, m_StageResults);
  SaveRecordList(file, m_ChallengeRecords);
  SaveValueList(file, m_MapSwitches);
  SaveValueList(file, m_Variables);
}

void cProgressData::DumpLists(cRecordDumper& d) {
  d.BeginArray("m_SaveTime");
  for (WORD w : {m_SaveTime.wYear, m_SaveTime.wMonth, m_SaveTime.wDayOfWeek, m_SaveTime.wDay, m_SaveTime.wHour,
                 m_SaveTime.wMinute, m_SaveTime.wSecond, m_SaveTime.wMilliseconds}) {
    d.Number(nullptr, w);
  }
  d.EndArray();
  d.ValueList("m_StoredFlags", m_StoredFlags);
  d.RecordList("m_SaveCharas", m_SaveCharas);
  d.RecordList("m_StageResults", m_StageResults);
  d.RecordList("m_ChallengeRecords", m_ChallengeRecords);
  d.ValueList("m_MapSwitches", m_MapSwitches);
  d.ValueList("m_Variables", m_Variables);
}

void cProgressData::Normalize() {
  if (s_mapView) {
    // Column and row are corrected separately. On a map 20 wide, column 25 becomes the start
    // column while a valid row stays, so the result need not be the start cell.
    if (m_nMapX < 0 || m_nMapX >= s_mapView->Width()) m_nMapX = s_mapView->StartX();
    if (m_nMapY < 0 || m_nMapY >= s_mapView->Height()) m_nMapY = s_mapView->StartY();
  }
  const int count = ChallengeRecordCount();
  // The settings decide the length: surplus records are dropped and lacking ones are added new.
  // The open count is limited afterwards by the same number, so 9 open of 5 stages becomes 5.
  m_ChallengeRecords.resize(static_cast<size_t>(count));
  m_nChallengeOpen = std::clamp(m_nChallengeOpen, 0, count);
  // The genre indexes the five ranking tables and their names: a damaged one shows the first.
  if (m_nRankGenre < 0 || m_nRankGenre >= kRankingGenreCount) m_nRankGenre = 0;
}

int cProgressData::ChallengeRecordCount() {
  // A negative count in the settings means no challenge stages.
  const int stored = std::max(0, g_SystemData.m_nChallengeCount);
  if (stored <= kMaxChallengeStages) return stored;
  static int s_nReported = 0;
  // Normalize comes here on each load and save, so the message is written once for a given number
  // and again only when the number changes.
  if (s_nReported != stored) {
    s_nReported = stored;
    WriteLog("チャレンジステージの数 %d は多すぎます。%d 個として扱います", stored, kMaxChallengeStages);
  }
  return kMaxChallengeStages;
}

// ---- slots and the challenge save ----

int cProgressData::LoadReplacing(const char* path) {
  // Reading into a record of its own means that a missing or damaged file leaves the running game
  // untouched.
  cProgressData loaded;
  // The snapshot lives in memory only; it stays with the live record.
  loaded.m_SnapVariables = m_SnapVariables;
  loaded.m_nSnapLives = m_nSnapLives;
  loaded.m_nSnapGameScore = m_nSnapGameScore;
  loaded.m_nSnapTotalTime = m_nSnapTotalTime;
  loaded.m_nSnapTotalClearTime = m_nSnapTotalClearTime;
  loaded.m_nSnapTotalHP = m_nSnapTotalHP;
  loaded.m_nSnapTotalSP = m_nSnapTotalSP;
  if (!loaded.LoadFile(path)) return 0;
  *this = std::move(loaded);
  return 1;
}

int cProgressData::SaveSlot(int n) {
  if (!SlotInRange(n)) {
    WriteLog("セーブスロット %d は存在しません", n);
    return 0;
  }
  // The time is set before writing so that the file and the slot summary carry the same one. It
  // stays changed even if the write fails.
  GetLocalTime(&m_SaveTime);
  std::string path;
  MakeSlotPath(path, n);
  if (!SaveFile(path.c_str())) {
    WriteLog("%s の書き込みに失敗しました！", path.c_str());
    return 0;
  }
  // The summary follows only after a successful write, so the slot list does not show progress
  // that is not on disk.
  g_SaveSlots.At(n).SetFromSave(*this);
  return 1;
}

int cProgressData::LoadSlot(int n) {
  int ok = 0;
  if (SlotInRange(n)) {
    std::string path;
    MakeSlotPath(path, n);
    ok = LoadReplacing(path.c_str());
  }
  // The game goes on in the slot it was read from, whatever slot the file names (a
  // save copied into another slot would have its automatic saves overwrite the first).
  if (ok) m_nAutoSaveSlot = n;
  // This runs even when nothing was loaded, and then applies to the record as it was before the
  // call. LoadChallenge differs: it returns first.
  ApplyLivesRule(kGameStory);
  return ok;
}

int cProgressData::LoadChallenge() {
  if (!LoadReplacing(kChallengeSavePath)) return 0;
  ApplyLivesRule(kGameChallenge);
  return 1;
}

int cProgressData::SaveChallenge() {
  if (!SaveFile(kChallengeSavePath)) {
    WriteLog("%s の書き込みに失敗しました！", kChallengeSavePath);
    return 0;
  }
  return 1;
}

// kUnlimitedLives is a marker, not a number to count down from. If a save made with unlimited
// lives is loaded while the setting is off, the marker is exchanged for the configured start
// lives; an ordinary number of lives is kept.
void cProgressData::ApplyLivesRule(int kind) {
  if (g_SystemData.m_UnlimitedLives.At(kind)) {
    m_nStartLives = kUnlimitedLives;
    m_nLives = kUnlimitedLives;
  } else if (m_nLives == kUnlimitedLives) {
    m_nLives = g_SystemData.m_StartLives.At(kind);
  }
}

void ScanSaveSlots(cSafeVector<cSaveSlotInfo>& summaries) {
  for (int n = 0; n < static_cast<int>(summaries.size()); ++n) {
    cSaveSlotInfo& info = summaries.At(n);
    // Old contents are cleared before the file is tried, so a slot whose file is gone turns up as
    // empty.
    info.m_bPresent = 0;
    info.m_bDamaged = 0;
    info.m_SaveTime = SYSTEMTIME{};
    std::string path;
    MakeSlotPath(path, n);
    // Each slot is read into a record of its own, as choosing it would read it: a slot
    // that opens but does not load whole is damaged and shows nothing of another slot.
    cDataFile* file = OpenDataRead(path.c_str());
    if (!file) continue;
    cProgressData slot;
    slot.Load(file);
    // Has to be asked before CloseData, while the file object still exists. It also covers saves
    // that Load itself refused for their list sizes.
    const bool whole = !file->Ended();
    CloseData(file);
    if (whole) {
      info.SetFromSave(slot);
    } else {
      info.m_bDamaged = 1;
    }
  }
}

// ---- stage names and results ----

void cProgressData::SetStageName(const std::string& name, int flag, int a, int b) {
  m_strStageKey = name;
  m_bSuffix = flag;
  m_nSuffixA = a;
  m_nSuffixB = b;
  m_bSubStage = 0;
  std::string key;
  size_t sub = std::string::npos;
  // Searches from the end for the last '-' directly followed by '1', the mark of a sub-stage.
  // Names of fewer than two characters skip the loop.
  for (size_t i = name.size(); i-- > 1;) {
    if (name[i - 1] == '-' && name[i] == '1') {
      sub = i - 1;
      break;
    }
  }
  if (sub != std::string::npos) {
    m_bSubStage = 1;
    // The sub-stage shares the key of its main stage: "abc-1.dat" and "abc.dat" both give "abc.".
    // The dot is added here because the cut removed it along with the rest.
    key = name.substr(0, sub) + ".";
  } else {
    const size_t dot = name.rfind('.');
    // The key keeps its dot but loses the extension; a name without a dot is used whole.
    key = dot == std::string::npos ? name : name.substr(0, dot + 1);
  }
  m_strStageKey = key;
  m_strPlayKey = key;
  AppendPlaySuffix(m_strPlayKey, flag, a, b);
}

void cProgressData::AppendPlaySuffix(std::string& key, int flag, int a, int b) {
  if (!flag) return;
  // A closing dot is taken off and put back so that the suffix lands before it: "abc." with 7 and
  // 2 becomes "abc_c007_2.".
  const bool dot = !key.empty() && key.back() == '.';
  if (dot) key.pop_back();
  AppendFormat(key, "_c%03d_%d", a, b);
  if (dot) key += '.';
}

// Keeps the best value for each play key, so the same stage played with different suffixes has
// separate entries. The total moves along by the difference: improving 300 to 450 adds 150, and an
// equal or lower value changes nothing.
void cProgressData::AddStageResult(const std::string& stageKey, const std::string& playKey, int flag, int a, int b,
                                   int value) {
  for (cStageResult& r : m_StageResults) {
    if (r.m_strPlayKey != playKey) continue;
    if (r.m_nValue >= value) return;
    m_nResultTotal = Wrap32(static_cast<long long>(m_nResultTotal) + value - r.m_nValue);
    r.m_nValue = value;
    return;
  }
  cStageResult r;
  r.m_strStageKey = stageKey;
  r.m_strPlayKey = playKey;
  r.m_bSuffix = flag;
  r.m_nSuffixA = a;
  r.m_nSuffixB = b;
  r.m_nValue = value;
  m_StageResults.push_back(r);
  m_nResultTotal = Wrap32(static_cast<long long>(m_nResultTotal) + value);
}

// A result of 0 can mean an unknown key as well as a stored 0.
int cProgressData::FindStageResult(const std::string& playKey) const {
  for (const cStageResult& r : m_StageResults) {
    if (r.m_strPlayKey == playKey) return r.m_nValue;
  }
  return 0;
}

// Rebuilds the total from the entries whose stage is linked on the map, replacing the running sum
// of AddStageResult. Entries that are not linked stay in the list and count again once they are
// linked.
void cProgressData::SumLinkedResults() {
  if (!s_mapView) return;
  long long total = 0;
  for (const cStageResult& r : m_StageResults) {
    if (s_mapView->IsStageLinked(r.m_strStageKey, r.m_bSuffix, r.m_nSuffixA, r.m_nSuffixB)) total += r.m_nValue;
  }
  m_nResultTotal = Wrap32(total);
}

// ---- snapshot and rewind ----

void cProgressData::SnapshotStageStart() {
  // RewindStage and RewindTotals rely on these copies, so they must be taken before the stage
  // changes any of the values.
  m_SnapVariables = m_Variables;
  m_nSnapLives = m_nLives;
  m_nSnapGameScore = m_nGameScore;
  m_nSnapTotalTime = m_nTotalTime;
  m_nSnapTotalClearTime = m_nTotalClearTime;
  m_nSnapTotalHP = m_nTotalHP;
  m_nSnapTotalSP = m_nTotalSP;
}

// Variables, lives and game score are left to the caller; this covers only the times and the HP
// and SP sums.
void cProgressData::RewindTotals() {
  m_nTotalTime = m_nSnapTotalTime;
  m_nTotalClearTime = m_nSnapTotalClearTime;
  m_nTotalHP = m_nSnapTotalHP;
  m_nTotalSP = m_nSnapTotalSP;
}

void cProgressData::RewindStage(int full, int gameKind, int startedWithStageFile) {
  // A full rewind acts as if the stage had not been played. The partial one below keeps lost lives
  // and spent time and takes back the score, and the variables only where the settings say so.
  if (full) {
    m_Variables = m_SnapVariables;
    m_nLives = m_nSnapLives;
    m_nGameScore = m_nSnapGameScore;
    RewindTotals();
    return;
  }
  int rewindVariables = 1;
  // Being started with a stage file takes precedence over the kind of game. A kind without a
  // setting of its own rewinds the variables.
  if (startedWithStageFile) {
    rewindVariables = g_SystemData.m_bTestRewindVars;
  } else if (gameKind == kGameStory) {
    rewindVariables = g_SystemData.m_bStoryRewindVars;
  } else if (gameKind == kGameChallenge) {
    rewindVariables = g_SystemData.m_bChallengeRewindVars;
  } else if (gameKind == kGameFree) {
    rewindVariables = g_SystemData.m_bFreeRewindVars;
  }
  if (rewindVariables) m_Variables = m_SnapVariables;
  m_nGameScore = m_nSnapGameScore;
}

// Lives, variables, the stage score and the stage results are not touched.
void cProgressData::ClearCounters() {
  m_nGameScore = 0;
  m_nTotalTime = 0;
  m_nTotalClearTime = 0;
  m_nTotalHP = 0;
  m_nTotalSP = 0;
}

// ---- carry-over ----

namespace {
// The definition members of carry-over groups 0 to 10 and 13 to 21 (group 4, the
// start effect now running, is handed over apart).
void CopyCarriedGroup(int group, cCharaData& d, const cCharaData& s) {
  // Groups 11, 12 and 22 to 24 copy nothing here, because their values lie outside the character
  // definition and the callers handle them.
  switch (group) {
    case 0:
      d.m_sPicture = s.m_sPicture;
      d.m_cGraphic = s.m_cGraphic;
      d.m_sPictureRow = s.m_sPictureRow;
      break;
    case 1:
      d.m_sAnimeSet = s.m_sAnimeSet;
      break;
    case 2:
      d.m_cZ = s.m_cZ;
      break;
    case 3:
      d.m_cTransparent = s.m_cTransparent;
      break;
    case 4:
      // Reached only when restoring; StoreCarryOver writes this group from its effect arguments.
      d.m_sStartEffect = s.m_sStartEffect;
      d.m_cStartEffectMode = s.m_cStartEffectMode;
      d.m_cStartEffectRepeat = s.m_cStartEffectRepeat;
      break;
    case 5:
      d.m_cFacingSwitch = s.m_cFacingSwitch;
      break;
    case 6:
      d.m_cFlying = s.m_cFlying;
      break;
    case 7:
      d.m_cInvincible = s.m_cInvincible;
      break;
    case 8:
      d.m_cScale = s.m_cScale;
      break;
    case 9:
      d.m_cScrollSync = s.m_cScrollSync;
      break;
    case 10:
      d.m_cSightShape = s.m_cSightShape;
      d.m_cSight = s.m_cSight;
      break;
    case 13:
      d.m_nMaxHP = s.m_nMaxHP;
      break;
    case 14:
      d.m_nMaxSP = s.m_nMaxSP;
      break;
    case 15:
      d.m_cBodyBox = s.m_cBodyBox;
      break;
    case 16:
      d.m_nPower = s.m_nPower;
      break;
    case 17:
      d.m_cImpact = s.m_cImpact;
      break;
    case 18:
      d.m_nDefence = s.m_nDefence;
      break;
    case 19:
      d.m_cImpactResist = s.m_cImpactResist;
      break;
    case 20:
      d.m_sStop = s.m_sStop;
      break;
    case 21:
      AssignFlowVector(d.m_Flows, s.m_Flows);
      break;
    default:
      break;
  }
}

// Positions of these values among the carry-over groups; the same numbers index m_CarryGroups,
// m_ResetGroups and m_StoredFlags.
constexpr int kCarryHP = 11, kCarrySP = 12, kCarryTime = 22, kCarryLives = 23, kCarryMusic = 24;
}  // namespace

void cProgressData::StoreCarryOver(int player, const cCharaData& chara, int32_t hp, int32_t sp, int effectRow,
                                   int effectMode, int effectRepeat, int32_t timeLeft, int32_t lives,
                                   int32_t musicRow) {
  m_bCarried = 1;
  cSaveChara& save = m_SaveCharas.At(player);
  for (int g = 0; g < kCarryGroupCount; ++g) {
    // A group that is switched off keeps both its flag and the value from an earlier stage.
    if (!g_SystemData.m_CarryGroups.At(g)) continue;
    switch (g) {
      case 0:
        CopyCarriedGroup(g, save.m_Chara, chara);
        // A carried picture number of 0 is stored as 1.
        if (save.m_Chara.m_sPicture == 0) save.m_Chara.m_sPicture = 1;
        break;
      case 4:
        save.m_Chara.m_sStartEffect = static_cast<int16_t>(effectRow);
        save.m_Chara.m_cStartEffectMode = static_cast<uint8_t>(effectMode);
        save.m_Chara.m_cStartEffectRepeat = static_cast<uint8_t>(effectRepeat);
        break;
      case kCarryHP:
        save.m_nHP = hp;
        break;
      case kCarrySP:
        save.m_nSP = sp;
        break;
      case kCarryTime:
        save.m_nTimeLeft = timeLeft;
        break;
      case kCarryLives:
        save.m_nLives = lives;
        break;
      case kCarryMusic:
        save.m_nMusicRow = musicRow;
        break;
      default:
        CopyCarriedGroup(g, save.m_Chara, chara);
        break;
    }
    // Set only for groups written in this pass, since RestoreCarryOver goes by these flags to tell
    // stored values from blank ones.
    m_StoredFlags.At(g) = 1;
  }
}

void cProgressData::RestoreCarryOver(int player, cCharaData& chara) {
  if (!m_bCarried) return;
  const cSaveChara& save = m_SaveCharas.At(player);
  for (int g = 0; g < kCarryGroupCount; ++g) {
    // The stored flag alone decides here, so a group saved earlier is restored even if the
    // settings no longer carry it. HP and SP are left out because RestoreCarryCounters delivers
    // them.
    if (!m_StoredFlags.At(g) || g == kCarryHP || g == kCarrySP) continue;
    switch (g) {
      case kCarryTime:
        // Time and music go straight into the play stage, so that stage must already be loaded;
        // loading it later would replace them.
        g_PlayStage.m_nTimeLimit = ClampTimeLimit(save.m_nTimeLeft);
        break;
      case kCarryLives:
        m_nLives = save.m_nLives;
        break;
      case kCarryMusic:
        g_PlayStage.m_nMusicRow = save.m_nMusicRow;
        break;
      default:
        CopyCarriedGroup(g, chara, save.m_Chara);
        break;
    }
  }
}

void cProgressData::RestoreCarryCounters(int player, int32_t& hp, int32_t& sp) {
  if (!m_bCarried) return;
  const cSaveChara& c = m_SaveCharas.At(player);
  // Unlike RestoreCarryOver, this asks for the current setting as well as the stored flag.
  // Otherwise the caller's hp and sp keep the values they came in with.
  if (g_SystemData.m_CarryGroups.At(11) && m_StoredFlags.At(11)) hp = c.m_nHP;
  if (g_SystemData.m_CarryGroups.At(12) && m_StoredFlags.At(12)) sp = c.m_nSP;
}

void cProgressData::ResetStoredGroups() {
  for (int g = 0; g < kCarryGroupCount; ++g) {
    // Only the flag goes; the stored value stays behind unused until StoreCarryOver writes the
    // group again.
    if (g_SystemData.m_ResetGroups.At(g)) m_StoredFlags.At(g) = 0;
  }
}

// ---- world map and ranking ----

void cProgressData::StartNextRound() {
  m_nRound = Wrap32(static_cast<long long>(m_nRound) + 1);
  // Switch 0 goes off as well, unlike after Reset. Stage results and variables carry on into the
  // new round.
  m_MapSwitches.Fill(0);
  if (s_mapView) {
    m_nMapX = s_mapView->StartX();
    m_nMapY = s_mapView->StartY();
  }
}

// Moves count enabled genres forward, or back when count is negative, and passes over disabled
// ones. With 0, 2 and 4 enabled, a step of 1 from 2 gives 4, and a step of -1 from 0 also gives 4.
// A count of 0 only leaves a disabled genre.
void cProgressData::StepRankingGenre(int kind, int count) {
  const cRankingSetting& r = g_SystemData.m_Rankings.At(kind);
  // Genres 0 to 4; flags a short list lacks count as off.
  auto enabled = [&r](int g) { return g >= 0 && g < static_cast<int>(r.m_Genres.size()) && r.m_Genres[g] != 0; };
  bool any = false;
  for (int g = 0; g < kRankingGenreCount; ++g) any = any || enabled(g);
  // Without at least one enabled genre the searches below would never end.
  if (!any) return;
  // A genre outside 0 .. 4 (a damaged save) steps as if it were just past the end.
  auto next = [](int g) { return g >= 4 || g < 0 ? 0 : g + 1; };
  auto prev = [](int g) { return g <= 0 || g > 4 ? 4 : g - 1; };
  int genre = m_nRankGenre;
  if (count == 0) {
    while (!enabled(genre)) genre = next(genre);
  }
  for (int i = 0; i < count; ++i) {
    // The step comes before the test so that an enabled genre is left at all; if it is the only
    // one, the search goes round and ends on it again.
    do genre = next(genre);
    while (!enabled(genre));
  }
  // Negated in 64 bits because the lowest int has no positive counterpart of its own size.
  for (long long i = 0; i < -static_cast<long long>(count); ++i) {
    do genre = prev(genre);
    while (!enabled(genre));
  }
  m_nRankGenre = genre;
}
