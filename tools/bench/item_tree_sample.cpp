// item_tree_sample: changes a copy of the sample game so that the stage palette of the
// cave stage (c02-1) holds LEVELS new items, item i's list giving item i + 1 twice, and
// the hero has a flow that gives the first of them at every step: a step without a bound
// on the lists it runs would run 2^LEVELS - 1 of them.  The player's frames and peak
// memory on such a copy are the figures of item lists that give each other:
//   cp -r build/rel/sample /tmp/tree && build/rel/tools/bench/item_tree_sample /tmp/tree 20
//   cd /tmp/tree && PLAYER_FRAMES=300 ... /usr/bin/time -v player 'data\stgz\c02-1.stgz'
#include <cstdio>
#include <cstdlib>

#include "../cli_usage.h"
#include "game_copy.h"
#include "data/project/stage_data.h"
#include "data/tables/cmd_kinds.h"

namespace {

const char kUsage[] =
    "usage: item_tree_sample GAME LEVELS\n"
    "Adds LEVELS items to the stage palette of GAME's stage c02-1, each giving the next one\n"
    "twice, and a flow of the hero that gives the first at every step.\n"
    "Exit status: 0 fine, 1 the stage cannot be read, changed or written, 2 usage.\n";

constexpr const char* kStage = "data\\stgz\\c02-1.stgz_000";

cFlowCmd GetItem(int index, int group) {
  cFlowCmd c;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_cKind = static_cast<uint8_t>(group == CMDGROUP_ITEM ? static_cast<int>(ITEMCMD_GET_ITEM) : static_cast<int>(CMD_GET_ITEM));
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  c.m_Params.At(0) = CMDPALETTE_STAGE;
  c.m_Params.At(1) = index;
  c.m_cNoWait = 1;
  c.m_sUseTime = 0;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  for (int i = 1; i < argc; ++i)
    if (tool_cli::IsOption(argv[i])) return tool_cli::Unknown("item_tree_sample", argv[i], kUsage);
  if (argc != 3) return tool_cli::Usage(kUsage);
  const long levels = std::strtol(argv[2], nullptr, 10);
  if (levels < 1 || levels > 1000) return tool_cli::Usage(kUsage);
  if (!EnterGameCopy(argv[1])) return 1;
  cStageData stage;
  if (stage.LoadFile(kStage) != 1 || !stage.HasHero()) {
    std::fprintf(stderr, "item_tree_sample: cannot read %s\n", kStage);
    return 1;
  }
  const int first = static_cast<int>(stage.m_ItemPalette.size());
  for (int i = 0; i < levels; ++i) {
    cItemData item;
    if (i + 1 < levels)
      for (int twice = 0; twice < 2; ++twice) item.m_Cmds.push_back(GetItem(first + i + 1, CMDGROUP_ITEM));
    stage.m_ItemPalette.push_back(item);
  }
  cFlow give;
  give.m_cTrigger = TRIGGER_ALWAYS;
  give.m_Cmds.push_back(GetItem(first, CMDGROUP_FLOW));
  stage.m_Charas.At(stage.FindHero()).m_Flows.push_back(give);
  if (stage.SaveFile(kStage) != 1) {
    std::fprintf(stderr, "item_tree_sample: cannot write %s\n", kStage);
    return 1;
  }
  std::printf("%s: %ld items that give each other from item %d\n", kStage, levels, first);
  return 0;
}
