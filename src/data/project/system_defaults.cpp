// The contents of a new settings record, with the System.ini key table.
#include <iterator>

#include "data/project/system_data.h"

namespace {
// The positions are the ones stored in files, and the insertions in Upgrade bring older lists into
// line with this table. A text added in the middle needs such an insertion too, and the size 29
// must match the resizes there.
const char* const kTexts[29] = {
    "ワールド",
    "ステージ",
    "スコア",
    "ハイスコア",
    "トータルスコア",
    "スコア",
    "残り時間",
    "クリア時間",
    "残りHP",
    "残りSP",
    "ステージに挑む",
    "やっぱりやめる",
    "セーブする",
    "やっぱりやめる",
    "オートセーブＯＮ",
    "オートセーブＯＦＦ",
    "保存先が不明です！一度は「セーブ」して下さい！",
    "タイトルへ戻る",
    "やっぱりやめる",
    "しゅうりょう",
    "つづける",
    "リトライ",
    "",
    "リトライ",
    "マップへ戻る",
    "Vキーでジャンルの切り替え",
    "スペースキーでタイトルへ戻る",
    "スペースキーで終了",
    "F3キーでランキングへ登録",
};

const char* const kTitleMenu[7] = {"はじめから", "つづきから", "チャレンジ", "フリー",
                                   "リプレイ",   "オプション", "しゅうりょう"};
const char* const kSaveMenu[4] = {"セーブ", "オートセーブ", "もどる", "タイトルへ"};
const char* const kOptionMenu[6] = {"", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"};
const char* const kRankModeNames[4] = {"手動登録（登録名入力）", "手動登録（登録名固定）", "自動登録（登録名入力）",
                                       "自動登録（登録名固定）"};

struct GaugeDefault {
  int width;
  const char* label;
};
const GaugeDefault kGauges[5] = {{4, "スコア"}, {3, "スコア"}, {0, "HP"}, {0, "SP"}, {2, "人"}};

// N comes from the caption array, so the menu gets exactly one shown entry per caption, in table
// order.
template <size_t N>
void SetMenu(cSafeVector<cCmd>& menu, const char* const (&captions)[N]) {
  menu.clear();
  for (const char* caption : captions) menu.emplace_back(caption);
}
}  // namespace

// Clear comes first, and switches not named below, such as m_bLifeByScore, keep what it gives
// them.
void cSystemData::SetDefault() {
  Clear();
  m_nLifeScoreStep = 100;
  m_bPauseBackOnly = 1;
  m_nFont16Switch = 0;
  m_nFontFace = 60;
  m_bReplaySave = 1;
  m_bTitleMenuPicture = 1;
  m_bCarryLives = 1;
  m_bRetryMenu = 1;
  m_bMapLives = 1;
  m_nChallengeCount = 40;
  m_bChallengeAllOpen = 1;
  m_bMapScore = 1;
  m_bSaveMenuTotal = 1;
  m_bStoryRewindVars = 1;
  m_bStoryPauseRetry = 1;
  m_bSelectScore = 1;
  m_bSelectTotal = 1;
  m_bChallengeRewindVars = 1;
  m_bChallengePauseRetry = 1;
  m_bFreeRewindVars = 1;
  m_bStoryPauseMap = 1;
  m_nColorCycleStep = 16;
  m_nD3DDepth = 0;
  m_nDDDepth = 2;
  m_nDiscarded = 0;

  m_CarryGroups.assign(25, 0);
  // These are current group numbers, counted after the insertions Upgrade makes at 16, 14 and 9
  // for older files.
  for (int g : {0, 1, 13, 14, 16, 17, 19, 20, 21}) m_CarryGroups.At(g) = 1;
  m_ResetGroups.assign(25, 0);
  m_ResetGroups.At(11) = 1;
  m_ResetGroups.At(12) = 1;

  m_Gauges.assign(5, cSystemGauge());
  // The warning fields are left cleared, so IsGaugeLow reports only values of 0 or less for a new
  // project.
  for (int k = 0; k < 5; ++k) {
    cSystemGauge& g = m_Gauges.At(k);
    g.m_bShown = 1;
    g.m_bIcon = 1;
    g.m_nWidth = kGauges[k].width;
    g.m_strLabel = kGauges[k].label;
  }

  // Indexed by eGameKind: five lives for story, challenge and free play, 99 for replays.
  m_StartLives.assign({5, 5, 5, 99});
  m_UnlimitedLives.assign({1, 1, 1, 1});

  m_Rankings.assign(4, cRankingSetting());
  // Stops before kind 3, so replays have no ranking. Fill relies on the five flags made by the
  // cRankingSetting constructor.
  for (int k = 0; k < 3; ++k) {
    m_Rankings.At(k).m_bUsed = 1;
    m_Rankings.At(k).m_Genres.Fill(1);
  }

  m_Texts.assign(std::begin(kTexts), std::end(kTexts));
  m_SystemSounds.assign(17, std::string());
  m_BgmRows.assign(4, 0);
  m_BgmLoop.assign(4, 1);

  SetMenu(m_TitleMenu, kTitleMenu);
  SetMenu(m_SaveMenu, kSaveMenu);
  SetMenu(m_OptionMenu, kOptionMenu);
  m_RankModeNames.assign(std::begin(kRankModeNames), std::end(kRankModeNames));

  // Positions matter: Upgrade addresses VSync as entry 3 and English as entry 9.
  m_IniKeys.assign(10, cSystemIniKey());
  m_IniKeys.At(0).SetInt("Direct3D", 2);
  m_IniKeys.At(1).SetInt("WindowMode", 0);
  m_IniKeys.At(2).SetInt("Bpp", 0);
  m_IniKeys.At(3).SetInt("VSync", 2);
  m_IniKeys.At(4).SetInt("D3D_FontCache", 0);
  m_IniKeys.At(5).SetInt("DD_FontCache", 1);
  m_IniKeys.At(6).SetInt("DD_VideoStretch", 0);
  m_IniKeys.At(7).SetInt("ShowFps", 1);
  m_IniKeys.At(8).SetString("FreeStage", "");
  m_IniKeys.At(9).SetInt("English", 0);
}
