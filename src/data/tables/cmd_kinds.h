// The command kinds of flows and item command lists with their parameter counts, and
// the enumerations of the values that commands, statuses and status flags store.
// Captions are the editing tool's names of the values (code page 932 at run time).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/safe_container.h"

// One row of a command kind table: the kind's caption and how many integer
// parameters a command of that kind carries.
class cCmdInfo {
 public:
  cCmdInfo() = default;
  cCmdInfo(const char* caption, int32_t count) : m_strName(caption), m_nParams(count) {}

  const char* m_strName = "";
  int32_t m_nParams = 0;
};

// Kinds of flow commands (kind group 0).
enum CmdType : int {
  CMD_NONE = 0,                // ""
  CMD_WAIT = 1,                // "ウエイト"
  CMD_LINE_MOVE = 2,           // "直線移動"
  CMD_GROUND_TURN_MOVE = 3,    // "地上折り返し移動"
  CMD_CIRCLE_MOVE = 4,         // "円移動"
  CMD_RUSH_MOVE = 5,           // "突撃移動"
  CMD_HOMING_MOVE = 6,         // "誘導移動"
  CMD_AVOID_MOVE = 7,          // "画面外回避移動"
  CMD_DISABLE_MOVE = 8,        // "移動の無効化"
  CMD_TURN = 9,                // "向き変更"
  CMD_JUMP = 10,               // "ジャンプ"
  CMD_SHOT = 11,               // "ショット"
  CMD_SWORD = 12,              // "ソード"
  CMD_SUMMON_BLOCK = 13,       // "ブロック召喚"
  CMD_SUMMON_CHARA = 14,       // "キャラ召喚"
  CMD_SUMMON_ITEM = 15,        // "アイテム召喚"
  CMD_FLOW_OP = 16,            // "フローの操作"
  CMD_STAGE_CLEAR = 17,        // "ステージクリア"
  CMD_GAME_WAIT = 18,          // "ゲームウエイト"
  CMD_MESSAGE = 19,            // "メッセージ"
  CMD_WARP = 20,               // "ワープ"
  CMD_SET_TARGET = 21,         // "ターゲットの設定"
  CMD_STATUS_OP = 22,          // "ステータスの操作"
  CMD_STATUS_OP2 = 23,         // "ステータスの操作2"
  CMD_VANISH = 24,             // "消滅"
  CMD_GET_ITEM = 25,           // "アイテムの取得"
  CMD_CHANGE_GRAPHIC = 26,     // "グラフィックの変更"
  CMD_CHANGE_ANIME_SET = 27,   // "基本アニメセットの変更"
  CMD_RUN_ANIME = 28,          // "アニメの実行"
  CMD_RUN_EFFECT = 29,         // "エフェクトの実行"
  CMD_RUN_CHARA_EFFECT = 30,   // "キャラエフェクトの実行"
  CMD_RUN_SCR_EFFECT = 31,     // "画面エフェクトの実行"
  CMD_SHOW_PICTURE = 32,       // "ピクチャーの表示"
  CMD_SCREEN_COLOR = 33,       // "画面の色を変更"
  CMD_CHANGE_BACKGROUND = 34,  // "背景の変更"
  CMD_PLAY_SOUND = 35,         // "効果音の再生"
  CMD_PLAY_BGM = 36,           // "BGMの再生"
  CMD_RUN_CODE = 37,           // "コードの実行"
  CMD_ARRANGE = 38,            // "アレンジ"
  CMD_LOOP = 39,               // "ループ"
  CMD_KIND_COUNT = 40
};

