/*
 * Describes the character and screen effect kinds and applies those descriptions to stored rows.
 * The two parameter tables are the centre: Load() takes from them the defaults that older files
 * lack, and the clamp functions take the range a value is forced into. These tables are indexed by
 * the kind itself, while the caption and note lists start at kind 1. Load() relies on
 * g_nReadVersion already holding the version of the file being read.
 */
#include "data/tables/chara_effect_table.h"

#include "foundation/globals.h"

cEffectKindRow::cEffectKindRow() {
  Clear();
  // Set after Clear(), so a new row starts as kind 1 whatever Clear() leaves in the field.
  m_nKind = 1;
}

// The version is ignored: all five parameters are registered even for files older than 511, which
// is why both Load() overrides fill in the roughness afterwards.
void cEffectKindRow::RegisterFields(int) {
  AddString(&m_strName, 1, "m_strName");
  AddInt(&m_nKind, 1, "m_nKind");
  AddInt(m_nParam, kEffectParamCount, "m_nParam");
}

// Files older than 511 lack the roughness parameter of the wave and circle kinds: it
// takes the default of its description.
void cCharaEffectData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  if (g_nReadVersion >= 511) return;
  // The kind is known only after the base Load(). Matching it first also keeps the table index in
  // range.
  if (m_nKind == kCharaEffectWaveH || m_nKind == kCharaEffectWaveV) {
    m_nParam[4] = CharaEffectParamTable[m_nKind][4].m_sDefault;
  } else if (m_nKind == kCharaEffectCircle) {
    m_nParam[3] = CharaEffectParamTable[m_nKind][3].m_sDefault;
  }
}

// Here the default depends on the kind: 8 for the X wave, 10 for the Y wave and 8 for the circle.
void cScrEffectData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  if (g_nReadVersion >= 511) return;
  if (m_nKind == kScrEffectWaveX || m_nKind == kScrEffectWaveY) {
    m_nParam[4] = ScrEffectParamTable[m_nKind][4].m_sDefault;
  } else if (m_nKind == kScrEffectCircle) {
    m_nParam[3] = ScrEffectParamTable[m_nKind][3].m_sDefault;
  }
}

namespace {
constexpr cEffectParamInfo kNone{};
// In tenths of a second, so a default of 5 is half a second.
constexpr cEffectParamInfo Time(int16_t def) { return cEffectParamInfo("実行時間(1/10s)", 1, 9999, def); }
}  // namespace

