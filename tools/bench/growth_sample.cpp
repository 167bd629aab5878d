// growth_sample: changes a copy of the sample game so that it holds what one step, one
// row or one message can make more of, for the player's figures on each (the peak
// memory and the frames under /usr/bin/time -v):
//   self-summon         the bee of c04-1 and its copy in the stage palette summon that row
//   sound-rows N        Sound.dat holds N more rows naming its first row's wave
//   messages N          the bee of c04-1 shows N messages of a long text at once
//   empty-rows TABLE N  Bmp_CharaExc, SwordType or Effect holds N more rows naming no file
//   cp -r build/rel/sample /tmp/g && build/rel/tools/bench/growth_sample /tmp/g self-summon
//   cd /tmp/g && PLAYER_FRAMES=300 ... /usr/bin/time -v player 'data\stgz\c04-1.stgz'
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../cli_usage.h"
#include "../sample_cmds.h"
#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "data/tables/cmd_kinds.h"
#include "foundation/globals.h"

namespace {

const char kUsage[] =
    "usage: growth_sample GAME self-summon | sound-rows N | messages N | empty-rows TABLE N\n"
    "Changes the sample game GAME so that it holds what one step, row or message can make\n"
    "more of (TABLE: Bmp_CharaExc, SwordType or Effect).\n"
    "Exit status: 0 fine, 1 the game cannot be read, changed or written, 2 usage.\n";

constexpr const char* kSquare = "data\\stgz\\c04-1.stgz_000";

cFlowCmd Command(int kind) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  c.m_cNoWait = 1;
  c.m_sUseTime = 0;
  return c;
}

cFlow Always(const cFlowCmd& c) {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  f.m_Cmds.push_back(c);
  return f;
}

// Changes the square's bee (the placed character named ハチ); false when it is not there.
template <class F>
bool ChangeBee(F change) {
  cCommonPalette common;
  cStageData stage;
  if (common.LoadFile("data\\CommonPalette.cpltz") != 1 || stage.LoadFile(kSquare) != 1) return false;
  for (cCharaData& c : stage.m_Charas) {
    if (c.m_strName != "ハチ") continue;
    change(stage, c);
    return stage.SaveFile(kSquare) == 1;
  }
  return false;
}

bool SelfSummon() {
  return ChangeBee([](cStageData& stage, cCharaData& bee) {
    bee.m_Flows.push_back(Always(sample_cmds::SummonRow(static_cast<int>(stage.m_CharaPalette.size()))));
    // The row's copy summons and flies about without loops of its own.
    cCharaData row = bee;
    row.m_Flows.clear();
    for (const cFlow& f : bee.m_Flows)
      if (std::none_of(f.m_Cmds.begin(), f.m_Cmds.end(), [](const cFlowCmd& k) { return k.m_cKind == CMD_LOOP; }))
        row.m_Flows.push_back(f);
    stage.m_CharaPalette.push_back(row);
  });
}

bool Messages(long n) {
  return ChangeBee([n](cStageData&, cCharaData& bee) {
    // A line of 300 characters over 480 lines: clipped to the largest surface.
    cFlowCmd c = Command(CMD_MESSAGE);
    c.m_strText = std::string(300, 'W') + std::string(480, '\n');
    c.m_Params.At(6) = 2;   // for a time:
    c.m_Params.At(7) = 50;  // five seconds
    c.m_Params.At(14) = 1;  // in a window
    cFlow f = Always(c);
    f.m_Cmds.clear();
    for (long i = 0; i < n; ++i) f.m_Cmds.push_back(c);
    f.m_cTrigger = TRIGGER_BEFORE_STAGE;
    bee.m_Flows.push_back(f);
  });
}

// A row of the table that names no file: row 0 of the tables that count from 1, a sword
// row with its files taken out.
template <class T>
T EmptyRow(const cSafeVector<T>& table) { return table[0]; }
template <>
cSwordTypeData EmptyRow(const cSafeVector<cSwordTypeData>& table) {
  cSwordTypeData row = table[0];
  row.m_strFileA.clear();
  row.m_strFileB.clear();
  return row;
}

template <class T>
bool MoreRows(const char* path, long n, bool emptyRow) {
  cSafeVector<T> table;
  if (!LoadTableFile(table, path) || table.size() < (emptyRow ? 1u : 2u)) return false;
  const T row = emptyRow ? EmptyRow(table) : table[1];
  for (long i = 0; i < n; ++i) table.push_back(row);
  return SaveTableFile(table, path) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  for (int i = 1; i < argc; ++i)
    if (tool_cli::IsOption(argv[i])) return tool_cli::Unknown("growth_sample", argv[i], kUsage);
  if (argc < 3) return tool_cli::Usage(kUsage);
  const std::string kind = argv[2];
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  SetFlowRefs(&g_GameRefs);
  bool ok = false;
  if (kind == "self-summon" && argc == 3) {
    ok = SelfSummon();
  } else if (kind == "sound-rows" && argc == 4) {
    ok = MoreRows<cSoundData>("data\\database\\Sound.dat", std::atol(argv[3]), false);
  } else if (kind == "messages" && argc == 4) {
    ok = Messages(std::atol(argv[3]));
  } else if (kind == "empty-rows" && argc == 5) {
    const std::string table = argv[3];
    const long n = std::atol(argv[4]);
    if (table == "Bmp_CharaExc") ok = MoreRows<cBmpCharaExcData>("data\\database\\Bmp_CharaExc.dat", n, true);
    else if (table == "SwordType") ok = MoreRows<cSwordTypeData>("data\\database\\SwordType.dat", n, true);
    else if (table == "Effect") ok = MoreRows<cEffectData>("data\\database\\Effect.dat", n, true);
    else return tool_cli::Usage(kUsage);
  } else {
    return tool_cli::Usage(kUsage);
  }
  if (!ok) {
    std::fprintf(stderr, "growth_sample: cannot change %s for %s\n", argv[1], kind.c_str());
    return 1;
  }
  return 0;
}
