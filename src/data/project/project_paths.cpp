/*
 * Holds the path, extension and folder tables, and makes the start-up folders from the last of
 * them.
 */
#include "data/project/project_paths.h"

#include "platform/fs/path.h"

// Indexed by PathIndex, so an entry is added or moved together with its enum value: entry 17,
// kPathAnime, is the Anime.dat under data. Too few entries would still compile and leave null
// pointers at the end.
const char* const PathTable[kPathCount] = {
    "data\\",
    "default\\",
    "data\\stgz\\old_ver\\",
    "data\\work\\",
    "e_data\\EditConfig.dat",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.cpltz",
    "default\\CommonPalette.cpltz",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\stgz\\Default.stgz_***",
    "default\\stgz\\Default.stgz_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\stgz\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

// Indexed by FileKind. The file of challenge stage 5, for example, is named from
// kPathChallengeStage and entry 1 as data\stgz\c05-1.stgz.
const char* const FileKindTable[4] = {"cpltz", "stgz", "pltz", "rkg"};

// A parent stands before the folders inside it, as MakeStartupFolders goes through the table from
// front to back.
const char* const StartupFolders[kStartupFolderCount] = {
    "user_data",    "user_data\\story", "user_data\\challenge", "user_data\\free",    "user_data\\rplz",
    "data",         "data\\database",   "data\\stgz",           "data\\stgz\\old_ver", "data\\work",
    "data\\pltz",   "bmp",              "bmp\\back",            "bmp\\chara_sp",      "bmp\\effect",
    "bmp\\picture", "bmp\\sword",       "bmp\\convert",         "bmp\\plt",           "bmp\\hbt",
    "wave",         "bgm",
};

void MakeStartupFolders() {
  for (const char* folder : StartupFolders) plat::fs::CreateFolder(folder);
}
