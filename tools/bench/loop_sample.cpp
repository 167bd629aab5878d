// loop_sample: changes a copy of the sample game so that the hero's walk flow of the
// cave stage (c02-1) loops its movement until the stage holds the stage's command bound
// (kMaxStageFlowCmds) once unrolled, or COMMANDS when given.  The player's peak memory
// on such a copy is the memory figure of a stage at the bound:
//   cp -r build/rel/sample /tmp/loop && build/rel/tools/bench/loop_sample /tmp/loop
//   cd /tmp/loop && PLAYER_FRAMES=300 ... /usr/bin/time -v player 'data\stgz\c02-1.stgz'
#include <cstdio>
#include <cstdlib>

#include "../cli_usage.h"
#include "sample_copy.h"
#include "data/flow/flow_size.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/tables/cmd_kinds.h"

namespace {

const char kUsage[] =
    "usage: loop_sample GAME [COMMANDS]\n"
    "Makes the hero's walk flow of GAME's stage c02-1 loop its movement so that the stage\n"
    "holds COMMANDS (default: the stage bound) commands once its loops are unrolled.\n"
    "Exit status: 0 fine, 1 the stage cannot be read, changed or written, 2 usage.\n";

constexpr const char* kStage = "data\\stgz\\c02-1.stgz_000";
constexpr size_t kNoLimit = size_t{1} << 40;

// The hero's flow that moves it right while its key is held; the first flow when none.
size_t WalkFlow(const cCharaData& hero) {
  for (size_t i = 0; i < hero.m_Flows.size(); ++i) {
    const cFlow& f = hero.m_Flows[i];
    if (f.m_Cmds.empty() || f.m_KeyConds.empty() || !f.m_Cmds[0].m_pMove) continue;
    if (f.m_Cmds[0].m_pMove->m_cDir == MOVEDIR_RIGHT) return i;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  for (int i = 1; i < argc; ++i)
    if (tool_cli::IsOption(argv[i])) return tool_cli::Unknown("loop_sample", argv[i], kUsage);
  if (argc < 2 || argc > 3) return tool_cli::Usage(kUsage);
  const size_t bound = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : kMaxStageFlowCmds;
  if (!sample_copy::EnterGame(argv[1])) return 1;
  cCommonPalette common;
  cStageData stage;
  if (common.LoadFile("data\\CommonPalette.cpltz") != 1 || stage.LoadFile(kStage) != 1 || !stage.HasHero()) {
    std::fprintf(stderr, "loop_sample: cannot read the common palette and %s\n", kStage);
    return 1;
  }
  cCharaData& hero = stage.m_Charas.At(stage.FindHero());
  if (hero.m_Flows.empty() || hero.m_Flows[WalkFlow(hero)].m_Cmds.empty()) {
    std::fprintf(stderr, "loop_sample: the hero has no walk flow\n");
    return 1;
  }
  cFlow& walk = hero.m_Flows[WalkFlow(hero)];
  const size_t others = StageUnrolledCmdCount(stage, common, kNoLimit) - UnrolledCmdCount(walk.m_Cmds, kNoLimit);
  if (bound <= others + 1 || bound - others > 0x7fffffff) {
    std::fprintf(stderr, "loop_sample: the stage holds %zu commands besides the walk\n", others);
    return 1;
  }
  cFlowCmd loop;
  loop.m_cKind = CMD_LOOP;
  loop.Validate();
  loop.m_Params.At(0) = static_cast<int32_t>(bound - others);
  loop.m_Params.At(1) = 1;
  const cFlowCmd move = walk.m_Cmds[0];
  walk.m_Cmds.assign({loop, move});
  if (stage.SaveFile(kStage) != 1) {
    std::fprintf(stderr, "loop_sample: cannot write %s\n", kStage);
    return 1;
  }
  std::printf("%s: the walk loops %d times; the stage holds %zu commands unrolled\n", kStage, loop.m_Params.At(0),
              StageUnrolledCmdCount(stage, common, kNoLimit));
  return 0;
}
