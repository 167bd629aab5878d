// The growth changes of the flow mutator (flow_mutator.h): what one step can make again
// and again, so that a trial shows whether the stage's bounds hold it (a frame's time,
// the memory a trial takes): item lists that get each other, characters that summon
// their own row, messages of long texts.
#include <cstdlib>
#include <string>

#include "../sample_cmds.h"
#include "data/records/ed_shot.h"
#include "data/records/item_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow_mutator.h"

namespace flowfuzz {
namespace {

// Palettes stay within what an author's stage holds.
constexpr size_t kMostPaletteRows = 250;

}  // namespace

bool cFlowMutator::GrowthWritten(const char* kind) {
  const char* kinds = std::getenv("PLAYER_FUZZ_GROWTH");
  if (!kinds) return true;
  const std::string list = std::string(",") + kinds + ",";
  return list.find(std::string(",") + kind + ",") != std::string::npos;
}

void cFlowMutator::ItemTree() {
  const int depth = InRange(m_Rng, 4, 28);
  const size_t first = m_Stage.m_ItemPalette.size();
  if (first + static_cast<size_t>(depth) > kMostPaletteRows) return;
  // Item first + k gets item first + k + 1 twice: a get of the first runs 2^depth lists.
  m_Later.push_back([this, depth] {
    const int at = static_cast<int>(m_Stage.m_ItemPalette.size());
    for (int k = 0; k < depth; ++k) {
      cItemData item;
      if (k + 1 < depth)
        for (int twice = 0; twice < 2; ++twice) item.m_Cmds.push_back(sample_cmds::GetItem(at + k + 1));
      m_Stage.m_ItemPalette.push_back(item);
    }
  });
  const int trigger = Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_BEFORE_STAGE});
  cFlow f = ChainFlow(trigger, Letter());
  cFlowCmd get = Link(CMD_GET_ITEM, trigger);
  get.m_Params.at(0) = CMDPALETTE_STAGE;
  get.m_Params.at(1) = static_cast<int32_t>(first);
  f.m_Cmds.push_back(get);
  Give(Member(2), f);
}

void cFlowMutator::SelfSummon() {
  const size_t row = m_Stage.m_CharaPalette.size();
  if (row >= kMostPaletteRows) return;
  const Who who = Newcome();
  cFlow f = ChainFlow(TRIGGER_ALWAYS, Letter());
  cFlowCmd summon = Link(CMD_SUMMON_CHARA, TRIGGER_ALWAYS);
  NewShot(summon, CMD_SUMMON_CHARA);
  cEdShot& s = *summon.m_pShot;
  s.m_cCount = static_cast<uint8_t>(InRange(m_Rng, 1, 3));
  s.m_cSummonPalette = CMDPALETTE_STAGE;
  s.m_sSummonNo = static_cast<int16_t>(row);
  s.m_sOffsetX = static_cast<int16_t>(Uniform(m_Rng, -64, 64));
  s.m_sOffsetY = static_cast<int16_t>(Uniform(m_Rng, -32, 0));
  s.m_cRefuseOnHero = s.m_cRefuseOnChara = 0;
  // Now and then the summoned ones live a while only.
  s.m_cDistLimit = static_cast<uint8_t>(OneIn(m_Rng, 3));
  s.m_sDistance = static_cast<int16_t>(InRange(m_Rng, 1, 50));
  f.m_Cmds.push_back(summon);
  who.fresh->data.m_Flows.push_back(f);
  const cCharaData summoned = who.fresh->data;
  m_Later.push_back([this, summoned] { m_Stage.m_CharaPalette.push_back(summoned); });
}

void cFlowMutator::LongMessages() {
  const int trigger = Pick<int>(m_Rng, {TRIGGER_ALWAYS, TRIGGER_ALWAYS, TRIGGER_BEFORE_STAGE});
  cFlow f = ChainFlow(trigger, Letter());
  for (int n = InRange(m_Rng, 1, 4); n > 0; --n) {
    // Lines of up to some hundreds of characters, up to some hundreds of lines.
    const int width = InRange(m_Rng, 1, 400), lines = InRange(m_Rng, 1, 300);
    const std::string line(static_cast<size_t>(width), static_cast<char>('A' + Uniform(m_Rng, 0, 25)));
    std::string text;
    for (int l = 0; l < lines; ++l) text += (l ? "\n" : "") + line;
    cFlowCmd c = Link(CMD_MESSAGE, trigger);
    c.m_strText = text;
    c.m_Params.at(6) = 2;                      // for a time
    c.m_Params.at(7) = Uniform(m_Rng, 1, 30);  // tenths of a second
    c.m_Params.at(14) = Uniform(m_Rng, 0, 1);  // in a window
    f.m_Cmds.push_back(c);
  }
  Give(Member(3), f);
}

}  // namespace flowfuzz