// Kinds of item-list commands (kind group 1).  Kind k from 2 on is the flow command
// kind k + kItemCmdKindOffset; kind 1 exists only in item lists.
enum ItemCmdType : int {
  ITEMCMD_NONE = 0,                // ""
  ITEMCMD_FLOW_CHANGE = 1,         // "フローの変更"
  ITEMCMD_STAGE_CLEAR = 2,         // "ステージクリア"
  ITEMCMD_GAME_WAIT = 3,           // "ゲームウエイト"
  ITEMCMD_MESSAGE = 4,             // "メッセージ"
  ITEMCMD_WARP = 5,                // "ワープ"
  ITEMCMD_SET_TARGET = 6,          // "ターゲットの設定"
  ITEMCMD_STATUS_OP = 7,           // "ステータスの操作"
  ITEMCMD_STATUS_OP2 = 8,          // "ステータスの操作2"
  ITEMCMD_VANISH = 9,              // "消滅"
  ITEMCMD_GET_ITEM = 10,           // "アイテムの取得"
  ITEMCMD_CHANGE_GRAPHIC = 11,     // "グラフィックの変更"
  ITEMCMD_CHANGE_ANIME_SET = 12,   // "基本アニメセットの変更"
  ITEMCMD_RUN_ANIME = 13,          // "アニメの実行"
  ITEMCMD_RUN_EFFECT = 14,         // "エフェクトの実行"
  ITEMCMD_RUN_CHARA_EFFECT = 15,   // "キャラエフェクトの実行"
  ITEMCMD_RUN_SCR_EFFECT = 16,     // "画面エフェクトの実行"
  ITEMCMD_SHOW_PICTURE = 17,       // "ピクチャーの表示"
  ITEMCMD_SCREEN_COLOR = 18,       // "画面の色を変更"
  ITEMCMD_CHANGE_BACKGROUND = 19,  // "背景の変更"
  ITEMCMD_PLAY_SOUND = 20,         // "効果音の再生"
  ITEMCMD_PLAY_BGM = 21,           // "BGMの再生"
  ITEMCMD_RUN_CODE = 22,           // "コードの実行"
  ITEMCMD_ARRANGE = 23,            // "アレンジ"
  ITEMCMD_LOOP = 24,               // "ループ"
  ITEMCMD_KIND_COUNT = 25
};
constexpr int kItemCmdKindOffset = 15;

// The flow command kinds (40 rows by CmdType) and the item command kinds (25 rows by
// ItemCmdType).  Built before any record is loaded; they live for the whole run.
extern const cSafeVector<cCmdInfo> CmdKindTable;
extern const cSafeVector<cCmdInfo> ItemCmdKindTable;

// One row of a status table: caption, the range of the value, the range of an operand
// given to it, a value that is 0 in every row and two switches.  m_bPercent is set for
// HP and SP only (a right operand may be a percentage of the maximum); m_bFlag2 is 0
// for "キャラID", "Z座標" and "マーク番号" and 1 for the others.
class cStatusInfo {
 public:
  cStatusInfo() = default;
  cStatusInfo(const char* caption, int32_t minimum, int32_t maximum, int32_t opMinimum, int32_t opMaximum,
              int32_t reserved, int32_t percent, int32_t flag2)
      : m_strName(caption),
        m_nMin(minimum),
        m_nMax(maximum),
        m_nOpMin(opMinimum),
        m_nOpMax(opMaximum),
        m_nReserved(reserved),
        m_bPercent(percent),
        m_bFlag2(flag2) {}

  const char* m_strName = "";
  int32_t m_nMin = 0;
  int32_t m_nMax = 0;
  int32_t m_nOpMin = 0;
  int32_t m_nOpMax = 0;
  int32_t m_nReserved = 0;
  int32_t m_bPercent = 0;
  int32_t m_bFlag2 = 0;
};

// The statuses of a character.
enum StatusKind : int {
  STATUS_CHARA_VAR = 0,       // "キャラ変数"
  STATUS_HP = 1,              // "HP"
  STATUS_SP = 2,              // "SP"
  STATUS_MAX_HP = 3,          // "最大HP"
  STATUS_MAX_SP = 4,          // "最大SP"
  STATUS_CHARA_ID = 5,        // "キャラID"
  STATUS_Z = 6,               // "Z座標"
  STATUS_MARK = 7,            // "マーク番号"
  STATUS_SIGHT = 8,           // "視界範囲(hbl)"
  STATUS_POWER = 9,           // "体当たりの威力"
  STATUS_IMPACT = 10,         // "体当たりの衝撃"
  STATUS_DEFENCE = 11,        // "防御力"
  STATUS_IMPACT_RESIST = 12,  // "衝撃耐性"
  STATUS_STOP = 13,           // "止まりやすさ"
  STATUS_SCORE = 14,          // "倒したら獲得するスコア"
  STATUS_KIND_COUNT = 15
};

