// Feeds arbitrary bytes to the real record readers.  The first byte picks the file kind
// (a stage, the common palette, the settings, a progress save, the options, the world
// map or one of the database tables); the rest is the file.  What was read is written
// again.  Nothing may crash, read out of bounds, nest without end or allocate beyond
// what the file holds: the heap a load takes at its peak (the record's own contents
// before the load not counted) must stay within kHeapPerInputByte bytes for every byte
// of the file and kHeapAllowance more, or the run ends as a finding that names the kind.
// A Sound table is then loaded as start-up loads its waves, in a folder that holds one
// wave: the sets' heap is held to the same bound beside the samples of the files they
// decoded, each once however many rows name it.
//
//   fuzz_record -write_seeds=DIR [-sample=GAME]   writes one seed per kind (a new
//   record of it) and one per record file of the game folder GAME, then exits.

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/wave_sound.h"
#include "fuzz_file.h"
#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "shell/startup/project_setup.h"
#include "data/save/option_data.h"
#include "data/save/progress_data.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "foundation/globals.h"

namespace {
namespace fs = std::filesystem;

std::string g_path;
size_t g_inputBytes = 0;

// The bound of a load's heap.
constexpr size_t kHeapPerInputByte = 16;
constexpr size_t kHeapAllowance = 256 * 1024;

// The heap of the fuzzing thread while a load runs: what was allocated less what was
// freed since its start, and the most of that.
thread_local bool t_metering = false;
thread_local int64_t t_heapNow = 0;
thread_local int64_t t_heapPeak = 0;

void OnMalloc(const volatile void*, size_t size) {
  if (!t_metering) return;
  t_heapNow += static_cast<int64_t>(size);
  t_heapPeak = std::max(t_heapPeak, t_heapNow);
}

void OnFree(const volatile void* p) {
  if (t_metering && p) t_heapNow -= static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

const char* g_kindName = "";

// Runs a load with its heap measured, and ends the run when the heap passed the bound
// (and `beside` more, the bytes of what the load decoded).
template <class F>
void Metered(F load, int64_t (*beside)() = nullptr) {
  t_heapNow = t_heapPeak = 0;
  t_metering = true;
  load();
  t_metering = false;
  const int64_t bound =
      static_cast<int64_t>(g_inputBytes * kHeapPerInputByte + kHeapAllowance) + (beside ? beside() : 0);
  if (t_heapPeak > bound) {
    std::fprintf(stderr, "fuzz_record: loading %zu bytes as %s took %lld bytes of heap (bound %lld)\n", g_inputBytes,
                 g_kindName, static_cast<long long>(t_heapPeak), static_cast<long long>(bound));
    __builtin_trap();
  }
}

// Writes what was read to the null device (no file is replaced while fuzzing).
template <class F>
void WriteToSink(F write) {
  cDataFile file(std::fopen("/dev/null", "wb"), true);
  if (file.Handle()) write(&file);
}

template <class R>
void RoundTrip(R& record) {
  int loaded = 0;
  Metered([&] { loaded = record.LoadFile(g_path.c_str()); });
  if (loaded) WriteToSink([&record](cDataFile* file) { record.Save(file); });
}

template <class T>
void RoundTripTable(cSafeVector<T>& table) {
  Metered([&] { LoadTableFile(table, g_path.c_str()); });
  WriteToSink([&table](cDataFile* file) { WriteRecordVector(file, table); });
}

// The one wave of the fuzzing folder (a second of 8-bit mono), and the rows of the Sound
// seed that all name it.
constexpr const char* kOneWave = "wave\\one.wav";
constexpr size_t kOneWaveFrames = 22050;
constexpr size_t kOneWaveRows = 400;

// The Sound table's sets made as start-up makes them, with their heap measured.
std::string g_soundFolder;

void LoadSoundSets(const cSafeVector<cSoundData>& rows) {
  if (g_soundFolder.empty()) return;
  // The rows name their files from the folder, as a game's name them from the game's.
  const fs::path before = fs::current_path();
  if (chdir(g_soundFolder.c_str()) != 0) return;
  Metered([&] {
    // The game's own table, which the sound module keeps in view until it closes; its
    // sets are let go before the next input.
    const cSafeVector<DSSOUNDDEF> defs = SoundDefsOf(BuildSoundFileList(g_SystemData.m_SystemSounds, rows));
    DS_CreateSoundSets(g_SoundSets, defs, 0);
    for (DSSOUNDSET& set : g_SoundSets) DS_ReleaseSoundSet(set);
    g_SoundSets.clear();
  }, [] { return static_cast<int64_t>(kOneWaveFrames * sizeof(int16_t)); });
  if (chdir(before.c_str()) != 0) std::abort();
}

// The kinds, by the first byte of an input (taken modulo the count).
enum eKind {
  KIND_STAGE,
  KIND_PALETTE,
  KIND_SETTINGS,
  KIND_PROGRESS,
  KIND_OPTIONS,
  KIND_WORLDMAP,
  KIND_ANIMESET,
  KIND_ANIME,
  KIND_BMPCHARAEXC,
  KIND_SWORDTYPE,
  KIND_EFFECT,
  KIND_CHARAEFFECT,
  KIND_SCREFFECT,
  KIND_PICTURE,
  KIND_SOUND,
  KIND_BGM,
  KIND_COUNT
};

const char* const kKindNames[] = {"stage",     "palette",     "settings",  "progress",  "options", "world map",
                                  "AnimeSet",  "Anime",       "Bmp_CharaExc", "SwordType", "Effect",  "CharaEffect",
                                  "ScrEffect", "Picture",     "Sound",     "Bgm"};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == KIND_COUNT);

void ReadKind(int kind) {
  g_kindName = kKindNames[kind];
  cDatabase& db = g_Database;
  switch (kind) {
    case KIND_STAGE:
      // Stage-palette bases resolve against the play stage, as in the player.
      g_PlayStage = cStageData();
      RoundTrip(g_PlayStage);
      break;
    case KIND_PALETTE: {
      cCommonPalette p;
      RoundTrip(p);
      break;
    }
    case KIND_SETTINGS: {
      cSystemData s;
      RoundTrip(s);
      break;
    }
    case KIND_PROGRESS: {
      cProgressData p;
      RoundTrip(p);
      break;
    }
    case KIND_OPTIONS: {
      cOptionData o;
      RoundTrip(o);
      break;
    }
    case KIND_WORLDMAP: {
      cWorldMapData m;
      RoundTrip(m);
      break;
    }
    case KIND_ANIMESET: RoundTripTable(db.m_AnimeSet); break;
    case KIND_ANIME: RoundTripTable(db.m_Anime); break;
    case KIND_BMPCHARAEXC: RoundTripTable(db.m_BmpCharaExc); break;
    case KIND_SWORDTYPE: RoundTripTable(db.m_SwordType); break;
    case KIND_EFFECT: RoundTripTable(db.m_Effect); break;
    case KIND_CHARAEFFECT: RoundTripTable(db.m_CharaEffect); break;
    case KIND_SCREFFECT: RoundTripTable(db.m_ScrEffect); break;
    case KIND_PICTURE: RoundTripTable(db.m_Picture); break;
    case KIND_SOUND:
      RoundTripTable(db.m_Sound);
      LoadSoundSets(db.m_Sound);
      break;
    case KIND_BGM: RoundTripTable(db.m_Bgm); break;
  }
  // The tables keep the references of the next input checkable; start each from the
  // defaults again.
  if (kind >= KIND_ANIMESET) db = cDatabase();
}

// The kind of a game folder's record file, -1 for other files.
int KindOfFile(const fs::path& relative) {
  const std::string name = relative.filename().string();
  const std::string parent = relative.parent_path().string();
  if (parent == "data/stgz" && name.find(".stgz") != std::string::npos) return KIND_STAGE;
  if (name == "CommonPalette.cpltz") return KIND_PALETTE;
  if (name == "System.dat") return KIND_SETTINGS;
  if (name == "WorldMap.dat") return KIND_WORLDMAP;
  if (name == "Option.dat") return KIND_OPTIONS;
  if (name.rfind("Story", 0) == 0 || name == "Challenge.dat") return KIND_PROGRESS;
  if (parent != "data/database") return -1;
  const char* const tables[] = {"AnimeSet.dat", "Anime.dat",  "BmpCharaExc.dat", "SwordType.dat", "Effect.dat",
                                "CharaEffect.dat", "ScrEffect.dat", "Picture.dat", "Sound.dat", "Bgm.dat"};
  for (int i = 0; i < 10; ++i) {
    if (name == tables[i]) return KIND_ANIMESET + i;
  }
  return -1;
}

void WriteSeed(const fs::path& dir, const std::string& name, int kind, const std::string& bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.put(static_cast<char>(kind));
  out << bytes;
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class R>
std::string NewRecordFile(R&& record) {
  record.SaveFile(g_path.c_str());
  return FileBytes(g_path);
}

template <class T>
std::string NewTableFile(cSafeVector<T>& table) {
  SaveTableFile(table, g_path.c_str());
  return FileBytes(g_path);
}

void WriteSeeds(const fs::path& dir, const char* sample) {
  fs::create_directories(dir);
  cDatabase db;
  WriteSeed(dir, "new-stage", KIND_STAGE, NewRecordFile(cStageData()));
  WriteSeed(dir, "new-palette", KIND_PALETTE, NewRecordFile(cCommonPalette()));
  WriteSeed(dir, "new-settings", KIND_SETTINGS, NewRecordFile(cSystemData()));
  WriteSeed(dir, "new-progress", KIND_PROGRESS, NewRecordFile(cProgressData()));
  WriteSeed(dir, "new-options", KIND_OPTIONS, NewRecordFile(cOptionData()));
  WriteSeed(dir, "new-worldmap", KIND_WORLDMAP, NewRecordFile(cWorldMapData()));
  WriteSeed(dir, "new-animeset", KIND_ANIMESET, NewTableFile(db.m_AnimeSet));
  WriteSeed(dir, "new-anime", KIND_ANIME, NewTableFile(db.m_Anime));
  WriteSeed(dir, "new-bmpcharaexc", KIND_BMPCHARAEXC, NewTableFile(db.m_BmpCharaExc));
  WriteSeed(dir, "new-swordtype", KIND_SWORDTYPE, NewTableFile(db.m_SwordType));
  WriteSeed(dir, "new-effect", KIND_EFFECT, NewTableFile(db.m_Effect));
  WriteSeed(dir, "new-charaeffect", KIND_CHARAEFFECT, NewTableFile(db.m_CharaEffect));
  WriteSeed(dir, "new-screffect", KIND_SCREFFECT, NewTableFile(db.m_ScrEffect));
  WriteSeed(dir, "new-picture", KIND_PICTURE, NewTableFile(db.m_Picture));
  WriteSeed(dir, "new-sound", KIND_SOUND, NewTableFile(db.m_Sound));
  WriteSeed(dir, "new-bgm", KIND_BGM, NewTableFile(db.m_Bgm));
  db.m_Sound.assign(kOneWaveRows, cSoundData());
  for (size_t k = 1; k < kOneWaveRows; ++k) db.m_Sound[k].m_strFile = kOneWave;
  WriteSeed(dir, "sound-rows-of-one-wave", KIND_SOUND, NewTableFile(db.m_Sound));
  if (!sample) return;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(sample, ec)) {
    if (!e.is_regular_file()) continue;
    const fs::path relative = fs::relative(e.path(), sample);
    const int kind = KindOfFile(relative);
    if (kind < 0) continue;
    std::string name = "sample-" + relative.generic_string();
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    WriteSeed(dir, name, kind, FileBytes(e.path()));
  }
}

const char* FlagValue(int argc, char** argv, const char* flag) {
  const size_t n = std::strlen(flag);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, n) == 0) return argv[i] + n;
  }
  return nullptr;
}
}  // namespace

