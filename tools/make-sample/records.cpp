// The sample's project records, written with the system's own writers: the ten
// database tables (built in g_Database first, so that everything saved afterwards is
// checked against the sample's own tables), data\System.dat, data\WorldMap.dat and
// System.ini.
#include <initializer_list>

#include "data/project/database.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "sample.h"

namespace sample {
namespace {

cAnimeData Anime(const char* name, std::initializer_list<std::pair<int, int>> frames) {
  cAnimeData a;
  a.m_strName = name;
  a.m_Frames.clear();
  for (const auto& [picture, duration] : frames) {
    cAnimeFrame f;
    f.m_nPicture = picture;
    f.m_nDuration = duration;
    a.m_Frames.push_back(f);
  }
  return a;
}

cAnimeSetData AnimeSet(const char* name, cAnimeData stand, cAnimeData walk) {
  cAnimeSetData s;
  s.m_strName = name;
  s.m_Anime.At(0) = stand;
  s.m_Anime.At(0).m_strName = "立ち";
  s.m_Anime.At(1) = walk;
  s.m_Anime.At(1).m_strName = "立ち移動";
  s.m_Anime.At(2) = stand;
  s.m_Anime.At(2).m_strName = "飛行";
  s.m_Anime.At(3) = walk;
  s.m_Anime.At(3).m_strName = "飛行移動";
  return s;
}

template <class T>
T FileRow(const NamedFile& f) {
  T row;
  row.m_strName = f.name;
  row.m_strFile = f.file;
  return row;
}

cSwordFrame SwordStep(int srcX, int offsetX, int offsetY, int duration) {
  cSwordFrame f;
  f.m_nOffsetX = offsetX;
  f.m_nOffsetY = offsetY;
  f.m_bMirrorX = 1;
  f.m_nPlace = 0;
  f.m_nSrcX = srcX;
  f.m_nSrcY = 0;
  f.m_nWidth = 32;
  f.m_nHeight = 32;
  f.m_nDuration = duration;
  return f;
}

template <class Row, class Table>
Row EffectKindRow(const char* name, int kind, const Table& table) {
  Row row;
  row.m_strName = name;
  row.m_nKind = kind;
  for (int p = 0; p < kEffectParamCount; ++p) row.m_nParam[p] = table[kind][p].m_sDefault;
  return row;
}

// The ten tables of the sample, in g_Database.
void BuildDatabase() {
  cDatabase& db = g_Database;
  db.SetDefault();

  db.m_AnimeSet.clear();
  db.m_AnimeSet.push_back(AnimeSet("主人公", Anime("", {{0, 1}}), Anime("", {{1, 1}, {0, 1}, {2, 1}, {0, 1}})));
  db.m_AnimeSet.push_back(AnimeSet("敵", Anime("", {{0, 3}, {1, 3}}), Anime("", {{1, 2}, {2, 2}})));
  db.m_AnimeSet.push_back(AnimeSet("ボス", Anime("", {{0, 4}, {1, 4}}), Anime("", {{2, 2}, {3, 2}})));

  db.m_Anime.clear();
  db.m_Anime.push_back(Anime("なし", {{0, 1}}));
  db.m_Anime.push_back(Anime("ジャンプ", {{3, 4}}));
  db.m_Anime.push_back(Anime("ボスの攻撃", {{2, 2}, {3, 2}, {2, 2}}));

  db.m_BmpCharaExc.clear();
  db.m_BmpCharaExc.push_back(cBmpCharaExcData());
  db.m_BmpCharaExc.At(0).m_strName = "なし";
  cBmpCharaExcData boss;
  boss.m_strName = "ボス";
  boss.m_strFile = kCharaBitmapBoss;
  boss.m_bGiant = 1;
  boss.m_nGiantSize = 2;
  db.m_BmpCharaExc.push_back(boss);

  db.m_SwordType.clear();
  cSwordTypeData sword;
  sword.m_strName = "ソード";
  sword.m_strFileA = kSwordLeft;
  sword.m_strFileB = kSwordRight;
  sword.m_Frames.clear();
  sword.m_Frames.push_back(SwordStep(0, -20, -16, 1));
  sword.m_Frames.push_back(SwordStep(32, -28, 0, 1));
  sword.m_Frames.push_back(SwordStep(64, -20, 12, 1));
  db.m_SwordType.push_back(sword);

  db.m_Effect.clear();
  db.m_Effect.push_back(cEffectData());
  db.m_Effect.At(0).m_strName = "なし";
  cEffectData burst;
  burst.m_strName = "爆発";
  burst.m_strFile = kEffectBurst;
  burst.m_nWidth = 32;
  burst.m_nHeight = 32;
  burst.m_Frames.clear();
  for (int k = 0; k < 4; ++k) {
    cEffectFrame f;
    f.m_nPicture = k;
    f.m_nDuration = 1;
    burst.m_Frames.push_back(f);
  }
  db.m_Effect.push_back(burst);

  db.m_CharaEffect.clear();
  db.m_CharaEffect.push_back(EffectKindRow<cCharaEffectData>("なし", kCharaEffectNone, CharaEffectParamTable));
  db.m_CharaEffect.push_back(EffectKindRow<cCharaEffectData>("点滅", kCharaEffectBlink, CharaEffectParamTable));
  db.m_CharaEffect.push_back(EffectKindRow<cCharaEffectData>("回転", kCharaEffectRotateA, CharaEffectParamTable));
  db.m_CharaEffect.push_back(EffectKindRow<cCharaEffectData>("破裂", kCharaEffectBurst, CharaEffectParamTable));

  db.m_ScrEffect.clear();
  db.m_ScrEffect.push_back(EffectKindRow<cScrEffectData>("なし", kScrEffectNone, ScrEffectParamTable));
  db.m_ScrEffect.push_back(EffectKindRow<cScrEffectData>("横揺れ", kScrEffectShakeX, ScrEffectParamTable));
  db.m_ScrEffect.push_back(EffectKindRow<cScrEffectData>("縦揺れ", kScrEffectShakeY, ScrEffectParamTable));

  db.m_Picture.clear();
  db.m_Picture.push_back(FileRow<cPictureData>({"なし", ""}));
  db.m_Picture.push_back(FileRow<cPictureData>({"看板", kPictureSign}));

  db.m_Sound.clear();
  for (const NamedFile& f : kSoundRows) db.m_Sound.push_back(FileRow<cSoundData>(f));

  db.m_Bgm.clear();
  for (const NamedFile& f : kBgmRows) db.m_Bgm.push_back(FileRow<cBgmData>(f));
}

bool SaveTables() {
  cDatabase& db = g_Database;
  return SaveTableFile(db.m_AnimeSet, PathTable[kPathAnimeSet]) && SaveTableFile(db.m_Anime, PathTable[kPathAnime]) &&
         SaveTableFile(db.m_BmpCharaExc, PathTable[kPathBmpCharaExc]) &&
         SaveTableFile(db.m_SwordType, PathTable[kPathSwordType]) &&
         SaveTableFile(db.m_Effect, PathTable[kPathEffect]) &&
         SaveTableFile(db.m_CharaEffect, PathTable[kPathCharaEffect]) &&
         SaveTableFile(db.m_ScrEffect, PathTable[kPathScrEffect]) &&
         SaveTableFile(db.m_Picture, PathTable[kPathPicture]) && SaveTableFile(db.m_Sound, PathTable[kPathSound]) &&
         SaveTableFile(db.m_Bgm, PathTable[kPathBgm]);
}

bool SaveSystem() {
  cSystemData sys;
  sys.m_strTitle = "サンプルアクション";
  // The title menu shows the captions in the game's font.
  sys.m_bTitleMenuPicture = 0;
  // Lives count, three to start with, one more every 1000 points.
  sys.m_StartLives.assign({3, 3, 3, 99});
  sys.m_UnlimitedLives.assign({0, 0, 0, 0});
  sys.m_bLifeByScore = 1;
  sys.m_nLifeScoreStep = 1000;
  // The stages are also the challenge stages c01-1 to c04-1.
  sys.m_nChallengeCount = 4;
  sys.m_bChallengeAllOpen = 1;
  for (int i = 0; i < kSystemSoundCount; ++i) sys.m_SystemSounds.At(i) = kSystemSoundFiles[i].file;
  // Music: the Ogg tune on the title, the MIDI tune on the map, stage select and options.
  sys.m_BgmRows.assign({kBgmTitleOgg, kBgmTitleMidi, kBgmTitleMidi, kBgmTitleMidi});
  // The head-up display: the total of the stages cleared, the score of this stage (coins
  // and defeated enemies add to it at once; it joins the total at the clear), hit
  // points and lives, with their labels.
  sys.m_Gauges.At(0).m_strLabel = "合計";
  sys.m_Gauges.At(0).m_nWidth = 5;
  sys.m_Gauges.At(1).m_bShown = 1;
  sys.m_Gauges.At(1).m_nWidth = 5;
  sys.m_Gauges.At(3).m_bShown = 0;
  sys.m_Gauges.At(2).m_nLowLine = 30;
  sys.m_Gauges.At(2).m_bLowPercent = 1;
  // Defeated characters play their death effect before they go.
  sys.m_bKillRule = 1;
  // The pause menu's back-to-the-map entry.
  sys.m_Texts.At(22) = "マップへ戻る";
  // The colour-scheme entry of the options applies to 8-bit displays only.
  sys.m_OptionMenu.At(0).m_strCaption = "配色";
  return sys.SaveFile(PathTable[kPathSystem]) != 0;
}

cWorldStageLink StageLink(const char* caption, const char* stage, int icon, int clearFlag, int condFlag,
                          int afterClear) {
  cWorldStageLink link;
  link.m_nKind = kWorldLinkStage;
  link.m_nIconRow = icon;
  link.m_nClearFlag = clearFlag;
  // Stepping onto a stage not cleared yet asks at once, so the walker stops there on a
  // held direction; a cleared stage is entered with button 1.
  link.m_bStop = 0;
  link.m_bReplay = 1;
  link.m_nAfterClear = afterClear;
  link.m_nCondClearFlag = condFlag;
  link.m_strCaption = caption;
  link.m_strStage = stage;
  return link;
}

bool SaveWorldMap() {
  cWorldMapData map;  // ten cell kinds (0 to 4 blocked), 20 x 15 cells
  map.m_strName = "サンプルワールド";
  enum { kSea = 0, kMountain = 1, kForest = 2, kRock = 3, kGrass = 5, kPath = 6, kBridge = 7, kSand = 8, kFlowers = 9 };
  for (int y = 0; y < map.m_nHeight; ++y) {
    for (int x = 0; x < map.m_nWidth; ++x) map.Cell(x, y) = kSea;
  }
  // An island with a beach, hills in the north and a path from west to east.
  for (int y = 3; y <= 11; ++y) {
    for (int x = 2; x <= 17; ++x) map.Cell(x, y) = (y == 3 || y == 11 || x == 2 || x == 17) ? kSand : kGrass;
  }
  for (int x = 4; x <= 15; x += 3) map.Cell(x, 4) = kMountain;
  for (int x = 5; x <= 14; x += 3) map.Cell(x, 5) = kForest;
  map.Cell(12, 9) = kFlowers;
  map.Cell(6, 10) = kFlowers;
  map.Cell(9, 10) = kRock;
  for (int x = 3; x <= 16; ++x) map.Cell(x, 7) = kPath;
  map.Cell(10, 7) = kBridge;
  map.Cell(10, 6) = kSea;
  map.Cell(10, 8) = kSea;
  map.m_nStartX = 3;
  map.m_nStartY = 7;
  // Beyond the map's edges the view shows the sea chip's water (pictures.cpp).
  map.m_nBackColor = kSkyRamp + 2;

  // Three events along the path; each opens once the stage before it is cleared.
  struct Spot {
    int x;
    const char* name;
    cWorldStageLink link;
  };
  const Spot spots[3] = {
      {5, "草原", StageLink("はじめの草原", "data\\stgz\\c01-1.stgz", kIconStage, 1, 0, kAfterClearNone)},
      {9, "洞くつ", StageLink("こうもりの洞くつ", "data\\stgz\\c02-1.stgz", kIconCave, 2, 1, kAfterClearNone)},
      {15, "お城", StageLink("ボスのお城", "data\\stgz\\c03-1.stgz", kIconCastle, 3, 2, kAfterClearTitle)},
  };
  map.m_Events.clear();
  for (const Spot& s : spots) {
    cWorldEvent e;
    e.m_nX = s.x;
    e.m_nY = 7;
    e.m_strName = s.name;
    e.m_Links.clear();
    e.m_Links.push_back(s.link);
    map.m_Events.push_back(e);
  }
  return map.SaveFile(PathTable[kPathWorldMap]) != 0;
}

bool SaveSystemIni() {
  // The keys in the order of the settings record's key table, then "Exit".
  return WriteBytes("System.ini",
                    "Direct3D=1\n"
                    "WindowMode=1\n"
                    "Bpp=0\n"
                    "VSync=1\n"
                    "D3D_FontCache=0\n"
                    "DD_FontCache=1\n"
                    "DD_VideoStretch=0\n"
                    "ShowFps=0\n"
                    "English=0\n"
                    "Exit\n");
}

}  // namespace

bool WriteRecords() {
  BuildDatabase();
  return SaveTables() && SaveSystem() && SaveWorldMap() && SaveSystemIni();
}

}  // namespace sample
