/*
 * Maps a command kind and a parameter index to a field in the command's movement record, shot
 * record or parameter list. One constant table per group of kinds holds caption, range and a small
 * locator function, and RowOf picks the table. BuildCmdParamTable copies captions and ranges from
 * it into the public table, while the getters and setters use its locators, so both sides share
 * one numbering. The public table is empty until BuildCmdParamTable has run, and ApplyArrange
 * changes nothing before that.
 */
#include "flow/dispatch/cmd_params.h"

#include <cstdint>
#include <cstring>

#include "data/flow/flow_cmd.h"

cSafeVector<cSafeVector<cCmdParamDesc>> CmdParamTable;

namespace {

// Where one parameter lives in a command: its address and width, or null when the
// command has no such field (no movement or shot record, a short parameter list).
struct FieldAddr {
  void* p = nullptr;
  int nSize = 0;
};
// The width comes from the field's declared type, so a field that changes type needs no change in
// the tables.
template <class T>
FieldAddr Addr(T& field) {
  return {&field, static_cast<int>(sizeof(T))};
}
using FieldLocator = FieldAddr (*)(cFlowCmd&);

// A row's position in its table is the parameter index that arrangements carry, so inserting or
// moving a row changes what existing arrangements address.
struct ParamField {
  const char* label;
  int nMin;
  int nMax;
  FieldLocator locate;
};

// The locators capture nothing, which lets them convert to plain function pointers and sit in
// constexpr tables. Each checks that its record exists before taking an address.
#define MOVE(m) [](cFlowCmd& c) { return c.m_pMove ? Addr(c.m_pMove->m) : FieldAddr{}; }
#define SHOT(m) [](cFlowCmd& c) { return c.m_pShot ? Addr(c.m_pShot->m) : FieldAddr{}; }
// The list length is checked at each call, so a short list yields no field instead of an address
// past its end.
#define PARAM(k) \
  [](cFlowCmd& c) { return static_cast<size_t>(k) < c.m_Params.size() ? Addr(c.m_Params[k]) : FieldAddr{}; }
// Holds a place in the numbering for a caption without a field: reading leaves the value as it was
// and writing does nothing.
#define NOFIELD [](cFlowCmd&) { return FieldAddr{}; }
// Rows that several kinds share.
#define MOVE_TARGETS \
  {"目標X(bl)", -640, 640, MOVE(m_sTargetBlockX)}, {"目標X(dot)", -640, 640, MOVE(m_sTargetDotX)}, \
  {"目標Y(bl)", -640, 640, MOVE(m_sTargetBlockY)}, {"目標Y(dot)", -640, 640, MOVE(m_sTargetDotY)},
// The upper limit here is only the general one; ApplyArrange replaces both limits with those of
// the shot's current formation when the command has a shot record. The three rows must stay
// adjacent and in this order, since OverrideRange counts from the first.
#define FORMATION_VALUES \
  {"フォーメーション固有1", 0, kMaxInt, SHOT(m_sFormParam[0])}, \
  {"フォーメーション固有2", 0, kMaxInt, SHOT(m_sFormParam[1])}, \
  {"フォーメーション固有3", 0, kMaxInt, SHOT(m_sFormParam[2])},
#define SUMMON_PLACE \
  {"数", 1, 127, SHOT(m_cCount)}, {"召喚位置のズレX(dot)", -640, 640, SHOT(m_sOffsetX)}, \
  {"召喚位置のズレY(dot)", -640, 640, SHOT(m_sOffsetY)},

// The macros above name this constant, but they are expanded only in the tables below, so it has
// to be declared before the first of those.
constexpr int kMaxInt = 2147483647;

constexpr ParamField kLineMove[] = {
    MOVE_TARGETS
    {"角度", -7200, 7200, MOVE(m_sAngle)},
    {"分身値による増加角度", -7200, 7200, MOVE(m_sAngleClone)},
};
constexpr ParamField kHomingMove[] = {
    {"誘導性能の悪さ", 0, 10, MOVE(m_sRadius)},
    {"分身値による増加誘導性能の悪さ", 0, 10, MOVE(m_sRadiusClone)},
    MOVE_TARGETS
};
// OverrideRange relies on positions in this table: the formation values are at 2 to 4 and the
// movement values at 15 to 17. A row added before either group means changing the numbers there
// too.
constexpr ParamField kShot[] = {
    {"グラフィック", 1, 120, SHOT(m_sGraphic)},
    {"Z座標", 0, 7, SHOT(m_cZ)},
    FORMATION_VALUES
    {"発射数", 1, 127, SHOT(m_cCount)},
    {"発射数に対する分身数", 0, 20, SHOT(m_cClones)},
    {"角度のズレ", -7200, 7200, SHOT(m_sAngle)},
    {"分身値による角度のズレ", -7200, 7200, SHOT(m_sAngleClone)},
    {"分散角度", 0, 180, SHOT(m_sSpread)},
    {"発射位置のズレX(dot)", -640, 640, SHOT(m_sOffsetX)},
    {"分身値による発射位置のズレX(dot)", -640, 640, SHOT(m_sOffsetXClone)},
    {"発射位置のズレY(dot)", -640, 640, SHOT(m_sOffsetY)},
    {"分身値による発射位置のズレY(dot)", -640, 640, SHOT(m_sOffsetYClone)},
    {"勢力", 0, 7, SHOT(m_cSide)},
    {"移動タイプ固有1", 0, kMaxInt, SHOT(m_sMoveParam[0])},
    {"移動タイプ固有2", 0, kMaxInt, SHOT(m_sMoveParam[1])},
    {"移動タイプ固有3", 0, kMaxInt, SHOT(m_sMoveParam[2])},
    {"速度", -200, 200, SHOT(m_sSpeed)},
    {"分身値による増加速度", -200, 200, SHOT(m_sSpeedClone)},
    {"加速度", -200, 200, SHOT(m_sAccel)},
    {"分身値による増加加速度", -200, 200, SHOT(m_sAccelClone)},
    {"飛距離(hbl)", 0, 64, SHOT(m_sDistance)},
    {"分身値による増加飛距離", -40, 40, SHOT(m_sDistanceClone)},
    {"存在時間(1/10s)", 1, 999, SHOT(m_sLife)},
    {"分身値よる増加存在時間", -99, 99, SHOT(m_sLifeClone)},
    {"消滅値", 1, 9, SHOT(m_cClash)},
    {"威力", -999999, 999999, SHOT(m_nPower)},
    {"衝撃", -20, 20, SHOT(m_cImpact)},
};
constexpr ParamField kSword[] = {
    {"勢力", 0, 7, SHOT(m_cSide)},
    {"Z座標", 0, 7, SHOT(m_cZ)},
    {"威力", -999999, 999999, SHOT(m_nPower)},
    {"衝撃", -20, 20, SHOT(m_cImpact)},
};
constexpr ParamField kSummonBlock[] = {
    FORMATION_VALUES
    SUMMON_PLACE
};
// The time in the first row is kept in m_sDistance, not in m_sLife as for kShot; kSummonItem does
// the same.
constexpr ParamField kSummonChara[] = {
    {"存在時間(1/10s)", 1, 9999, SHOT(m_sDistance)},
    {"勢力", 0, 7, SHOT(m_cSide)},
    FORMATION_VALUES
    SUMMON_PLACE
};
constexpr ParamField kSummonItem[] = {
    {"存在時間(1/10s)", 1, 9999, SHOT(m_sDistance)},
    FORMATION_VALUES
    SUMMON_PLACE
};
// The parameter index is not the position in the command's list: index 1 here reaches m_Params[6].
constexpr ParamField kStageClear[] = {
    {"次のステージの番号", 1, 99, PARAM(1)},
    {"次のステージの初期位置X(bl)", 0, 999, PARAM(6)},
    {"次のステージの初期位置Y(bl)", 0, 999, PARAM(7)},
    {"クリア後のワールドマップの位置X", 0, 999, PARAM(3)},
    {"クリア後のワールドマップの位置Y", 0, 999, PARAM(4)},
};
constexpr ParamField kMessage[] = {
    {"メッセージID", 0, 999, PARAM(13)},
    {"座標X(bl)", 0, 20, PARAM(1)},
    {"座標Y(bl)", 0, 15, PARAM(2)},
    {"表示位置のズレX(dot)", -999, 999, PARAM(3)},
    {"表示位置のズレY(dot)", -999, 999, PARAM(4)},
};
// Both block targets come before both dot targets here, unlike in MOVE_TARGETS, so that macro
// cannot stand in for these rows.
constexpr ParamField kWarp[] = {
    {"距離(hbl)", 0, 64, MOVE(m_sDistance)},
    {"分身値による増加距離(hbl)", -40, 40, MOVE(m_sDistanceClone)},
    {"目標X(bl)", -640, 640, MOVE(m_sTargetBlockX)},
    {"目標Y(bl)", -640, 640, MOVE(m_sTargetBlockY)},
    {"目標Xのズレ(dot)", -640, 640, MOVE(m_sTargetDotX)},
    {"目標Yのズレ(dot)", -640, 640, MOVE(m_sTargetDotY)},
};
constexpr ParamField kSetTarget[] = {
    {"対象勢力", 0, 7, PARAM(2)},
    {"対象キャラID", 0, 99, PARAM(10)},
    {"キャラ変数と比較する数値", -999999, 999999, PARAM(13)},
};
constexpr ParamField kStatusOp[] = {
    {"乱数の最小値", -999999, 999999, PARAM(8)},
    {"乱数の最大値", -999999, 999999, PARAM(9)},
};
constexpr ParamField kVanish[] = {{"対象勢力", 0, 7, PARAM(1)}};
constexpr ParamField kChangeGraphic[] = {{"グラフィック", 1, 119, PARAM(1)}, {"ズレ", -999, 999, PARAM(2)}};
constexpr ParamField kRunEffect[] = {
    {"座標X(bl)", 0, 511, PARAM(2)},
    {"座標Y(bl)", 0, 511, PARAM(3)},
    {"表示位置のズレX(dot)", -999, 999, PARAM(4)},
    {"表示位置のズレY(dot)", -999, 999, PARAM(5)},
    {"表示倍率(%)", 1, 1000, PARAM(6)},
};
constexpr ParamField kShowPicture[] = {
    {"ピクチャーID", 0, 999, NOFIELD},
    {"座標X(bl)", 0, 511, PARAM(2)},
    {"座標Y(bl)", 0, 511, PARAM(3)},
    {"表示位置のズレX(dot)", -999, 999, PARAM(4)},
    {"表示位置のズレY(dot)", -999, 999, PARAM(5)},
    {"表示倍率(%)", 1, 1000, PARAM(7)},
};
constexpr ParamField kScreenColor[] = {
    {"R", 0, 255, PARAM(0)},
    {"G", 0, 255, PARAM(1)},
    {"B", 0, 255, PARAM(2)},
    {"%", 0, 100, PARAM(3)},
};
constexpr ParamField kChangeBackground[] = {{"背景番号", 1, 8, PARAM(0)}};

#undef MOVE
#undef SHOT
#undef PARAM
#undef NOFIELD
#undef MOVE_TARGETS
#undef FORMATION_VALUES
#undef SUMMON_PLACE

struct KindRow {
  const ParamField* fields = nullptr;
  int nCount = 0;
};
// Takes the count from the array type, so a table can grow without a separate length to maintain.
template <size_t N>
constexpr KindRow Row(const ParamField (&fields)[N]) {
  return {fields, static_cast<int>(N)};
}

// The single place that ties a kind to its table. A kind not listed gets a count of 0, which gives
// it an empty descriptor row and makes Locate refuse each index.
constexpr KindRow RowOf(int kind) {
  switch (kind) {
    case 2: case 5: return Row(kLineMove);
    case 6: return Row(kHomingMove);
    case 11: return Row(kShot);
    case 12: return Row(kSword);
    case 13: return Row(kSummonBlock);
    case 14: return Row(kSummonChara);
    case 15: return Row(kSummonItem);
    case 17: return Row(kStageClear);
    case 19: return Row(kMessage);
    case 20: return Row(kWarp);
    case 21: return Row(kSetTarget);
    case 22: return Row(kStatusOp);
    case 24: return Row(kVanish);
    case 26: return Row(kChangeGraphic);
    case 29: return Row(kRunEffect);
    case 32: return Row(kShowPicture);
    case 33: return Row(kScreenColor);
    case 34: return Row(kChangeBackground);
    default: return {};
  }
}

// An empty FieldAddr covers a bad index, a kind without a table and a command without the field
// alike; callers need only look at nSize.
FieldAddr Locate(int kind, int index, cFlowCmd& cmd) {
  const KindRow row = RowOf(kind);
  if (index < 0 || index >= row.nCount) return {};
  return row.fields[index].locate(cmd);
}

// The kind is a template argument because the accessor signature has no room for it. When no field
// is found value keeps what the caller put there, which is why ApplyArrange starts from 0.
template <int K>
void GetParam(int& value, int index, cFlowCmd& cmd) {
  const FieldAddr a = Locate(K, index, cmd);
  // Copying into a signed variable of the field's width before widening keeps the sign: a byte
  // 0xFF reads as -1, not 255.
  if (a.nSize == 1) {
    int8_t v;
    std::memcpy(&v, a.p, 1);
    value = v;
  } else if (a.nSize == 2) {
    int16_t v;
    std::memcpy(&v, a.p, 2);
    value = v;
  } else if (a.nSize == 4) {
    int32_t v;
    std::memcpy(&v, a.p, 4);
    value = v;
  }
}

template <int K>
void SetParam(int value, int index, cFlowCmd& cmd) {
  const FieldAddr a = Locate(K, index, cmd);
  // Going through unsigned makes the cut plain modulo arithmetic: 300 stored in one byte becomes
  // 44. The setter checks no range, so the caller must clamp first.
  const uint32_t bits = static_cast<uint32_t>(value);
  if (a.nSize == 1) {
    const uint8_t v = static_cast<uint8_t>(bits);
    std::memcpy(a.p, &v, 1);
  } else if (a.nSize == 2) {
    const uint16_t v = static_cast<uint16_t>(bits);
    std::memcpy(a.p, &v, 2);
  } else if (a.nSize == 4) {
    std::memcpy(a.p, &bits, 4);
  }
}

// These stand in for kinds that have accessors but no parameters. They pass the null test in
// ApplyArrange, which then stops at the empty descriptor row.
void GetNothing(int&, int, cFlowCmd&) {}
void SetNothing(int, int, cFlowCmd&) {}

}  // namespace

