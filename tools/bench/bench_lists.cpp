// Loading lists read from files, by the size of the list: a database table of N empty
// rows (no fields, no strings), a ranking file of N tables, and the sound sets of N Sound
// rows that name one wave.  Each gives the time a
// load takes per element, and the heap the load leaves held per element beside the
// bytes the file spends on one (heap counted by bench_stage_heap.cpp's operator new;
// 0 in the sanitized build).
//
//   bench_lists [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_stage_support.h"
#include "audio/wave_sound.h"
#include "data/project/database.h"
#include "data/tables/media_tables.h"
#include "foundation/globals.h"
#include "shell/ranking/ranking.h"

namespace {

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

std::string Repeat(const std::string& body, int64_t n) {
  std::string s;
  s.reserve(body.size() * static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) s += body;
  return s;
}

// Writes a file into the bench's own folder and returns its name there.
std::string PutFile(const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return name;
}

void Report(benchmark::State& state, int64_t elements, size_t fileBytes, int64_t heldBytes, size_t kept) {
  const double n = static_cast<double>(elements);
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["file_B_per_elem"] = static_cast<double>(fileBytes) / n;
  state.counters["heap_B_per_elem"] = static_cast<double>(heldBytes) / n;
  state.counters["kept"] = static_cast<double>(kept);
}

// A table of N rows of 8 bytes each: the CharaEffect table (the rows start-up copies
// and derives most from) and the AnimeSet table (rows of 12 bytes, with their empty
// list of animations).
template <class T>
void LoadEmptyRows(benchmark::State& state, const std::string& rowBody) {
  const int64_t n = state.range(0);
  const std::string bytes = U32(kDataVersion) + U32(static_cast<uint32_t>(n)) + Repeat(rowBody, n);
  const std::string path = PutFile("table.dat", bytes);
  int64_t held = 0;
  size_t kept = 0;
  for (auto _ : state) {
    cSafeVector<T> table;
    const HeapCount before = HeapNow();
    const int loaded = LoadTableFile(table, path.c_str());
    held = HeapNow().held - before.held;
    kept = loaded ? table.size() : 0;
    benchmark::DoNotOptimize(table.data());
  }
  Report(state, n, bytes.size(), held, kept);
}

void BM_LoadEmptyCharaEffectRows(benchmark::State& state) {
  LoadEmptyRows<cCharaEffectData>(state, U32(0) + U32(0));
}
BENCHMARK(BM_LoadEmptyCharaEffectRows)->RangeMultiplier(10)->Range(100, 1000000)->Unit(benchmark::kMillisecond);

void BM_LoadEmptyAnimeSetRows(benchmark::State& state) {
  LoadEmptyRows<cAnimeSetData>(state, U32(0) + U32(0) + U32(0));
}
BENCHMARK(BM_LoadEmptyAnimeSetRows)->RangeMultiplier(10)->Range(100, 1000000)->Unit(benchmark::kMillisecond);

// A ranking file of N tables of no entries (12 bytes each) after one of twenty.
void BM_LoadRankingTables(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::string bytes = U32(kDataVersion) + U32(0) + U32(0) + U32(static_cast<uint32_t>(n));
  const std::string table = U32(1) + U32(1) + U32(0) + U32(0);
  bytes += Repeat(table, n);
  const std::string path = PutFile("ranking.rkg", bytes);
  int64_t held = 0;
  size_t kept = 0;
  for (auto _ : state) {
    // What the loaded ranking holds, its five tables included.
    const HeapCount before = HeapNow();
    cRankingFile file;
    const bool loaded = ReadRankingFile(file, path.c_str());
    held = HeapNow().held - before.held;
    kept = loaded ? file.m_Tables.size() : 0;
    benchmark::DoNotOptimize(file.m_Tables.data());
  }
  Report(state, n, bytes.size(), held, kept);
}
BENCHMARK(BM_LoadRankingTables)->RangeMultiplier(10)->Range(100, 1000000)->Unit(benchmark::kMillisecond);

// N rows of the Sound table naming one wave (a second of 8-bit mono, 22 KB), made into
// the run-time sound sets as start-up makes them (the dummy sound driver): the time and
// the heap per row beside the table's bytes per row.
void BM_LoadSoundRowsOfOneWave(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::string wave = "RIFF" + U32(36 + 22050) + "WAVEfmt " + U32(16) + std::string("\x01\x00\x01\x00", 4) +
                     U32(22050) + U32(22050) + std::string("\x01\x00\x08\x00", 4) + "data" + U32(22050);
  wave.append(22050, static_cast<char>(0x90));
  mkdir("wave", 0700);
  PutFile("wave/one.wav", wave);
  cSafeVector<cSoundData> rows;
  rows.assign(static_cast<size_t>(n) + 1, cSoundData());
  for (size_t k = 1; k < rows.size(); ++k) rows[k].m_strFile = "wave\\one.wav";
  SaveTableFile(rows, "Sound.dat");
  struct stat st;
  const size_t fileBytes = stat("Sound.dat", &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  DS_Init(nullptr, 22050, 8, 1);
  int64_t held = 0;
  size_t kept = 0;
  for (auto _ : state) {
    const HeapCount before = HeapNow();
    // The game's own table, which the sound module keeps in view until it closes.
    DS_CreateSoundSets(g_SoundSets, SoundDefsOf(BuildSoundFileList({}, rows)), 0);
    held = HeapNow().held - before.held;
    kept = 0;
    for (const DSSOUNDSET& set : g_SoundSets) kept += static_cast<size_t>(set.nCount);
    for (DSSOUNDSET& set : g_SoundSets) DS_ReleaseSoundSet(set);
    g_SoundSets.clear();
  }
  DS_UnInit();
  Report(state, n, fileBytes, held, kept);
}
BENCHMARK(BM_LoadSoundRowsOfOneWave)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_nDataVersion = kDataVersion;
  // The files go to a folder of the bench's own.
  char folder[] = "/tmp/bench-lists-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove("table.dat");
  std::remove("ranking.rkg");
  std::remove("Sound.dat");
  std::remove("wave/one.wav");
  rmdir("wave");
  if (chdir("/") == 0) rmdir(folder);
  return 0;
}
