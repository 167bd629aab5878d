// make-sample OUT: writes the bundled sample game into the folder OUT (made when
// missing).  OUT must be new, empty, or hold the marker file an earlier run left there:
// a folder that holds anything else may be a game of its own, and the run refuses it
// without touching it.  In a folder of an earlier run, what that run wrote (data,
// default, bmp, wave, bgm and System.ini) is replaced; anything else, such as user_data
// of a player who played the sample, is left alone.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/startup/project_setup.h"
#include "foundation/globals.h"
#include "platform/fs/copy.h"
#include "platform/fs/path.h"
#include "platform/win/window.h"
#include "sample.h"

namespace {

const char* const kFolders[] = {
    "data",        "data\\database", "data\\stgz",   "bmp",        "bmp\\plt", "bmp\\back", "bmp\\chara_sp",
    "bmp\\effect", "bmp\\picture",   "bmp\\sword",   "wave",       "bgm",
};
const char* const kReplaced[] = {"data", "default", "bmp", "wave", "bgm", "System.ini"};

// The marker of a folder make-sample wrote; it is written before anything else, so that
// a run that stopped half way can be repeated.
const char* const kMarker = ".make-sample";
const char kMarkerText[] = "This folder holds the sample game written by make-sample; it may rewrite it.\n";

// True when the current folder is empty or holds the marker; otherwise says why the
// folder (named as the user gave it) is refused.
bool MayWriteHere(const char* dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(kMarker, ec)) return true;
  fs::directory_iterator it(".", ec);
  if (ec) {
    std::fprintf(stderr, "make-sample: cannot read the folder %s: %s\n", dir, ec.message().c_str());
    return false;
  }
  if (it == fs::directory_iterator()) return true;
  std::fprintf(stderr,
               "make-sample: %s is not empty and holds no %s of an earlier run; it may be a game of its own, so "
               "nothing was written.  Give a new or empty folder.\n",
               dir, kMarker);
  return false;
}

bool Step(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "make-sample: %s failed\n", what);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample OUT\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(argv[1], ec);
  if (!fs::is_directory(argv[1]) || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "make-sample: cannot use the folder %s\n", argv[1]);
    return 1;
  }
  if (!MayWriteHere(argv[1])) return 1;
  if (!Step(sample::WriteBytes(kMarker, kMarkerText), "writing the marker")) return 1;
  for (const char* name : kReplaced) {
    fs::remove_all(name, ec);
    if (ec) {
      std::fprintf(stderr, "make-sample: cannot remove the old %s: %s\n", name, ec.message().c_str());
      return 1;
    }
  }
  for (const char* folder : kFolders) {
    if (!plat::fs::CreateFolder(folder)) {
      std::fprintf(stderr, "make-sample: cannot make the folder %s\n", folder);
      return 1;
    }
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  // Records are checked against the sample's own tables and palettes as they are saved.
  InstallLoadChecks();
  // A bad index met while the sample is built asks this window to close: the sample
  // would then not be what the code says, and the run fails.
  const HWND watch = CreateHubWindow(nullptr);
  g_hWndMain = watch;
  const bool ok = Step(sample::WritePictures(), "drawing the pictures") &&
                  Step(sample::WriteBlendTables(), "writing the blend tables") &&
                  Step(sample::WriteSounds(), "writing the sounds") &&
                  Step(sample::WriteMusic(), "writing the music") &&
                  Step(sample::WriteRecords(), "writing the records") &&
                  Step(sample::WriteStages(), "writing the stages") &&
                  Step(sample::WriteMoveStage(), "writing the movement stage") &&
                  Step(plat::fs::CopyFolderTree("data", "default"), "copying data to default");
  int closes = 0;
  for (const MSG& m : plat::TakePostedMessages(watch)) {
    if (m.message == WM_CLOSE) ++closes;
  }
  g_hWndMain = nullptr;
  DestroyWindow(watch);
  if (closes) std::fprintf(stderr, "make-sample: %d bad indices while building the sample\n", closes);
  return ok && !closes ? 0 : 1;
}