// The values of the stage and the game (the object "システム").
enum SysValueKind : int {
  SYSVAL_TIME = 0,      // "時間"
  SYSVAL_SCROLL_X = 1,  // "横スクロール速度"
  SYSVAL_SCROLL_Y = 2,  // "縦スクロール速度"
  SYSVAL_SCORE = 3,     // "スコア"
  SYSVAL_LIVES = 4,     // "残り人数"
  SYSVAL_KIND_COUNT = 5
};

extern const cSafeVector<cStatusInfo> StatusKindTable;
extern const cSafeVector<cStatusInfo> SysValueKindTable;

// One row of the status-flag table: caption, range, default and the value captions.
class cStatusFlagInfo {
 public:
  cStatusFlagInfo() = default;
  cStatusFlagInfo(const char* caption, int32_t minimum, int32_t maximum, int32_t defaultValue,
                  std::vector<const char*> valueCaptions)
      : m_strName(caption),
        m_nMin(minimum),
        m_nMax(maximum),
        m_nDefault(defaultValue),
        m_ValueNames(std::move(valueCaptions)) {}

  const char* m_strName = "";
  int32_t m_nMin = 0;
  int32_t m_nMax = 0;
  int32_t m_nDefault = 0;
  std::vector<const char*> m_ValueNames;
};

enum StatusFlag : int {
  STATUSFLAG_VANISH = 0,           // "消滅"
  STATUSFLAG_TRANSPARENT = 1,      // "透明"
  STATUSFLAG_FIXED_DIR = 2,        // "向き固定"
  STATUSFLAG_FLYING = 3,           // "飛行"
  STATUSFLAG_INVINCIBLE = 4,       // "無敵"
  STATUSFLAG_GIANT = 5,            // "巨大化"
  STATUSFLAG_AUTOSCROLL_SYNC = 6,  // "オートスクロールとシンクロ"
  STATUSFLAG_COUNT = 7
};

extern const cSafeVector<cStatusFlagInfo> StatusFlagTable;

// Values of command parameters (the parameter positions each serves belong to the
// command's executor).

// Flow group letter: 0 "-", 1..26 "A".."Z".  The group choice of "フローの変更"
// uses the same numbers with 0 "全て" (every flow).
enum FlowGroup : int { FLOWGROUP_NONE = 0, FLOWGROUP_A = 1, FLOWGROUP_Z = 26 };
// Flow ID: 0 "-", 1..26 "a".."z".
enum FlowId : int { FLOWID_NONE = 0, FLOWID_A = 1, FLOWID_Z = 26, FLOWID_COUNT = 27 };

// Objects a command acts on.  Self or target: 0 "自分", 1..4 "ターゲット1".."ターゲット4";
// with the system also 5 "システム".  From the hero: 0 "主人公", 1..4 the targets,
// with the system also 5 "システム".
enum eCmdObject : int { CMDOBJ_SELF = 0, CMDOBJ_HERO = 0, CMDOBJ_TARGET1 = 1, CMDOBJ_TARGET4 = 4, CMDOBJ_SYSTEM = 5 };

enum FlowOp : int {
  FLOWOP_START = 0,   // "開始"
  FLOWOP_END = 1,     // "終了"
  FLOWOP_PAUSE = 2,   // "一時停止"
  FLOWOP_RESUME = 3,  // "再開"
  FLOWOP_DELETE = 4,  // "削除"
  FLOWOP_STOP = 5     // "永久停止"
};

