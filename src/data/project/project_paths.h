// The fixed paths of a project (relative to the current folder, code page 932 with
// backslashes), the file kinds and the folders made at every start.
//
// The project lives in "data", a pristine copy shipped with the game in "default", and
// everything written for the player in "user_data".  The player reads only the "data"
// side of the twins; "default" is the source of the default-data copy.
#pragma once

enum PathIndex {
  kPathData = 0,
  kPathDefault = 1,
  kPathOldVersions = 2,       // not used by the player
  kPathWork = 3,              // not used by the player
  kPathEditConfig = 4,        // not used by the player
  kPathPrjOption = 5,         // not used by the player
  kPathDefaultPrjOption = 6,  // not used by the player
  kPathCommonPalette = 7,
  kPathDefaultCommonPalette = 8,
  kPathGValInfo = 9,              // not used by the player
  kPathDefaultGValInfo = 10,      // not used by the player
  kPathDefaultStage = 11,         // not used by the player
  kPathDefaultDefaultStage = 12,  // not used by the player
  kPathWorldMap = 13,
  kPathDefaultWorldMap = 14,
  kPathAnimeSet = 15,
  kPathDefaultAnimeSet = 16,
  kPathAnime = 17,
  kPathDefaultAnime = 18,
  kPathBmpCharaExc = 19,
  kPathDefaultBmpCharaExc = 20,
  kPathSwordType = 21,
  kPathDefaultSwordType = 22,
  kPathEffect = 23,
  kPathDefaultEffect = 24,
  kPathCharaEffect = 25,
  kPathDefaultCharaEffect = 26,
  kPathScrEffect = 27,
  kPathDefaultScrEffect = 28,
  kPathPicture = 29,
  kPathDefaultPicture = 30,
  kPathSound = 31,
  kPathDefaultSound = 32,
  kPathBgm = 33,
  kPathDefaultBgm = 34,
  kPathSystem = 35,
  kPathDefaultSystem = 36,
  kPathChallengeStage = 37,  // prefix: "%s%02d-1.%s" with the stage number and "stgz"
  kPathStoryRanking = 38,
  kPathChallengeRanking = 39,
  kPathFreeRanking = 40,
  kPathStorySlot = 41,  // stem of the story save slots
  kPathChallengeSave = 42,
  kPathOption = 43,
  kPathUserData = 44,  // not used through the table
  kPathKeyConfig = 45,
  kPathBoot = 46,
  kPathWindow = 47,
  kPathCount = 48
};

extern const char* const PathTable[kPathCount];

// Extensions without the dot.
enum FileKind { kFileKindCommonPalette = 0, kFileKindStage = 1, kFileKindPalette = 2, kFileKindRanking = 3 };
extern const char* const FileKindTable[4];

// The folders made at every start, in order.
constexpr int kStartupFolderCount = 22;
extern const char* const StartupFolders[kStartupFolderCount];

// Makes the start-up folders; a folder that exists or cannot be made is passed over.
void MakeStartupFolders();
