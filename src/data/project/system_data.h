// The project's settings record, data\System.dat: the game title, menus and texts,
// the head-up display, lives, rankings per game kind, music and system sounds, the
// System.ini key table, the colour mode and the behaviour switches of the project.
//
// The file body is the field block and string block, then fifteen lists that the
// class reads and writes itself.  Older files are upgraded on load; files are always
// written in the current version.
#pragma once
#include <cstdint>
#include <string>

#include "data/project/system_subrecords.h"
#include "foundation/record.h"

class cSystemData : public cDataRecord {
 public:
  cSystemData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // Fills every member with the defaults of a new project.
  void SetDefault();
  // Every music slot naming a row the music table does not have becomes row 0.  The
  // row count comes from the source set with SetBgmRowCountSource; without one nothing
  // is checked.
  void ClampBgmSlots();
  void ClampBgmSlots(int bgmRowCount);
  // Enabled ranking genres of a game kind; 0 when the kind has no ranking.
  int CountRankingGenres(int kind) const;
  // Whether display item `index` is in its warning range for value of max.
  bool IsGaugeLow(int index, int value, int max) const;

  // Field block, in file order.
  int32_t m_bLifeByScore = 0;
  int32_t m_nLifeScoreStep = 0;
  int32_t m_bPauseBackOnly = 0;
  int32_t m_nFont16Switch = 0;
  int32_t m_nFontFace = 0;
  int32_t m_nFont16Mode = 0;
  int32_t m_bKeepTestFlows = 0;
  int32_t m_bReplaySave = 0;
  int32_t m_bTitleMenuPicture = 0;
  int32_t m_bCarryLives = 0;
  int32_t m_bRetryMenu = 0;
  int32_t m_bMapLives = 0;
  int32_t m_nChallengeCount = 0;
  int32_t m_bChallengeAllOpen = 0;
  int32_t m_bMapScore = 0;
  int32_t m_bSaveMenuTotal = 0;
  int32_t m_bStoryRewindVars = 0;
  int32_t m_bStoryPauseRetry = 0;
  int32_t m_bSelectScore = 0;
  int32_t m_bSelectTotal = 0;
  int32_t m_bChallengeRewindVars = 0;
  int32_t m_bChallengePauseRetry = 0;
  int32_t m_bFreeRewindVars = 0;
  int32_t m_bTestRewindVars = 0;
  int32_t m_bFullColor = 0;  // 0 palette project, 1 full colour with the colour below
  uint8_t m_cTransRed = 0;
  uint8_t m_cTransGreen = 0;
  uint8_t m_cTransBlue = 0;
  int32_t m_bCompat214 = 0;
  int32_t m_nDiscarded = 0;  // the extra integer of files of versions 221 to 259
  int32_t m_bCompat261 = 0;
  int32_t m_bKillRule = 0;
  int32_t m_bTintColor = 0;
  int32_t m_nColorCycleStep = 0;
  int32_t m_bPaletteCycle = 0;
  int32_t m_bStoryPauseMap = 0;
  int32_t m_bCompat525 = 0;
  int32_t m_bCompat555 = 0;
  int32_t m_bCompat637 = 0;
  int32_t m_bCompat669 = 0;
  int32_t m_bCompat677 = 0;
  int32_t m_bCompat695 = 0;
  int32_t m_bCompat696 = 0;
  int32_t m_bCompat697 = 0;
  int32_t m_bCompat721 = 0;
  int32_t m_bCompat728 = 0;
  int32_t m_bCompat733 = 0;
  int32_t m_bCompat744 = 0;
  int32_t m_bCompat749 = 0;
  int32_t m_bCompat752 = 0;
  int32_t m_bCompat763a = 0;
  int32_t m_bCompat763b = 0;
  int32_t m_bCompat768 = 0;
  int32_t m_nD3DDepth = 0;  // 0 32 bits, 1 16 bits
  int32_t m_nDDDepth = 0;   // 0 32 bits, 1 16 bits, 2 8 bits
  // String block.
  std::string m_strTitle;

  // Lists, in file order.
  cSafeVector<uint8_t> m_CarryGroups;        // L1: per carry-over group, carried between stages
  cSafeVector<uint8_t> m_ResetGroups;        // L2 (501): per group, dropped on a death
  cSafeVector<cSystemGauge> m_Gauges;        // L3: head-up display items
  cSafeVector<int32_t> m_StartLives;         // L4: starting lives by game kind
  cSafeVector<int32_t> m_UnlimitedLives;     // L5 (191): unlimited lives by game kind
  cSafeVector<cRankingSetting> m_Rankings;   // L6 (186): ranking setup by game kind
  cSafeVector<std::string> m_Texts;          // L7: texts of menus and screens
  cSafeVector<std::string> m_SystemSounds;   // L8: system sound files (sound entries 0-16)
  cSafeVector<int32_t> m_BgmRows;            // L9: music row of each scene slot
  cSafeVector<uint8_t> m_BgmLoop;            // L10 (202): loop flag of each scene slot
  cSafeVector<cCmd> m_TitleMenu;             // L11
  cSafeVector<cCmd> m_SaveMenu;              // L12
  cSafeVector<cCmd> m_OptionMenu;            // L13
  cSafeVector<std::string> m_RankModeNames;  // L14 (674): captions of the ranking modes
  cSafeVector<cSystemIniKey> m_IniKeys;      // L15: the System.ini key table

 private:
  void Upgrade(int version);
};

// Game kinds, which index the per-kind lists.
enum eGameKind { kGameStory = 0, kGameChallenge = 1, kGameFree = 2, kGameReplay = 3 };

// The settings of the running game (loaded once at start-up, then only read).
extern cSystemData g_SystemData;

// Where ClampBgmSlots takes the row count of the music table (Bgm.dat) from: the
// database's music table g_Database.m_Bgm unless another source is set.  Null: no
// source.
using BgmRowCountSource = int (*)();
void SetBgmRowCountSource(BgmRowCountSource source);
// The default source: the row count of g_Database.m_Bgm.
int DatabaseBgmRowCount();

// Captions of the colour mode and of the full-screen depths (editing tool's wording).
extern const char* const ColorModeCaptions[2];
extern const char* const D3DDepthCaptions[2];
extern const char* const DDDepthCaptions[3];
