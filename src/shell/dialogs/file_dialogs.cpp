/*
 * Puts the platform's file chooser behind the stage-file request and the replay save. Both
 * directions meet in Choose, which fills the chooser's spec, keeps palette entry 0 black meanwhile
 * and copies the result into the caller's fixed buffer. The filter travels as one block of
 * NUL-separated texts, joined by FilterOf and split again in Choose. InstallShellDialogs hands the
 * callbacks over and has to run before the main window or the replay save can use them.
 */
#include "shell/dialogs/file_dialogs.h"

#include <cstring>

#include "draw/surface/lock.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "platform/fs/path.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/ui/file_chooser.h"
#include "shell/dialogs/name_dialog.h"
#include "shell/ini/system_ini.h"
#include "shell/main_window/main_window.h"
#include "shell/startup/startup.h"
#include "stage/replay/replay_file.h"
#include "stage/replay/replay_name.h"

namespace {
constexpr int kPathBytes = 260;

// With DirectDraw at 8 bits palette entry 0 is black while a file dialog shows.
struct cPaletteEntryZero {
  cPaletteEntryZero() {
    if (Applies()) {
      const PALETTEENTRY black{0, 0, 0, 0};
      g_lpDDPalette->SetEntries(0, 0, 1, &black);
    }
  }
  // Restores from g_PaletteCopy, not from a value read by the constructor, so that copy has to
  // hold the current palette.
  ~cPaletteEntryZero() {
    if (Applies()) g_lpDDPalette->SetEntries(0, 0, 1, &g_PaletteCopy[0]);
  }
  static bool Applies() { return !g_bUseD3D && g_nBpp == 8 && g_lpDDPalette; }
};

// The replay folder: its choosers, save and open, keep to it, so that a replay never
// replaces a file of the game and never is read from one.
bool IsReplayFolder(const char* folder) {
  // Both names are normalised first, so two spellings of the folder compare equal. A null folder
  // or one that cannot be normalised counts as another folder.
  std::string given, replays;
  return folder && plat::ui::NormalizeRelative(folder, given) && plat::ui::NormalizeRelative(kReplayFolder, replays) &&
         plat::fs::EqualNoCase(given, replays);
}

bool Choose(bool save, char* path, int size, const char* folder, const char* title, const char* filter,
            const char* defExt) {
  plat::ui::FileChooserSpec spec;
  spec.save = save;
  spec.folderOnly = IsReplayFolder(folder);
  spec.english = g_SystemIni.English != 0;
  spec.title = title ? title : "";
  spec.folder = folder ? folder : "";
  if (filter) {
    spec.filterName = filter;
    // The pattern begins just past the first NUL, so a filter must hold two NUL-terminated texts;
    // one plain string would make this read beyond its end.
    spec.patterns = filter + std::strlen(filter) + 1;
  }
  spec.defExt = defExt ? defExt : "";
  spec.pathRoom = size;
  // A save offers the text already in path as its proposal; an open starts empty.
  std::string chosen = save ? std::string(path) : std::string();
  // Lives until Choose returns, so a cancel restores the palette entry as well.
  cPaletteEntryZero entryZero;
  if (!plat::ui::ChooseFile(spec, chosen)) return false;
  if (static_cast<int>(chosen.size()) >= size) return false;  // the chooser refuses such a name
  std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  return true;
}

// Embedded NULs are appended as single chars because appending a C string would stop at them: "A"
// and "*.b" give A, NUL, *.b, NUL, NUL.
std::string FilterOf(const char* name, const char* pattern) {
  std::string f = name;
  f += '\0';
  f += pattern;
  f += '\0';
  f += '\0';
  return f;
}

bool OpenForRequest(std::string& path, const cOpenFileSpec& spec) {
  char buffer[kPathBytes];
  const std::string filter = FilterOf(spec.pFilterName, spec.pFilterPattern);
  if (!OpenFileDialog(g_hMainWnd.load(), buffer, sizeof(buffer), spec.pFolder, spec.pTitle, filter.c_str(),
                      spec.pDefExt, 0, nullptr))
    return false;
  // Reached after a choice, so a cancel leaves the caller's path as it was.
  path = buffer;
  return true;
}

bool SaveReplay(std::string& path, const REPLAYSAVEDIALOG& d) {
  char buffer[kPathBytes] = {};
  // A proposal longer than 259 bytes is cut here to leave room for the NUL.
  std::snprintf(buffer, sizeof(buffer), "%s", path.c_str());
  const std::string filter = FilterOf(d.strFilterName.c_str(), d.strFilterPattern.c_str());
  if (!SaveFileDialog(g_hMainWnd.load(), buffer, d.strFolder.c_str(), d.strTitle.c_str(), filter.c_str(),
                      d.strDefExt.c_str(), 1))
    return false;
  path = buffer;
  return true;
}

void DialogMode(int on) { DDSetDialogMode(on); }
}  // namespace

int OpenFileDialog(HWND, char* path, int size, const char* folder, const char* title, const char* filter,
                   const char* defExt, int, std::vector<std::string>*) {
  if (!path || size <= 0) return 0;
  std::memset(path, 0, size);
  return Choose(false, path, size, folder, title, filter, defExt) ? 1 : 0;
}

int SaveFileDialog(HWND, char* path, const char* folder, const char* title, const char* filter, const char* defExt,
                   int keep) {
  if (!path) return 0;
  if (!keep) std::memset(path, 0, kPathBytes);
  // A kept proposal may lack a terminator within the buffer; this bounds the string that Choose
  // builds from it.
  path[kPathBytes - 1] = 0;
  return Choose(true, path, kPathBytes, folder, title, filter, defExt) ? 1 : 0;
}

void InstallShellDialogs() {
  cMainWindowDialogs dialogs;
  dialogs.pOpenFile = OpenForRequest;
  dialogs.pNameDialog = RunNameDialog;
  dialogs.pStartStageFile = StartStageFile;
  SetMainWindowDialogs(dialogs);
  SetReplayDialogHooks(SaveReplay, DialogMode);
}
