// The player's progress through a game: world-map position, lives and scores, common
// variables and world-map switches, stage results, challenge records, the status
// carried between stages, autosave and ranking choices.  The 99 story save slots
// (user_data\story\Story01.dat .. Story99.dat) and the challenge save
// (user_data\challenge\Challenge.dat) are files of this record.
#pragma once
#include <cstdint>
#include <string>

#include "data/save/save_subrecords.h"
#include "foundation/record.h"
#include "platform/win/localtime.h"

class cWorldStageLink;

// Lives counters hold this for unlimited lives.
constexpr int32_t kUnlimitedLives = 999999;
// Story save slots 0 .. 98.
constexpr int kSaveSlotCount = 99;
// The carry-over groups of the hero's status.
constexpr int kCarryGroupCount = 25;
// The world-map switches (clear flags) and the common variables of every record.
constexpr int kMapSwitchCount = 1000;
constexpr int kCommonVariableCount = 1001;
// The most challenge stages a save keeps records for: a larger count in the settings is
// taken as this many where the records are sized (the settings keep what they hold).
constexpr int kMaxChallengeStages = 9999;
// Ranking genres 0 to 4: score, time left, clear time, hit points, skill points.
constexpr int kRankingGenreCount = 5;

// The save files; their names are built by the program only.
constexpr const char* kStorySlotStem = "user_data\\story\\Story";
constexpr const char* kChallengeSavePath = "user_data\\challenge\\Challenge.dat";

class cProgressData : public cDataRecord {
 public:
  cProgressData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The state of a new game: every field 0 and string empty, 25 stored flags of 0, one
  // carried status, 1000 world-map switches (switch 0 = 1), 1001 common variables, no
  // results and challenge records, one challenge stage open, no autosave slot, the
  // player name "aaa".
  void Reset();
  // The map position inside the world map (a position outside it becomes the start
  // cell), the challenge records sized to the settings' challenge count, the open
  // challenge count within 0 .. that count.
  void Normalize();
  // The settings' challenge count as the records are sized: 0 for a negative count, at
  // most kMaxChallengeStages (a larger count is logged once).
  static int ChallengeRecordCount();

  // Story slot n: stamps the save time, writes the slot file (never losing the previous
  // one) and refreshes summary n of g_SaveSlots.  1 on success, 0 (file and summary as
  // they were) on failure or for a slot number outside 0 .. 98.
  int SaveSlot(int n);
  // Reads slot file n into a fresh record that then replaces this one, makes n the
  // current slot (that of the automatic saves), and applies the lives rule of the story
  // kind in every case.  0 when the file cannot be opened (the record is then as before
  // the lives rule).
  int LoadSlot(int n);
  // The challenge save, read as LoadSlot reads a slot; 0 when it cannot be opened,
  // else the lives rule of the challenge kind and 1.
  int LoadChallenge();
  // Writes the challenge save as SaveSlot writes a slot (no time stamp); 1 on success.
  int SaveChallenge();
  // Unlimited lives of game kind k: both counters 999999; otherwise an unlimited
  // lives counter becomes the starting lives of the kind.
  void ApplyLivesRule(int kind);

  // Names the stage in play: the stage key (the name without its "-1" sub-stage part
  // or extension, the dot kept) and the play key (the key with the play suffix).
  void SetStageName(const std::string& name, int flag, int a, int b);
  // "_cAAA_B" before the key's final dot, when flag is set.
  static void AppendPlaySuffix(std::string& key, int flag, int a, int b);

  void AddStageResult(const std::string& stageKey, const std::string& playKey, int flag, int a, int b, int value);
  // The value of the first result with that play key; 0 when there is none.
  int FindStageResult(const std::string& playKey) const;
  // The results total over the results whose stages the world map links.
  void SumLinkedResults();

  // The stage-start snapshot: common variables, lives, game score and the four totals.
  void SnapshotStageStart();
  // Back to the snapshot after a death or a retry.  full: variables, lives, score and
  // the four totals (a retry over the result screen throws the clear's totals away).
  // Otherwise the score, and the variables when the settings' rewind switch of the
  // situation is on: the test-play switch when the player was started with a stage
  // file, else the switch of the game kind (any other kind: always).
  void RewindStage(int full, int gameKind, int startedWithStageFile);
  void RewindTotals();
  // Game score and the four totals to 0.
  void ClearCounters();

  // Carry-over of the hero's status between stages, by carry-over group:
  //   0 picture, graphic and picture row (a carried picture 0 becomes 1), 1 anime set,
  //   2 z, 3 transparent, 4 the start effect now running (row, mode, repeat), 5 facing
  //   switch, 6 flying, 7 invincible, 8 scale, 9 auto-scroll sync, 10 sight shape and
  //   sight, 11 hit points now, 12 special points now, 13 max HP, 14 max SP, 15 body
  //   box, 16 power, 17 impact, 18 defence, 19 impact resistance, 20 stop, 21 the flows,
  //   22 time left (the next stage's time limit), 23 lives left, 24 the music row now
  //   playing (the next stage's music).
  // At the end of a stage that carries status: every group whose settings flag is on
  // is stored for the player and marked as stored.
  void StoreCarryOver(int player, const cCharaData& chara, int32_t hp, int32_t sp, int effectRow, int effectMode,
                      int effectRepeat, int32_t timeLeft, int32_t lives, int32_t musicRow);
  // At the set-up of a stage that takes the status over: every stored group except 11
  // and 12 goes back, into the hero's definition, the play stage's time limit
  // (group 22), the lives (23) and the play stage's music row (24).
  // While nothing is carried these and the two below do nothing.
  void RestoreCarryOver(int player, cCharaData& chara);
  // Groups 11 and 12 (hit and special points), each when both its settings flag and
  // its stored flag are on.
  void RestoreCarryCounters(int player, int32_t& hp, int32_t& sp);
  // Every stored flag whose reset flag in the settings is on becomes 0.
  void ResetStoredGroups();

