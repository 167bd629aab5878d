/*
 * Builds the lookup tables for commands, statuses and status flags, each indexed by the value of
 * its enumeration. The item command table is not written out in full: it has two rows of its own
 * and copies the rest from the flow command table. Rows may therefore be added or moved only
 * together with the enumerations and kItemCmdKindOffset.
 */
#include "data/tables/cmd_kinds.h"

namespace {
cSafeVector<cCmdInfo> MakeCmdKindTable() {
  return {
      {"", 0},
      {"ウエイト", 0},
      {"直線移動", 0},
      {"地上折り返し移動", 0},
      {"円移動", 0},
      {"突撃移動", 0},
      {"誘導移動", 0},
      {"画面外回避移動", 0},
      {"移動の無効化", 0},
      {"向き変更", 1},
      {"ジャンプ", 5},
      {"ショット", 0},
      {"ソード", 0},
      {"ブロック召喚", 0},
      {"キャラ召喚", 0},
      {"アイテム召喚", 0},
      {"フローの操作", 4},
      {"ステージクリア", 9},
      {"ゲームウエイト", 1},
      {"メッセージ", 18},
      {"ワープ", 0},
      {"ターゲットの設定", 16},
      {"ステータスの操作", 18},
      {"ステータスの操作2", 3},
      {"消滅", 3},
      {"アイテムの取得", 2},
      {"グラフィックの変更", 3},
      {"基本アニメセットの変更", 1},
      {"アニメの実行", 1},
      {"エフェクトの実行", 8},
      {"キャラエフェクトの実行", 3},
      {"画面エフェクトの実行", 3},
      {"ピクチャーの表示", 15},
      {"画面の色を変更", 8},
      {"背景の変更", 2},
      {"効果音の再生", 1},
      {"BGMの再生", 2},
      {"コードの実行", 0},
      {"アレンジ", 5},
      {"ループ", 2},
  };
}

cSafeVector<cCmdInfo> MakeItemCmdKindTable(const cSafeVector<cCmdInfo>& cmdKinds) {
  cSafeVector<cCmdInfo> table;
  table.emplace_back("", 0);
  table.emplace_back("フローの変更", 2);
  // Kind 2 copies row 17, and kind 24 copies row 39, the last one.
  for (int k = 2; k < ITEMCMD_KIND_COUNT; ++k) table.push_back(cmdKinds.At(k + kItemCmdKindOffset));
  return table;
}

constexpr int32_t kMax6 = 999999;
}  // namespace

const cSafeVector<cCmdInfo> CmdKindTable = MakeCmdKindTable();
// Must stay below CmdKindTable: tables in one source file are built in order of definition, and
// this one reads the other.
const cSafeVector<cCmdInfo> ItemCmdKindTable = MakeItemCmdKindTable(CmdKindTable);

// Operands may be negative even where the value may not: "Z座標" holds 0 to 8 but takes -8 to 8, so
// one step can cross the whole range.
const cSafeVector<cStatusInfo> StatusKindTable = {
    {"キャラ変数", -kMax6, kMax6, -kMax6, kMax6, 0, 0, 1},
    {"HP", 0, kMax6, -kMax6, kMax6, 0, 1, 1},
    {"SP", 0, kMax6, -kMax6, kMax6, 0, 1, 1},
    {"最大HP", 0, kMax6, -kMax6, kMax6, 0, 0, 1},
    {"最大SP", 0, kMax6, -kMax6, kMax6, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -kMax6, kMax6, -kMax6, kMax6, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, kMax6, -kMax6, kMax6, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -kMax6, kMax6, -kMax6, kMax6, 0, 0, 1},
};

const cSafeVector<cStatusInfo> SysValueKindTable = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, kMax6, -kMax6, kMax6, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

// Each row has one caption per value, counted from its minimum: "巨大化" starts at 1, so value 3 is
// the third caption, "×9".
const cSafeVector<cStatusFlagInfo> StatusFlagTable = {
    {"消滅", 0, 0, 0, {"ON"}},
    {"透明", 0, 1, 0, {"OFF", "ON"}},
    {"向き固定", 0, 1, 0, {"OFF", "ON"}},
    {"飛行", 0, 3, 0, {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)"}},
    {"無敵", 0, 2, 0, {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"}},
    {"巨大化", 1, 10, 1, {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"}},
    {"オートスクロールとシンクロ", 0, 1, 0, {"OFF", "ON"}},
};
