// The common palette, and the stage files the world map, the challenge list, the
// sub-stage chains, the stage-clear commands, the free-play list (every stage file of
// data\stgz) and System.ini's FreeStage lead to: each must resolve to a
// numbered stage file that the system's own stage loader accepts (a sound trailer, a
// complete record, a hero), and the pictures its background layers name must exist.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "check.h"
#include "check_int_ends.h"
#include "check_paths.h"
#include "data/project/common_palette.h"
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/tables/cmd_kinds.h"
#include "flow/code/code_lang.h"
#include "foundation/path.h"
#include "platform/fs/path.h"
#include "platform/text/sjis.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/startup.h"

namespace {

const char kStageFolder[] = "data\\stgz\\";
constexpr int kStageClearKind = 17;      // "ステージクリア" among the flow commands
constexpr int kItemStageClearKind = 2;   // and among the item commands
constexpr int kStageClearByPath = 2;     // "パスで指定"
constexpr size_t kBackLayers = 8;        // the background layers the player draws

void AddPathTarget(const cFlowCmd& c, std::vector<std::string>& out) {
  const bool clear = (c.m_cGroup == 0 && c.m_cKind == kStageClearKind) ||
                     (c.m_cGroup == 1 && c.m_cKind == kItemStageClearKind);
  if (clear && !c.m_Params.empty() && c.m_Params[0] == kStageClearByPath && !c.m_strText.empty())
    out.push_back(c.m_strText);
}

void AddFlowTargets(const cSafeVector<cFlow>& flows, std::vector<std::string>& out) {
  for (const cFlow& f : flows) {
    for (const cFlowCmd& c : f.m_Cmds) AddPathTarget(c, out);
  }
}

// The stages that the stage-clear commands of the play stage name by path.
std::vector<std::string> StageClearTargets(const cStageData& s) {
  std::vector<std::string> out;
  for (const cCharaData& c : s.m_Charas) AddFlowTargets(c.m_Flows, out);
  for (const cCharaData& c : s.m_CharaPalette) AddFlowTargets(c.m_Flows, out);
  for (const cItemData& i : s.m_Items) {
    for (const cFlowCmd& c : i.m_Cmds) AddPathTarget(c, out);
  }
  for (const cItemData& i : s.m_ItemPalette) {
    for (const cFlowCmd& c : i.m_Cmds) AddPathTarget(c, out);
  }
  return out;
}

// The placed characters of the computer side that carry a placed item the stage does
// not have (the player gives such a character a copy of its carried item, -1 none).
void CheckCarriedItems(cProjectCheck& check, const std::string& file, const cStageData& s) {
  int bad = 0;
  std::string first;
  for (size_t i = 0; i < s.m_Charas.size(); ++i) {
    const cCharaData& c = s.m_Charas[i];
    if (c.m_cSide != OBJKIND_COMPUTER || c.m_nCarriedItem == -1) continue;
    if (c.m_nCarriedItem >= 0 && static_cast<size_t>(c.m_nCarriedItem) < s.m_Items.size()) continue;
    if (!bad++)
      first = "placed character " + std::to_string(i) + " at (" + std::to_string(c.m_wX) + ", " +
              std::to_string(c.m_wY) + ") carries item " + std::to_string(c.m_nCarriedItem);
  }
  if (bad)
    check.Problem(file, first + ", which names no placed item (the stage places " + std::to_string(s.m_Items.size()) +
                            " items; -1 carries none)" +
                            (bad > 1 ? "; " + std::to_string(bad - 1) + " more characters do the same" : ""));
}

// The code texts of a list of commands, parsed as the player parses them when the
// commands run ("コードの実行"): each error a text holds, with where the text is.
struct CodeFault {
  bool ends;
  std::string what;
};

void CheckCodeCmds(const cSafeVector<cFlowCmd>& cmds, const std::string& where, std::vector<CodeFault>& out);

void CheckCodeFlows(const cSafeVector<cFlow>& flows, const std::string& where, std::vector<CodeFault>& out) {
  for (size_t f = 0; f < flows.size(); ++f) CheckCodeCmds(flows[f].m_Cmds, where + ", flow " + std::to_string(f), out);
}

void CheckCodeCmds(const cSafeVector<cFlowCmd>& cmds, const std::string& where, std::vector<CodeFault>& out) {
  for (size_t i = 0; i < cmds.size(); ++i) {
    const cFlowCmd& c = cmds[i];
    const std::string at = where + ", command " + std::to_string(i);
    CheckCodeFlows(c.m_Flows, at, out);
    const bool code = (c.m_cGroup == 0 && c.m_cKind == CMD_RUN_CODE) || (c.m_cGroup == 1 && c.m_cKind == ITEMCMD_RUN_CODE);
    if (!code) continue;
    const cCodeCheck check = CheckCode(c.m_strText);
    const std::string text = at + " runs the code \"" + plat::SjisToUtf8(c.m_strText) + "\"";
    if (!check.end.empty()) {
      out.push_back({true, text + ", which " + check.end +
                               ": the player ends with a bad index when it runs; mend the code"});
    } else if (!check.boxes.empty()) {
      std::string boxes;
      for (const std::string& b : check.boxes) boxes += (boxes.empty() ? "\"" : ", then \"") + plat::SjisToUtf8(b) + "\"";
      out.push_back({false, text + ": each time it runs, the player shows the error box " + boxes +
                                " (which names neither stage nor object), leaves the rest of the code undone and "
                                "plays on; mend the code"});
    }
  }
}

void CheckCodeCharas(const cSafeVector<cCharaData>& charas, const std::string& what, bool placed,
                     std::vector<CodeFault>& out) {
  for (size_t i = 0; i < charas.size(); ++i) {
    const cCharaData& c = charas[i];
    std::string where = what + " " + std::to_string(i);
    if (placed) where += " at (" + std::to_string(c.m_wX) + ", " + std::to_string(c.m_wY) + ")";
    CheckCodeFlows(c.m_Flows, where, out);
  }
}

void CheckCodeItems(const cSafeVector<cItemData>& items, const std::string& what, std::vector<CodeFault>& out) {
  for (size_t i = 0; i < items.size(); ++i) CheckCodeCmds(items[i].m_Cmds, what + " " + std::to_string(i), out);
}

}  // namespace

