#include "stage_mutate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "data/flow/cond.h"
#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/flow/key_cond.h"
#include "data/project/stage_data.h"
#include "data/records/ed_move.h"
#include "data/records/ed_shot.h"
#include "data/project/database.h"
#include "data/tables/cmd_kinds.h"
#include "data/tables/effect_table.h"
#include "stage_trial.h"
#include "flow_mutate.h"
#include "foundation/globals.h"

namespace {

// One number of a record: where it lives and its type.
struct Number {
  void* at;
  int size;  // 1, 2, 4 or 8 (8 is a double)
  bool isUnsigned;
};

// One list of records: its length and how to drop or double element i.
struct List {
  std::function<size_t()> size;
  std::function<void(size_t)> drop, twin;
};

// Walks every record of a stage, gathering its numbers and its lists.
class cWalker {
 public:
  std::vector<Number> numbers;
  std::vector<List> lists;

  void Stage(cStageData& s) {
    Fields(s);
    Values(s.m_RankGenres);
    for (cStageSwitch& a : s.m_Areas) Fields(a);
    Records(s.m_BlockPalette, &cWalker::Block);
    Records(s.m_CharaPalette, &cWalker::Chara);
    Records(s.m_ItemPalette, &cWalker::Item);
    Records(s.m_Blocks, &cWalker::Block);
    Records(s.m_Charas, &cWalker::Chara);
    Records(s.m_Items, &cWalker::Item);
    Records(s.m_BackLayers, &cWalker::Plain<cBackData>);
  }

 private:
  void Fields(cDataRecord& r) {
    r.Register(g_nDataVersion);
    for (const DATAFIELD& f : r.Fields()) {
      if (!f.member) continue;
      for (int i = 0; i < f.count; ++i)
        numbers.push_back(Number{static_cast<char*>(f.member) + static_cast<size_t>(i) * f.size, f.size, f.isUnsigned});
    }
  }
  template <class T>
  void Value(T& v) {
    numbers.push_back(Number{&v, static_cast<int>(sizeof(T)), std::is_unsigned_v<T>});
  }
  template <class V>
  void Values(V& list) {
    for (auto& v : list) Value(v);
  }
  template <class V, class F>
  void Records(V& list, F walk) {
    lists.push_back(List{[&list] { return list.size(); },
                         [&list](size_t i) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(i)); },
                         [&list](size_t i) {
                           auto copy = list[i];
                           list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), copy);
                         }});
    for (auto& r : list) (this->*walk)(r);
  }
  template <class R>
  void Plain(R& r) {
    Fields(r);
  }
  void Cond(cCond& c) { Fields(c); }
  void KeyCond(cKeyCond& k) {
    Fields(k);
    Values(k.m_Keys);
  }
  void Placed(uint16_t& x, uint16_t& y, cSafeVector<uint8_t>& inherit, cSafeVector<cCond>& conds) {
    Value(x);
    Value(y);
    Values(inherit);
    Records(conds, &cWalker::Cond);
  }
  void Block(cBlockData& b) {
    Fields(b);
    Placed(b.m_wX, b.m_wY, b.m_InheritFlags, b.m_Conds);
  }
  void Chara(cCharaData& c) {
    Fields(c);
    Placed(c.m_wX, c.m_wY, c.m_InheritFlags, c.m_Conds);
    Value(c.m_nCarriedItem);
    Records(c.m_Flows, &cWalker::Flow);
  }
  void Item(cItemData& i) {
    Fields(i);
    Placed(i.m_wX, i.m_wY, i.m_InheritFlags, i.m_Conds);
    Records(i.m_Cmds, &cWalker::Cmd);
  }
  void Flow(cFlow& f) {
    Fields(f);
    Records(f.m_Conds, &cWalker::Cond);
    Records(f.m_KeyConds, &cWalker::KeyCond);
    Records(f.m_Cmds, &cWalker::Cmd);
  }
  void Cmd(cFlowCmd& c) {
    Fields(c);
    Values(c.m_Params);
    // (the records may be shared with other commands' copies: each is changed in its own)
    if (c.m_pMove) Fields(*c.EditMove());
    if (c.m_pShot) Fields(*c.EditShot());
    if (cCondList* list = c.EditCondList()) {
      Fields(*list);
      Records(list->m_Conds, &cWalker::Cond);
    }
    Records(c.m_Flows, &cWalker::Flow);
  }
};

