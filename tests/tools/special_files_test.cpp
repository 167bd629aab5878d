// Hostile game folders: special files in place of the files the player reads, a log
// that is a link to a file elsewhere, a tune linked to /dev/zero, and files that declare
// far more than they hold.  Every reader must come back at once, claim memory in
// proportion to the bytes the file really has, and leave everything outside the game
// folder as it was.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/midi/midi.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/gfx/bmp.h"
#include "platform/snd/vox.h"
#include "platform/snd/wave.h"
#include "shell/ini/system_ini.h"
#include "shell/ranking/ranking.h"
#include "stage/input/key_config.h"
#include "stage/replay/replay_file.h"
#include "support/test_support.h"
#include "tools/tool_run.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {
namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

size_t HeapInUse() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Runs fn while a watcher samples the heap; the most it grew meanwhile.  The bombs
// these tests stop would take gigabytes for seconds, which no sampling misses.
size_t PeakHeapGrowth(const std::function<void()>& fn) {
  const size_t base = HeapInUse();
  std::atomic<bool> done{false};
  std::atomic<size_t> peak{base};
  std::thread watcher([&] {
    while (!done) {
      const size_t now = HeapInUse();
      if (now > peak) peak = now;
      usleep(200);
    }
  });
  fn();
  done = true;
  watcher.join();
  const size_t now = HeapInUse();
  const size_t top = std::max(peak.load(), now);
  return top > base ? top - base : 0;
}