void BuildCmdParamTable() {
  // Starts from fresh empty rows, so a second call rebuilds the same table instead of adding to
  // it.
  CmdParamTable.assign(kCmdParamKinds, {});
  for (int kind = 0; kind < kCmdParamKinds; ++kind) {
    const KindRow row = RowOf(kind);
    cSafeVector<cCmdParamDesc>& descs = CmdParamTable[static_cast<size_t>(kind)];
    descs.resize(static_cast<size_t>(row.nCount));
    for (int i = 0; i < row.nCount; ++i) {
      const ParamField& f = row.fields[i];
      descs[static_cast<size_t>(i)].Set(f.label, f.nMin, f.nMax);
    }
  }
}

// The position is the kind and must equal the template argument, as nothing else links the two.
const CmdParamGetFunc CmdParamGetTable[kCmdParamKinds] = {
    nullptr,        nullptr,        GetParam<2>,  GetNothing,   GetNothing,   GetParam<5>,  GetParam<6>,
    GetNothing,     nullptr,        nullptr,      nullptr,      GetParam<11>, GetParam<12>, GetParam<13>,
    GetParam<14>,   GetParam<15>,   nullptr,      GetParam<17>, nullptr,      GetParam<19>, GetParam<20>,
    GetParam<21>,   GetParam<22>,   nullptr,      GetParam<24>, nullptr,      GetParam<26>, nullptr,
    nullptr,        GetParam<29>,   nullptr,      nullptr,      GetParam<32>, GetParam<33>, GetParam<34>,
    nullptr,        nullptr,        nullptr,      nullptr,      nullptr,
};
// Must be null in the same places as the getter table: ApplyArrange tests only the setter before
// it calls the getter.
const CmdParamSetFunc CmdParamSetTable[kCmdParamKinds] = {
    nullptr,        nullptr,        SetParam<2>,  SetNothing,   SetNothing,   SetParam<5>,  SetParam<6>,
    SetNothing,     nullptr,        nullptr,      nullptr,      SetParam<11>, SetParam<12>, SetParam<13>,
    SetParam<14>,   SetParam<15>,   nullptr,      SetParam<17>, nullptr,      SetParam<19>, SetParam<20>,
    SetParam<21>,   SetParam<22>,   nullptr,      SetParam<24>, nullptr,      SetParam<26>, nullptr,
    nullptr,        SetParam<29>,   nullptr,      nullptr,      SetParam<32>, SetParam<33>, SetParam<34>,
    nullptr,        nullptr,        nullptr,      nullptr,      nullptr,
};