enum FlowOpScope : int {
  FLOWSCOPE_THIS = 0,    // "このフロー"
  FLOWSCOPE_OTHERS = 1,  // "このフロー以外全て"
  FLOWSCOPE_ID = 2       // "指定IDのフロー"
};

// Status or variable: 0 "ステータス", 1 "変数".
enum eStatusOrVar : int { STATUSORVAR_STATUS = 0, STATUSORVAR_VAR = 1 };

// Operand source: 0 "定数", 1 "乱数", 2 "ステータス", 3 "変数".
enum eOperandSource : int { OPERAND_CONST = 0, OPERAND_RANDOM = 1, OPERAND_STATUS = 2, OPERAND_VAR = 3 };

// Variable scope: 0 "コモン変数", 1 "ステージ変数", and with the character 2 "キャラ変数".
enum eVarScope : int { VARSCOPE_COMMON = 0, VARSCOPE_STAGE = 1, VARSCOPE_CHARA = 2 };

// Calculation mode of "ステータスの操作": 0 "通常の計算", 1 "最大値に対する％で指定",
// 2 "現在値に対する％で指定".
enum eCalcMode : int { CALCMODE_NORMAL = 0, CALCMODE_PERCENT_OF_MAX = 1, CALCMODE_PERCENT_OF_CURRENT = 2 };

enum StageClearMode : int {
  STAGECLEAR_NEXT = 0,        // "次のステージへ"
  STAGECLEAR_NUMBER = 1,      // "番号で指定"
  STAGECLEAR_PATH = 2,        // "パスで指定"
  STAGECLEAR_WORLD_CLEAR = 3  // "ワールドクリア"
};

// Facing in the next stage ("ステージクリア"): 0 "左向き", 1 "右向き",
// 2 "ステージクリア時の向きと同じ".
enum eNextFacing : int { NEXTFACING_LEFT = 0, NEXTFACING_RIGHT = 1, NEXTFACING_SAME = 2 };

enum MsgPos : int {
  MSGPOS_SCREEN_CENTRE = 0,  // "画面中央に表示"
  MSGPOS_SELF_ABOVE = 1,     // "自分の上に表示"
  MSGPOS_SELF_BELOW = 2,     // "自分の下に表示"
  MSGPOS_SELF_CENTRE = 3,    // "自分の中心に表示"
  MSGPOS_HERO_ABOVE = 4,     // "主人公の上に表示"
  MSGPOS_HERO_BELOW = 5,     // "主人公の下に表示"
  MSGPOS_HERO_CENTRE = 6,    // "主人公の中心に表示"
  MSGPOS_SCREEN_XY = 7,      // "画面座標で指定"
  MSGPOS_STAGE_XY = 8        // "ステージ座標で指定"
};

// Display time of "メッセージ" and "ピクチャーの表示".
enum MsgDuration : int {
  MSGDUR_UNTIL_KEY = 0,  // "進行キーが押されるまで表示"
  MSGDUR_UNTIL_END = 1,  // "ステージ終了まで表示"
  MSGDUR_TIME = 2        // "時間で指定"
};

enum TargetSelect : int {
  TARGETSEL_HERO = 0,        // "主人公"
  TARGETSEL_SELF = 1,        // "自分"
  TARGETSEL_NEAREST = 2,     // "最も近いキャラ"
  TARGETSEL_BY_ID = 3,       // "キャラ（キャラIDで指定）"
  TARGETSEL_PARENT = 4,      // "親キャラ（自分を召喚したキャラ）"
  TARGETSEL_CHILD = 5,       // "子キャラ（最後に召喚したキャラ）"
  TARGETSEL_CHILD_COND = 6,  // "子キャラ（条件付き。後で召喚したキャラ優先)"
  TARGETSEL_TARGET1 = 7,     // "ターゲット1" .. 10 "ターゲット4"
  TARGETSEL_TARGET4 = 10
};

enum SearchRange : int {
  SEARCH_ALL_SCREEN_FIRST = 0,  // "全範囲（画面内のキャラ優先）"
  SEARCH_ALL = 1,               // "全範囲"
  SEARCH_SCREEN = 2             // "画面内"
};