void cProjectCheck::CheckCodeTexts(const std::string& file) {
  std::vector<CodeFault> faults;
  if (file == PathTable[kPathCommonPalette]) {
    CheckCodeCharas(g_CommonPalette.m_Charas, "character entry", false, faults);
    CheckCodeItems(g_CommonPalette.m_Items, "item entry", faults);
  } else {
    CheckCodeCharas(g_PlayStage.m_Charas, "placed character", true, faults);
    CheckCodeItems(g_PlayStage.m_Items, "placed item", faults);
    CheckCodeCharas(g_PlayStage.m_CharaPalette, "character entry of the stage's palette", false, faults);
    CheckCodeItems(g_PlayStage.m_ItemPalette, "item entry of the stage's palette", faults);
  }
  for (const CodeFault& f : faults) Add(f.ends, file, f.what);
}

void cProjectCheck::CheckCommonPalette() {
  const char* path = PathTable[kPathCommonPalette];
  if (!plat::fs::IsRegularFile(path)) return;  // reported with the required files
  g_CommonPalette = cCommonPalette();
  if (ReadRecord(path, g_CommonPalette)) CheckCodeTexts(path);
}

void cProjectCheck::CheckStages() {
  for (size_t e = 0; e < g_WorldMap.m_Events.size(); ++e) {
    const cWorldEvent& event = g_WorldMap.m_Events[e];
    for (size_t l = 0; l < event.m_Links.size(); ++l) {
      const cWorldStageLink& link = event.m_Links[l];
      if (link.m_nKind != kWorldLinkStage) continue;
      const std::string role = "world-map event " + std::to_string(e) + " at (" + std::to_string(event.m_nX) + ", " +
                               std::to_string(event.m_nY) + "), link " + std::to_string(l);
      if (link.m_strStage.empty()) {
        Problem(PathTable[kPathWorldMap], role + " is a stage entrance without a stage file");
        continue;
      }
      CheckStage(link.m_strStage, role);
    }
  }
  const int challenges = m_bHaveSystem ? std::min(g_SystemData.m_nChallengeCount, 99) : 0;
  for (int i = 1; i <= challenges; ++i) {
    char name[300];
    std::snprintf(name, sizeof(name), "%s%02d-1.%s", PathTable[kPathChallengeStage], i, FileKindTable[kFileKindStage]);
    CheckStage(name, "challenge stage " + std::to_string(i));
  }
}