// Every file under a folder with its bytes (links as their targets' names).
std::vector<std::string> Snapshot(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string p = e.path().string();
    if (e.is_symlink())
      out.push_back(p + " -> " + fs::read_symlink(e.path()).string());
    else if (e.is_regular_file())
      out.push_back(p + " = " + ReadFileBytes(p));
    else
      out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Fifo(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

std::string LogText() { return ReadFileBytes("Report_Game.txt"); }

// A stage file of the current version with count placed characters, each as small as a
// whole placed character can be; with a count larger than the characters written.
std::string StageWithCharas(uint32_t count, uint32_t written) {
  cStageData s;
  std::string bytes;
  auto u32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  const std::string whole = [&] {
    ScopedTempDir scratch;
    EXPECT_EQ(s.SaveFile("s.stgz_001"), 1);
    return ReadFileBytes("s.stgz_001");
  }();
  // A new stage saves its three placement lists empty (three zero counts), then its
  // layers, its variable names and the trailer: that end is built from the record.
  std::string end;
  {
    ScopedTempDir scratch;
    cStageData layersOnly;
    cDataFile* f = OpenDataWrite("e.bin");
    EXPECT_TRUE(f);
    f->WriteU32(static_cast<uint32_t>(layersOnly.m_BackLayers.size()));
    for (cBackData& b : layersOnly.m_BackLayers) b.Save(f);
    f->WriteU32(static_cast<uint32_t>(layersOnly.m_VarNames.size()));
    for (cNameData& n : layersOnly.m_VarNames) n.Save(f);
    f->WriteU32(kStageTrailer);
    CloseData(f);
    end = ReadFileBytes("e.bin").substr(4);
  }
  EXPECT_GT(whole.size(), end.size() + 12);
  const size_t placements = whole.size() - end.size() - 12;
  EXPECT_EQ(whole.substr(placements, 12), std::string(12, '\0'));
  bytes = whole.substr(0, placements);
  u32(0);  // blocks
  u32(count);
  for (uint32_t i = 0; i < written; ++i) {
    for (int k = 0; k < 8; ++k) u32(0);  // ignored word, no fields, no strings, x y, item, three lists
  }
  u32(0);  // items
  bytes += end;
  return bytes;
}

// A common palette of count character definitions, each as small as a whole one can be.
std::string PaletteWithCharas(uint32_t count) {
  std::string bytes;
  auto u32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  u32(771);
  u32(0);  // no fields
  u32(0);  // no strings
  u32(0);  // blocks
  u32(count);
  for (uint32_t i = 0; i < count; ++i) {
    for (int k = 0; k < 7; ++k) u32(0);  // no fields, no strings, x y, item, three lists
  }
  u32(0);  // items
  return bytes;
}

struct Case {
  const char* name;
  std::function<void()> plant;  // makes the hostile file in the game folder
  std::function<void()> read;   // the player's reader, expected to refuse or bound it
  size_t maxHeap;               // the most the heap may grow meanwhile
};

TEST(SpecialFiles, EveryReaderRefusesOrBoundsAtOnceAndNothingOutsideChanges) {
  ScopedTempDir outside;  // the user's other files
  const std::string victim = outside.path() + "/precious.txt";
  WriteFileBytes(victim, "keep me");
  const std::vector<std::string> outsideBefore = Snapshot(outside.path());

  constexpr size_t kSmall = size_t{16} << 20;
  const std::string stageBytes = StageWithCharas(100000, 100000);
  const std::string inflatedStage = StageWithCharas(0xFFFFFFF0u, 4);
  const std::string paletteBytes = PaletteWithCharas(100000);
  const Case cases[] = {
      {"FIFO System.dat", [] { Fifo("data/System.dat"); },
       [] {
         cSystemData s;
         EXPECT_EQ(s.LoadFile("data\\System.dat"), 0);
         EXPECT_NE(LogText().find("data\\System.dat \x82\xCD"), std::string::npos);  // "は..."
       },
       kSmall},
      {"FIFO stage file", [] { Fifo("data/stgz/s.stgz_001"); },
       [] {
         cStageData s;
         EXPECT_EQ(s.LoadFile("data\\stgz\\s.stgz_001"), 0);
       },
       kSmall},
      {"FIFO replay", [] { Fifo("user_data/rplz/r.rplz_771"); },
       [] {
         cReplay log;
         cStageData play, pristine;
         cProgressData progress;
         EXPECT_FALSE(ReadReplayFile(log, "user_data\\rplz\\r.rplz_771", play, pristine, progress));
       },
       kSmall},
      {"FIFO ranking", [] { Fifo("user_data/r.rnk"); },
       [] {
         cRankingFile r;
         EXPECT_FALSE(ReadRankingFile(r, "user_data\\r.rnk"));
       },
       kSmall},
      {"FIFO System.ini", [] { Fifo("System.ini"); },
       [] {
         SYSTEMINIDATA ini{};
         cSystemData s;
         EXPECT_EQ(ReadSystemIni("System.ini", ini, s.m_IniKeys), 0);
       },
       kSmall},
      {"FIFO KeyConfig.dat", [] { Fifo("user_data/KeyConfig.dat"); },
       [] {
         KEYCONFIG c{};
         EXPECT_FALSE(ReadKeyConfig("user_data\\KeyConfig.dat", c));
       },
       kSmall},
      {"FIFO picture", [] { Fifo("bmp/x.bmp"); },
       [] {
         plat::gfx::DibImage dib;
         std::string why;
         EXPECT_FALSE(plat::gfx::LoadBmpFile("bmp\\x.bmp", dib, &why));
         EXPECT_EQ(why, "not a regular file");
         int w = 0, h = 0;
         EXPECT_FALSE(plat::gfx::ReadBmpSize("bmp\\x.bmp", &w, &h));
       },
       kSmall},
      {"FIFO sound", [] { Fifo("wave/x.wav"); },
       [] {
         plat::snd::cWaveFormat format;
         std::vector<uint8_t> samples;
         std::string why;
         EXPECT_FALSE(plat::snd::ReadWaveFile("wave\\x.wav", format, samples, why));
         EXPECT_EQ(why, "not a regular file");
       },
       kSmall},
      {"FIFO Ogg music", [] { Fifo("bgm/x.ogg"); },
       [] {
         plat::snd::cVox vox;
         std::string why;
         EXPECT_FALSE(vox.Open("bgm\\x.ogg", why));
         EXPECT_EQ(why, "not a regular file");
       },
       kSmall},
      {"FIFO MIDI music", [] { Fifo("bgm/x.mid"); },
       [] {
         cMidi midi;
         midi.Create("bgm\\x.mid");
         EXPECT_FALSE(midi.HasImage());
         EXPECT_NE(LogText().find("Midi bgm\\x.mid Create not a regular file"), std::string::npos);
       },
       kSmall},
      {"log linked to a file outside",
       [&victim] {
         fs::remove("Report_Game.txt");
         fs::create_symlink(victim, "Report_Game.txt");
       },
       [] {
         ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
         EXPECT_EQ(WriteLog("App : ver %s", "771"), 1);
         EXPECT_FALSE(fs::is_symlink("Report_Game.txt"));
         EXPECT_EQ(LogText(), "App : ver 771\r\n");
       },
       kSmall},
      {"log hard-linked to a file outside",
       [&victim] {
         // A second name of the victim (the temporary folders share one file system).
         fs::remove("Report_Game.txt");
         fs::create_hard_link(victim, "Report_Game.txt");
       },
       [] {
         ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
         EXPECT_EQ(WriteLog("App : ver %s", "771"), 1);
         EXPECT_EQ(LogText(), "App : ver 771\r\n");
       },
       kSmall},
      {"FIFO in place of the log",
       [] {
         fs::remove("Report_Game.txt");
         Fifo("Report_Game.txt");
       },
       [] {
         ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
         EXPECT_EQ(WriteLog("x"), 1);
         EXPECT_EQ(LogText(), "x\r\n");
       },
       kSmall},
      {"tune linked to /dev/zero",
       [] {
         fs::create_directories("bgm");
         fs::create_symlink("/dev/zero", "bgm/z.mid");
         fs::create_symlink("/dev/zero", "bgm/z.ogg");
       },
       [] {
         cMidi midi;
         midi.Create("bgm\\z.mid");
         EXPECT_FALSE(midi.HasImage());
         plat::snd::cVox vox;
         std::string why;
         EXPECT_FALSE(vox.Open("bgm\\z.ogg", why));
       },
       kSmall},
      {"MIDI file above the reader's bound",
       [] {
         fs::create_directories("bgm");
         WriteFileBytes("bgm/big.mid", "MThd");
         fs::resize_file("bgm/big.mid", cMidi::kMaxMidiFile + 1);  // sparse
       },
       [] {
         cMidi midi;
         midi.Create("bgm\\big.mid");
         EXPECT_FALSE(midi.HasImage());
         EXPECT_NE(LogText().find("Midi bgm\\big.mid Create file too large"), std::string::npos);
       },
       kSmall},
      {"RLE8 picture declaring 16384 x 16384",
       [] {
         fs::create_directories("bmp");
         WriteFileBytes("bmp/bomb.bmp", testing_support::RleBombBmp(16384, 16384));
         WriteFileBytes("bmp/wide.bmp", testing_support::RleBombBmp(16385, 1));
       },
       [] {
         for (const char* name : {"bmp\\bomb.bmp", "bmp\\wide.bmp"}) {
           plat::gfx::DibImage dib;
           std::string why;
           EXPECT_FALSE(plat::gfx::LoadBmpFile(name, dib, &why)) << name;
           EXPECT_EQ(why, "picture too large") << name;
         }
         // The largest a texture holds still loads.
         WriteFileBytes("bmp/top.bmp", testing_support::RleBombBmp(4096, 4096));
         plat::gfx::DibImage dib;
         EXPECT_TRUE(plat::gfx::LoadBmpFile("bmp\\top.bmp", dib));
       },
       size_t{48} << 20},
      {"stage of 100000 smallest placed characters",
       [&stageBytes] {
         fs::create_directories("data/stgz");
         WriteFileBytes("data/stgz/big.stgz_001", stageBytes);
       },
       [] {
         cStageData s;
         EXPECT_EQ(s.LoadFile("data\\stgz\\big.stgz_001"), 1);
         EXPECT_EQ(s.m_Charas.size(), 100000u);
       },
       // 3.2 MB of file: its memory is bounded by about eight times its bytes.
       stageBytes.size() * 10 + kSmall},
      {"common palette of 100000 smallest characters",
       [&paletteBytes] { WriteFileBytes("data/CommonPalette.cpltz", paletteBytes); },
       [] {
         cCommonPalette palette;
         EXPECT_EQ(palette.LoadFile("data\\CommonPalette.cpltz"), 1);
         EXPECT_EQ(palette.m_Charas.size(), 100000u);
       },
       paletteBytes.size() * 10 + kSmall},
      {"stage claiming 4294967280 placed characters",
       [&inflatedStage] {
         fs::create_directories("data/stgz");
         WriteFileBytes("data/stgz/lie.stgz_001", inflatedStage);
       },
       [] {
         cStageData s;
         EXPECT_EQ(s.LoadFile("data\\stgz\\lie.stgz_001"), 0);
         EXPECT_TRUE(s.m_Charas.empty());
       },
       kSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir game;
    for (const char* folder : {"data/stgz", "user_data/rplz", "bmp", "wave", "bgm"}) fs::create_directories(folder);
    ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
    c.plant();
    // The bound is the memory a reader takes, which no load on the machine changes (a
    // reader that hangs meets the test's own time-out).
    const size_t growth = PeakHeapGrowth(c.read);
    EXPECT_LE(growth, c.maxHeap);
    EXPECT_EQ(Snapshot(outside.path()), outsideBefore);
    EXPECT_EQ(ReadFileBytes(victim), "keep me");
  }
  ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
}

// The tools stop at a special file too, and say what it is.
TEST(SpecialFiles, RecdumpAndProjcheckNameASpecialFile) {
  tool_test::SampleCopy game;
  ASSERT_TRUE(fs::remove(game / "data/System.dat"));
  ASSERT_EQ(mkfifo((game / "data/System.dat").c_str(), 0600), 0);
  const tool_test::Run dump = tool_test::RunCommand("timeout -s KILL 300 " + tool_test::Quote(tool_test::ToolPath("recdump")) +
                                                    " " + tool_test::Quote(game / "data/System.dat") + " 2>&1");
  EXPECT_EQ(dump.signal, 0);
  EXPECT_NE(dump.status, 0);
  EXPECT_NE(dump.output.find("is not a regular file"), std::string::npos) << dump.output;
  const tool_test::Run check = tool_test::RunCommand("timeout -s KILL 300 " + tool_test::Quote(tool_test::ToolPath("projcheck")) +
                                                     " " + tool_test::Quote(game.path()) + " 2>&1");
  EXPECT_EQ(check.signal, 0);
  EXPECT_NE(check.status, 0);
  EXPECT_NE(check.output.find("data\\System.dat: is not a regular file"), std::string::npos) << check.output;
}

}  // namespace