// Row order must follow CharaEffectKind, since the stored kind is the row index. Counts, intervals
// and roughness have minimums of 1 or 2, so a clamped one can serve as a divisor; positions,
// widths and angles may still be 0.
const cEffectParamInfo CharaEffectParamTable[kCharaEffectKindCount][kEffectParamCount] = {
    {kNone, kNone, kNone, kNone, kNone},
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, kNone, kNone},
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, kNone},
    {Time(5), {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}, kNone},
    {Time(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    {Time(5), {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2},
     {"波の粗さ(dot)", 1, 4, 2}},
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 2}, kNone, kNone, kNone},
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kNone, kNone},
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kNone, kNone},
    {Time(10), {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, kNone, kNone},
    {Time(5), {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}, kNone},
    {Time(10), {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, kNone, kNone},
    {Time(10), {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0},
     {"ズレY(dot)", -16, 16, 0}},
    {Time(10), {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, kNone},
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 9999}, kNone, kNone, kNone},
    {Time(10), {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, kNone, kNone},
    {Time(10), {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}, kNone, kNone},
};

// Limits follow the axis: the X kinds reach 640 dots and the Y kinds 480. Move coordinates and
// lens offsets may be negative.
const cEffectParamInfo ScrEffectParamTable[kScrEffectKindCount][kEffectParamCount] = {
    {kNone, kNone, kNone, kNone, kNone},
    {Time(10), {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0},
     {"終了座標X(dot)", -640, 640, 640}, {"終了座標Y(dot)", -480, 480, 0}},
    {Time(10), {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, kNone, kNone},
    {Time(10), {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, kNone, kNone},
    {Time(10), {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}, kNone},
    {Time(10), {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}, kNone},
    {Time(10), {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4},
     {"波の粗さ(dot)", 1, 48, 8}},
    {Time(10), {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4},
     {"波の粗さ(dot)", 1, 64, 10}},
    {Time(10), {"点滅間隔(1/60s)", 1, 9999, 10}, kNone, kNone, kNone},
    {Time(10), {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kNone, kNone},
    {Time(10), {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8}, kNone},
    {Time(10), {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, kNone, kNone},
    {Time(10), {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0},
     {"ズレY(dot)", -240, 240, 0}},
    {Time(10), {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, kNone, kNone},
};

// The lens, kind 12, is entry 11. The closing empty text makes up for the missing kind 0, so the
// length still equals the kind count.
const char* const CharaEffectKindNames[kCharaEffectKindCount] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B", "回転（奥）",
    "円", "拡大", "レンズ", "色変化", "半透明", "モザイク", "ぼかし", ""};

const char* const ScrEffectKindNames[kScrEffectKindCount] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転", "円", "拡大", "レンズ", "モザイク", ""};

// Joins adjacent literals, so both arguments must be string literals. With two empty arguments the
// headings remain, so such a note differs from the empty text that ends the list.
#define SPEED_NOTE(a, b) "Direct3D有効時：" a "\nDirect3D無効時：" b

const char* const CharaEffectSpeedNotes[kCharaEffectKindCount] = {
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("速い", "速い"),
    SPEED_NOTE("回転Aと回転Bは同じ", "巨大キャラには実行速度重視"),
    SPEED_NOTE("回転Aと回転Bは同じ", "やや遅い。巨大キャラには描画精度重視"),
    SPEED_NOTE("", ""),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("", ""),
    SPEED_NOTE("遅過ぎ", "遅い"),
    SPEED_NOTE("", "画面が8bit色→精度悪い、16bit色以上→やや遅い"),
    SPEED_NOTE("", "画面が8bit色→精度悪い、16bit色以上→遅過ぎ"),
    SPEED_NOTE("遅い", "画面が16bit色以上だと遅い"),
    SPEED_NOTE("遅い", "画面が16bit色以上でのみ有効。遅い"),
    ""};

const char* const ScrEffectSpeedNotes[kScrEffectKindCount] = {
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("", ""),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("速い", "速い"),
    SPEED_NOTE("", "遅い"),
    SPEED_NOTE("やや遅い", "やや遅い"),
    SPEED_NOTE("", "やや遅い"),
    SPEED_NOTE("遅過ぎ", "遅過ぎ"),
    SPEED_NOTE("遅過ぎ", "画面が16bit色以上だと遅過ぎ"),
    ""};

#undef SPEED_NOTE

namespace {
int ClampToInfo(const cEffectParamInfo& info, int value) {
  // An unused parameter has the range 0 to 0, which would turn every value into 0, so it is passed
  // through first.
  if (!info.m_szName[0]) return value;
  if (value < info.m_sMin) return info.m_sMin;
  if (value > info.m_sMax) return info.m_sMax;
  return value;
}
}  // namespace

int ClampCharaEffectParam(int kind, int param, int value) {
  // Tested before the table is indexed. For a horizontal wave, param 3 has the range 2 to 16: 0
  // becomes 2 and 20 becomes 16.
  if (kind < 1 || kind >= kCharaEffectKindCount || param < 0 || param >= kEffectParamCount) return value;
  return ClampToInfo(CharaEffectParamTable[kind][param], value);
}

int ClampScrEffectParam(int kind, int param, int value) {
  if (kind < 1 || kind >= kScrEffectKindCount || param < 0 || param >= kEffectParamCount) return value;
  return ClampToInfo(ScrEffectParamTable[kind][param], value);
}