// A folder of its own that holds the one wave, and the sound device (the dummy driver).
void OpenSoundFolder() {
  std::string folder = (fs::temp_directory_path() / "fuzz-record-XXXXXX").string();
  if (!mkdtemp(folder.data())) return;
  static const std::string kept = folder;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(kept, ec);
  });
  fs::create_directories(fs::path(folder) / "wave");
  std::string wave = "RIFF____WAVEfmt ";
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wave += static_cast<char>(v >> (8 * i)); };
  auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wave += static_cast<char>(v >> (8 * i)); };
  put32(16);
  put16(1);
  put16(1);
  put32(22050);
  put32(22050);
  put16(1);
  put16(8);
  wave += "data";
  put32(kOneWaveFrames);
  wave.append(kOneWaveFrames, static_cast<char>(0x90));
  const uint32_t riff = static_cast<uint32_t>(wave.size() - 8);
  for (int i = 0; i < 4; ++i) wave[static_cast<size_t>(4 + i)] = static_cast<char>(riff >> (8 * i));
  std::ofstream(fs::path(folder) / "wave" / "one.wav", std::ios::binary) << wave;
  g_soundFolder = folder;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  DS_Init(nullptr, 22050, 8, 1);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_path = MakeFuzzFile("fuzz-record");
  InstallLoadChecks();
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  if (const char* seeds = FlagValue(*argc, *argv, "-write_seeds=")) {
    WriteSeeds(seeds, FlagValue(*argc, *argv, "-sample="));
    std::remove(g_path.c_str());
    std::exit(0);
  }
  OpenSoundFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!PutFuzzFile(g_path, data + 1, size - 1)) return 0;
  g_inputBytes = size - 1;
  ReadKind(data[0] % KIND_COUNT);
  return 0;
}
