/*
 * Proposes an unused file name for a replay and passes it to a save dialog installed through a
 * hook. The name carries its folder while the candidates are tested and loses it at the end, since
 * the dialog receives the folder separately. Both hooks start as null and are tested before each
 * call.
 */
#include "stage/replay/replay_name.h"

#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/fs/path.h"
#include "stage/replay/replay_file.h"

namespace {
ReplaySaveDialogHook g_pSaveDialog = nullptr;
DialogModeHook g_pDialogMode = nullptr;
}  // namespace

std::string ProposeReplayName(const std::string& stageName, const cProgressData& progress,
                              const std::function<bool(const std::string&)>& exists) {
  if (stageName.empty()) return "";
  std::string part = stageName;
  if (!ReduceToFileName(part)) return "";
  std::string base = std::string(kReplayFolder) + part;
  cProgressData::AppendPlaySuffix(base, progress.m_bSuffix, progress.m_nSuffixA, progress.m_nSuffixB);
  std::string named;
  // A name without an extension takes the replay extension after a dot of its own.
  if (!ChangeExt(named, base, kReplayExt)) named = base + "." + kReplayExt;
  std::string candidate = named;
  bool found = false;
  for (int i = 0; i <= 8 && !found; ++i) {
    for (int j = 0; j <= 8; ++j) {
      // Each candidate is built from the unnumbered name, so suffixes do not pile up. The order is
      // _00 to _08, then _10; with _00 and _01 taken, the result is _02.
      AddNumberSuffix(candidate, named, i, j);
      if (!exists(candidate)) {
        found = true;
        break;
      }
    }
  }
  StripDirectory(candidate);
  return candidate;
}

void SetReplayDialogHooks(ReplaySaveDialogHook dialog, DialogModeHook dialogMode) {
  g_pSaveDialog = dialog;
  g_pDialogMode = dialogMode;
}

bool ChooseReplaySaveFile(std::string& path, const std::string& stageName, const cProgressData& progress,
                          int english) {
  path = ProposeReplayName(stageName, progress, [](const std::string& p) { return plat::fs::Exists(p); });
  REPLAYSAVEDIALOG dialog;
  dialog.strTitle = english ? "Save replay file" : "リプレイファイルの保存";
  FormatString(dialog.strFilterName, "ReplayFile ( *.%s )", kReplayExt);
  FormatString(dialog.strFilterPattern, "*.%s", kReplayExt);
  dialog.strDefExt = kReplayExt;
  dialog.strFolder = kReplayFolder;
  if (g_pDialogMode) g_pDialogMode(1);
  // An empty proposal still opens the dialog, with an empty path.
  const bool ok = g_pSaveDialog && g_pSaveDialog(path, dialog);
  if (g_pDialogMode) g_pDialogMode(0);
  return ok;
}