// When "ターゲットの設定" finds nothing: 0 "ターゲット無し", 1 "ターゲットを変更しない".
enum eTargetNotFound : int { NOTFOUND_CLEAR = 0, NOTFOUND_KEEP = 1 };

// What "消滅" removes.
enum eVanishWhat : int {
  VANISH_CHARA = 0,                    // "キャラ"
  VANISH_SHOT = 1,                     // "ショット"
  VANISH_CHILD_CHARAS = 2,             // "子以下のキャラ"
  VANISH_CHILD_SHOTS = 3,              // "子のショット"
  VANISH_CHILD_CHARAS_AND_SHOTS = 4,   // "子以下のキャラと子以下のショット"
  VANISH_CHILD_CHARAS_GRAND_SHOTS = 5  // "子以下のキャラと孫以下のショット"
};

// Range: 0 "画面内", 1 "全範囲".
enum eRange : int { RANGE_SCREEN = 0, RANGE_ALL = 1 };

// The palette a command parameter names: 0 "コモンパレット", 1 "ステージパレット"
// (some commands offer the first only).  A definition's base names its palette with
// other numbers (PaletteSource, def_frame.h: 1 common, 2 stage).
enum eCmdPalette : int { CMDPALETTE_COMMON = 0, CMDPALETTE_STAGE = 1 };

// Picture position of "ピクチャーの表示".
enum ePicturePos : int {
  PICPOS_SCREEN_CENTRE = 0,  // "画面中央に表示"
  PICPOS_CHARA_CENTRE = 1,   // "キャラの中心に表示"
  PICPOS_HERO_CENTRE = 2,    // "主人公の中心に表示"
  PICPOS_SCREEN_XY = 3,      // "画面座標で指定"
  PICPOS_STAGE_XY = 4        // "ステージ座標で指定"
};

// Play direction of effects: 0 "通常実行", 1 "反転実行", 2 "往復実行".
enum ePlayDirection : int { PLAYDIR_NORMAL = 0, PLAYDIR_REVERSE = 1, PLAYDIR_ROUND_TRIP = 2 };

// "背景の変更": 0 "表示", 1 "非表示", 2 "反転(表示⇔非表示)".
enum eShowHide : int { SHOWHIDE_SHOW = 0, SHOWHIDE_HIDE = 1, SHOWHIDE_TOGGLE = 2 };

enum FacingChange : int {
  FACING_LEFT = 0,             // "左を向く"
  FACING_RIGHT = 1,            // "右を向く"
  FACING_TARGET1 = 2,          // "ターゲット1がいる方を向く"
  FACING_AWAY_TARGET1 = 3,     // "ターゲット1がいる方の逆を向く"
  FACING_TARGET2 = 4,          // "ターゲット2がいる方を向く"
  FACING_AWAY_TARGET2 = 5,     // "ターゲット2がいる方の逆を向く"
  FACING_TARGET3 = 6,          // "ターゲット3がいる方を向く"
  FACING_AWAY_TARGET3 = 7,     // "ターゲット3がいる方の逆を向く"
  FACING_TARGET4 = 8,          // "ターゲット4がいる方を向く"
  FACING_AWAY_TARGET4 = 9,     // "ターゲット4がいる方の逆を向く"
  FACING_LAST_BLOCK = 10,      // "最後にブロックが当たった方を向く"
  FACING_AWAY_LAST_BLOCK = 11  // "最後にブロックが当たった方の逆を向く"
};

// Jump height of "ジャンプ": 0 "高さがキーで調節できない",
// 1 "高さがキーで調節できる(主人公のみ有効)", 2 "慣性移動速度に応じて高さを決定(主人公のみ有効)".
enum eJumpHeight : int { JUMPHEIGHT_FIXED = 0, JUMPHEIGHT_BY_KEY = 1, JUMPHEIGHT_BY_SPEED = 2 };