void cProjectCheck::CheckStage(const std::string& name, const std::string& role) {
  if (ReportOutsidePath(*this, name, role, true)) return;
  const std::string file = FindNumberedFileStr(name, FileKindTable[kFileKindStage]);
  if (file.empty()) {
    std::string stem;
    ChangeExt(stem, name, FileKindTable[kFileKindStage]);
    Problem(name, "no stage file " + plat::SjisToUtf8(stem) + "_000 to _999 exists (named by " + role + ")");
    return;
  }
  if (std::find(m_CheckedStages.begin(), m_CheckedStages.end(), file) != m_CheckedStages.end()) return;
  m_CheckedStages.push_back(file);
  if (ReportOutsidePath(*this, file, role, true)) return;  // a link out of the game folder

  // The player's own start of a stage file (a test play): its loader's trailer test,
  // reading, and the refusal of a stage without a hero, each with the player's own
  // message.
  DiscardSideEffects();
  const int loaded = StartStageFile(file.c_str(), 0);
  const int reported = ReportSideEffects(file);
  if (!loaded) {
    if (!reported) Problem(file, "the player's stage loader refuses it (" + role + ")");
    return;
  }
  CheckStageSetUp(file);
  // A loaded stage: the record as a whole, its pictures and the stages it leads to.
  if (!ReadRecord(file, g_PlayStage)) return;
  CheckCarriedItems(*this, file, g_PlayStage);
  CheckCells(file, g_PlayStage);
  CheckStageSizes(*this, file, g_PlayStage);
  CheckCodeTexts(file);
  for (size_t i = 0; i < g_PlayStage.m_BackLayers.size(); ++i) {
    const cBackData& layer = g_PlayStage.m_BackLayers[i];
    // A layer whose picture cannot be made is logged ("LoadImage Err") and stays black.
    if (!layer.m_bFill && !layer.m_strPicture.empty() && i < kBackLayers)
      CheckBackPicture(layer.m_strPicture, "background layer " + std::to_string(i) + " of " + plat::SjisToUtf8(file));
  }
  if (g_PlayStage.m_BackLayers.size() > kBackLayers)
    Warn(file, "has " + std::to_string(g_PlayStage.m_BackLayers.size()) + " background layers; the player draws the first " +
                   std::to_string(kBackLayers) + " and leaves out the rest");
  const std::vector<std::string> targets = StageClearTargets(g_PlayStage);
  // The next stages of the chain: "<name>-2", "-3" ... while they exist.
  std::string stem;
  ChangeExt(stem, file, nullptr);
  std::vector<std::string> chain;
  const size_t dash = stem.rfind('-');
  if (dash != std::string::npos) {
    const std::string base = stem.substr(0, dash + 1);
    for (int n = std::atoi(stem.c_str() + dash + 1) + 1; n < 100; ++n) {
      const std::string next = base + std::to_string(n) + "." + FileKindTable[kFileKindStage];
      if (FindNumberedFileStr(next, FileKindTable[kFileKindStage]).empty()) break;
      chain.push_back(next);
    }
  }
  for (const std::string& next : chain) CheckStage(next, "the sub-stage chain of " + plat::SjisToUtf8(file));
  for (const std::string& target : targets) CheckStage(target, "a stage-clear command of " + plat::SjisToUtf8(file));
}

void cProjectCheck::CheckEveryStageFile() {
  // The free-play chooser lists every stage file of data\stgz, and test play may name
  // any: each name is checked in its highest numbered file, as the player loads it.
  namespace fs = std::filesystem;
  const std::string ext = FileKindTable[kFileKindStage];
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(plat::fs::ToOsPath(kStageFolder), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string file = plat::fs::FromOsPath(it->path().filename().string());
    // NAME.stgz_NNN
    if (file.size() < ext.size() + 6 || file[file.size() - 4] != '_') continue;
    const std::string digits = file.substr(file.size() - 3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::string named = file.substr(0, file.size() - 4);
    const size_t dot = named.size() - ext.size() - 1;
    if (named[dot] != '.' || !plat::fs::EqualNoCase(named.substr(dot + 1), ext)) continue;
    names.insert(std::string(kStageFolder) + named.substr(0, dot) + "." + ext);
  }
  for (const std::string& name : names) CheckStage(name, "the free-play list of " + std::string(kStageFolder));

  // The stage System.ini names to play at once.
  if (!m_bHaveSystem) return;
  SYSTEMINIDATA ini;
  SetIniDefaults(ini, g_SystemData.m_IniKeys);
  if (!ReadSystemIni("System.ini", ini, g_SystemData.m_IniKeys) || !ini.FreeStage[0]) return;
  std::string base;
  ChangeExt(base, ini.FreeStage, ext.c_str());
  if (ReportOutsidePath(*this, base, "FreeStage of System.ini; the player starts at the title instead", false)) return;
  if (FindNumberedFileStr(base, ext.c_str()).empty()) {
    Warn("System.ini", "FreeStage names " + plat::SjisToUtf8(ini.FreeStage) + ", but no stage file " +
                           plat::SjisToUtf8(base) + "_000 to _999 exists; the player starts at the title instead");
    return;
  }
  CheckStage(base, "FreeStage of System.ini");
}
