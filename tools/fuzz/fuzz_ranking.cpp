// Feeds arbitrary bytes to the ranking reader as a stage's ranking file.  Nothing may
// crash, read out of bounds or allocate beyond what the file holds; a refused file
// leaves five fresh tables, an accepted one five of at most twenty entries, which take
// a new entry in every table and are written again.
//
//   fuzz_ranking -write_seeds=DIR   writes a fresh file, a filled one and an old
//   three-table one, then exits.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_file.h"

#include "foundation/globals.h"
#include "shell/ranking/ranking.h"

namespace {
std::string g_path;

void WriteSeeds(const std::string& dir) {
  cRankingFile f;
  f.SaveFile((dir + "/fresh.rkg").c_str());
  for (int t = 0; t < kRankGenres; ++t) {
    for (int i = 0; i < 22; ++i) f.m_Tables[t].Insert(i % 2 ? "" : "name", i * 37 - 100);
  }
  f.SaveFile((dir + "/filled.rkg").c_str());
  f.m_Tables.resize(3);
  g_nDataVersion = kRankingOldVersion;
  f.SaveFile((dir + "/old.rkg").c_str());
  g_nDataVersion = kDataVersion;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_nDataVersion = kDataVersion;
  WriteSeedsWhenAsked(*argc, *argv, [](const char* dir) { WriteSeeds(dir); });
  g_path = MakeFuzzFile("fuzz-ranking");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!PutFuzzFile(g_path, data, size)) return 0;
  cRankingFile f;
  f.m_Tables[0].Insert("before", 1);
  const bool read = ReadRankingFile(f, g_path.c_str());
  if (f.m_Tables.size() != kRankGenres) __builtin_trap();
  if (!read && (f.m_Tables.size() != kRankGenres || f.m_Tables[0].m_Entries[0].m_bUsed)) __builtin_trap();
  for (cRankingTable& t : f.m_Tables) {
    const size_t n = t.m_Entries.size();
    if (n > static_cast<size_t>(kRankingEntries)) __builtin_trap();
    t.Insert("new", t.FindRank(0) == -1 ? 0 : 1);
    if (t.m_Entries.size() != n) __builtin_trap();
  }
  cDataFile sink(std::fopen("/dev/null", "wb"), true);
  if (sink.Handle()) f.Save(&sink);
  return 0;
}