  // A second playthrough: round + 1, every world-map switch 0, cursor to the start cell.
  void StartNextRound();
  // Moves the ranking genre over the enabled genres of a game kind (count 0: onto an
  // enabled one); 4 follows 0 backwards and 0 follows 4.
  void StepRankingGenre(int kind, int count);

  // Field block, in file order.
  int32_t m_bCarried = 0;
  int32_t m_nMapX = 0;
  int32_t m_nMapY = 0;
  int32_t m_nLinkSlot = 0;  // a reserved integer of the file, kept as read
  int32_t m_nRound = 0;
  int32_t m_bSuffix = 0;
  int32_t m_nSuffixA = 0;
  int32_t m_nSuffixB = 0;
  int32_t m_nStageNo = 0;   // the world-map switch of the entered link, or the challenge stage (1-based)
  int32_t m_nSubStage = 0;  // the stage number of a chain, 1 for its first stage; the stage banner shows it
  int32_t m_nStartLives = 0;
  int32_t m_nLives = 0;
  int32_t m_nStageScore = 0;
  int32_t m_nGameScore = 0;
  int32_t m_nResultTotal = 0;
  int32_t m_nTotalTime = 0;
  int32_t m_nTotalClearTime = 0;
  int32_t m_nTotalHP = 0;
  int32_t m_nTotalSP = 0;
  int32_t m_bSubStage = 0;
  int32_t m_nMusicRow = 0;
  int32_t m_nMusicArg = 0;
  int32_t m_nMapDir = 0;  // 0 down, 1 up, 2 left, 3 right
  int32_t m_bBackToMap = 0;
  int32_t m_nPrevMapX = 0;
  int32_t m_nPrevMapY = 0;
  int32_t m_nChallengeOpen = 0;
  int32_t m_nAutoSaveSlot = 0;  // -1: none yet
  int32_t m_bAutoSave = 0;
  int32_t m_bRankingPanel = 0;
  int32_t m_nRankGenre = 0;
  int32_t m_bStartPos = 0;
  int32_t m_nStartX = 0;
  int32_t m_nStartY = 0;
  int32_t m_nStartFacing = 0;  // 0 left, 1 right (as a placement's facing byte)
  // String block.
  std::string m_strStageKey;
  std::string m_strPlayKey;
  std::string m_strPlayerName;

  // After the string block.
  SYSTEMTIME m_SaveTime;
  cSafeVector<int32_t> m_StoredFlags;          // per carry-over group: holds a stored value
  cSafeVector<cSaveChara> m_SaveCharas;        // carried status, one per player
  cSafeVector<cStageResult> m_StageResults;
  cSafeVector<cIntPair> m_ChallengeRecords;    // one per challenge stage
  cSafeVector<int32_t> m_MapSwitches;          // the clear flags world-map links name
  cSafeVector<int32_t> m_Variables;            // common variables 0 .. 1000

  // In memory only.
  const cWorldStageLink* m_pLink = nullptr;  // link of the stage entered from the world map
  cSafeVector<int32_t> m_SnapVariables;
  int32_t m_nSnapLives = 0;
  int32_t m_nSnapGameScore = 0;
  // The four result totals at the stage start (a retry over the result screen throws
  // away the clear that added to them).
  int32_t m_nSnapTotalTime = 0, m_nSnapTotalClearTime = 0, m_nSnapTotalHP = 0, m_nSnapTotalSP = 0;

 private:
  int LoadReplacing(const char* path);
};

// The path of story slot n: "user_data\story\Story" + n + 1 in two digits + ".dat".
void MakeSlotPath(std::string& buffer, int n);
// Fills every summary from the slot files: present, with its save time, when the slot's
// record loads whole; damaged (not present, no time) when the file opens but does not.
void ScanSaveSlots(cSafeVector<cSaveSlotInfo>& summaries);

// The summaries of the 99 story slots.
extern cSafeVector<cSaveSlotInfo> g_SaveSlots;

// What the progress record needs of the world map.  Every record uses the game's world
// map (g_WorldMap) unless another view is set; with a null view the steps that need
// the map are left out.
class cProgressMapView {
 public:
  virtual ~cProgressMapView() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int StartX() const = 0;
  virtual int StartY() const = 0;
  // Whether a stage entrance of the map leads to the stage with that key.
  virtual int IsStageLinked(const std::string& keyName, int keyed, int a, int b) const = 0;
};
void SetProgressMapView(const cProgressMapView* view);
// The view over the game's world map (the one in use unless another is set).
const cProgressMapView* WorldMapView();