template <class T>
T Pick(std::mt19937_64& rng, std::initializer_list<T> values) {
  return values.begin()[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
}

// A new integer of the type for an old one: an edge of the type, a small number, a step
// from the old value or flipped bits.
template <class T>
T NewInteger(std::mt19937_64& rng, T old) {
  using L = std::numeric_limits<T>;
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: return Pick<T>(rng, {L::min(), L::max(), static_cast<T>(L::min() + 1), static_cast<T>(L::max() - 1)});
    case 1: return static_cast<T>(std::uniform_int_distribution<int>(-2, 2)(rng));
    case 2: return static_cast<T>(std::uniform_int_distribution<int>(0, 255)(rng));
    case 3: return static_cast<T>(old + static_cast<T>(std::uniform_int_distribution<int>(-16, 16)(rng)));
    case 4: return static_cast<T>(old ^ static_cast<T>(1ull << std::uniform_int_distribution<int>(0, sizeof(T) * 8 - 1)(rng)));
    default: return static_cast<T>(-static_cast<int64_t>(old));
  }
}

// A new double for an old one, within what an author can type: finite, at most 1e9 in
// size.
double NewDouble(std::mt19937_64& rng, double old) {
  constexpr double kMost = 1e9;
  double d = old;
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0: d = Pick<double>(rng, {0.0, -1.0, 1.0, 1e-9, -kMost, kMost, std::numeric_limits<double>::denorm_min()}); break;
    case 1: d = std::uniform_real_distribution<double>(-100, 100)(rng); break;
    case 2: d = old * Pick<double>(rng, {-1.0, 2.0, 0.5, 10.0, 1000.0}); break;
    case 3: d = old + std::uniform_real_distribution<double>(-10, 10)(rng); break;
    default: d = std::floor(old); break;
  }
  return std::isfinite(d) ? std::clamp(d, -kMost, kMost) : 0.0;
}

template <class T>
void Change(std::mt19937_64& rng, void* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  v = NewInteger<T>(rng, v);
  std::memcpy(at, &v, sizeof v);
}

void Change(std::mt19937_64& rng, const Number& n) {
  switch (n.size) {
    case 1: n.isUnsigned ? Change<uint8_t>(rng, n.at) : Change<int8_t>(rng, n.at); break;
    case 2: n.isUnsigned ? Change<uint16_t>(rng, n.at) : Change<int16_t>(rng, n.at); break;
    case 4: n.isUnsigned ? Change<uint32_t>(rng, n.at) : Change<int32_t>(rng, n.at); break;
    case 8: {
      double d;
      std::memcpy(&d, n.at, sizeof d);
      d = NewDouble(rng, d);
      std::memcpy(n.at, &d, sizeof d);
      break;
    }
  }
}

// A "ゲームウエイト", a waiting "メッセージ" or a waiting "エフェクトの実行" stops play
// for its time at every step it runs; a frame's waits run frames of the trial's input.
// Whatever the values changed to, each wait stays within half a trial at one step, and
// the stage's waits together within a few trials (a chain of flows that each wait may run
// in one frame), so that they end within the input: a stage that waits as long as it
// asks is no finding.  The waits past that budget are taken out.
constexpr int kMostWaitTenths = kTrialFrames / 2 / 6;
constexpr int kStageWaitFrames = kTrialFrames * 2;
constexpr size_t kMessageTime = 7, kMessageWaits = 8, kEffectWaits = 7;

// The frames an effect's run waits (as "エフェクトの実行" counts them).
int EffectFrames(const cFlowCmd& c) {
  const cSafeVector<cEffectData>& rows = g_Database.m_Effect;
  const int row = c.m_Params.empty() ? 0 : static_cast<int16_t>(c.m_Params[0]);
  if (rows.empty()) return 0;
  const cEffectData& data = rows[row >= 0 && row < static_cast<int>(rows.size()) ? static_cast<size_t>(row) : 0];
  int64_t total = 0;
  for (const cEffectFrame& f : data.m_Frames) total += static_cast<int64_t>(f.m_nDuration) * 6;
  return static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
}

class cWaitBudget {
 public:
  void Cmds(cSafeVector<cFlowCmd>& cmds) {
    for (cFlowCmd& c : cmds) {
      KeepKindInTable(c);
      Cmd(c);
      Flows(c.m_Flows);
    }
  }
  void Flows(cSafeVector<cFlow>& flows) {
    for (cFlow& f : flows) Cmds(f.m_Cmds);
  }

 private:
  // A kind that the editing tool offers for the command's list.
  static void KeepKindInTable(cFlowCmd& c) {
    const int kinds =
        c.m_cGroup == CMDGROUP_ITEM ? static_cast<int>(ITEMCMD_KIND_COUNT) : static_cast<int>(CMD_KIND_COUNT);
    if (c.m_cKind >= kinds) c.m_cKind = static_cast<uint8_t>(c.m_cKind % kinds);
  }

  void Cmd(cFlowCmd& c) {
    int kind = -1;
    if (c.m_cGroup == CMDGROUP_FLOW) kind = c.m_cKind;
    if (c.m_cGroup == CMDGROUP_ITEM) kind = c.m_cKind + kItemCmdKindOffset;
    int32_t* wait = nullptr;  // what ends the wait when set to 0
    int frames = 0;
    if (kind == CMD_GAME_WAIT && !c.m_Params.empty()) {
      c.m_Params[0] = std::min<int32_t>(c.m_Params[0], kMostWaitTenths);
      wait = &c.m_Params[0];
      frames = std::max(0, c.m_Params[0]) * 6;
    } else if (kind == CMD_MESSAGE && c.m_Params.size() > kMessageWaits && c.m_Params[kMessageWaits] != 0) {
      c.m_Params[kMessageTime] = std::min<int32_t>(c.m_Params[kMessageTime], kMostWaitTenths);
      wait = &c.m_Params[kMessageWaits];
      frames = std::max(0, c.m_Params[kMessageTime]) * 6;
    } else if (kind == CMD_RUN_EFFECT && c.m_Params.size() > kEffectWaits && c.m_Params[kEffectWaits] != 0) {
      wait = &c.m_Params[kEffectWaits];
      frames = EffectFrames(c);
      if (frames > kMostWaitTenths * 6) frames = kStageWaitFrames + 1;
    } else {
      return;
    }
    // One step (a use time of 0 or less, whatever the clone index).
    if (c.m_cGroup == CMDGROUP_FLOW) {
      c.m_sUseTime = std::min<int16_t>(c.m_sUseTime, 0);
      c.m_sUseTimeClone = 0;
    }
    if (frames > m_nLeft) {
      *wait = 0;
    } else {
      m_nLeft -= frames;
    }
  }

  int m_nLeft = kStageWaitFrames;
};

template <class V>
void KeepWaitsOfCharas(cWaitBudget& budget, V& charas) {
  for (cCharaData& c : charas) budget.Flows(c.m_Flows);
}
template <class V>
void KeepWaitsOfItems(cWaitBudget& budget, V& items) {
  for (cItemData& i : items) budget.Cmds(i.m_Cmds);
}

}  // namespace

void MutateStage(cStageData& stage, std::mt19937_64& rng, int changes) {
  struct Tamed {
    cStageData& stage;
    ~Tamed() {
      cWaitBudget budget;
      KeepWaitsOfCharas(budget, stage.m_Charas);
      KeepWaitsOfItems(budget, stage.m_Items);
      KeepWaitsOfCharas(budget, stage.m_CharaPalette);
      KeepWaitsOfItems(budget, stage.m_ItemPalette);
    }
  } tamed{stage};
  for (int c = 0; c < changes; ++c) {
    const int what = std::uniform_int_distribution<int>(0, 7)(rng);
    // Half the changes are whole commands or flows (flow_mutate.h).
    if (what >= 4) {
      MutateFlows(stage, rng);
      continue;
    }
    cWalker walk;
    walk.Stage(stage);
    // One change in eight drops or doubles a list element (lists stay within a few
    // hundred elements, as the editing tool's stages do).
    if (what == 0 && !walk.lists.empty()) {
      const List& list = walk.lists[std::uniform_int_distribution<size_t>(0, walk.lists.size() - 1)(rng)];
      const size_t n = list.size();
      if (n == 0) continue;
      const size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
      if (n > 300 || std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        list.drop(i);
      } else {
        list.twin(i);
      }
      continue;
    }
    if (walk.numbers.empty()) continue;
    Change(rng, walk.numbers[std::uniform_int_distribution<size_t>(0, walk.numbers.size() - 1)(rng)]);
  }
}
