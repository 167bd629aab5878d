// The memory a list read from a file takes follows the file's bytes: a file of many
// minimal elements (records of no fields and no strings) either loads within 16 bytes
// of heap for every byte of it and a fixed allowance, or is refused as damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/progress_data.h"
#include "support/heap_peak.h"
#include "support/test_support.h"
#include "table_bytes.h"

namespace {

using table_bytes::Bytes;
using testing_support::HeapPeak;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

constexpr int64_t kHeapPerByte = 16;
constexpr int64_t kAllowance = 256 * 1024;
// About 160 KB of 8-byte bodies: enough for a list of them to pass the bound several
// times over when each element takes what its class takes with its registration.
constexpr uint32_t kRows = 20000;

// Bodies of n elements of one body.
std::string Repeat(const std::string& body, uint32_t n) {
  std::string s;
  s.reserve(body.size() * n);
  for (uint32_t i = 0; i < n; ++i) s += body;
  return s;
}

// A record's file whose list (sized by setCount) holds n copies of body: the record is
// saved with the list empty and with one element, and the list's count is where the
// two files part.
template <class R>
std::string WithList(const std::function<void(R&, int)>& setCount, uint32_t n, const std::string& body) {
  R none, one;
  setCount(none, 0);
  setCount(one, 1);
  EXPECT_EQ(none.SaveFile("none.dat"), 1);
  EXPECT_EQ(one.SaveFile("one.dat"), 1);
  const std::string a = ReadFileBytes("none.dat"), b = ReadFileBytes("one.dat");
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  EXPECT_TRUE(at + 4 <= a.size() && a.compare(at, 4, std::string(4, '\0')) == 0) << "the count of the list";
  return a.substr(0, at) + Bytes().U32(n).str() + Repeat(body, n) + a.substr(at + 4);
}

struct Case {
  const char* name;
  std::function<std::string()> file;
  // Loads "f.dat" into a record made before the heap is counted; 1 when it was read.
  std::function<int()> load;
};

template <class T>
Case TableCase(const char* name, const std::string& rowBody, uint32_t version = 771) {
  return {name, [=] { return Bytes().U32(version).U32(kRows).str() + Repeat(rowBody, kRows); },
          [] {
            static cSafeVector<T> table;
            table.clear();
            table.shrink_to_fit();
            return LoadTableFile(table, "f.dat");
          }};
}

// One table row holding a nested list of n minimal elements.
template <class T>
Case NestedCase(const char* name, const std::string& rowHead, const std::string& elementBody) {
  return {name,
          [=] { return Bytes().U32(771).U32(1).str() + rowHead + Bytes().U32(kRows).str() + Repeat(elementBody, kRows); },
          [] {
            static cSafeVector<T> table;
            table.clear();
            table.shrink_to_fit();
            return LoadTableFile(table, "f.dat");
          }};
}

template <class R>
Case RecordCase(const char* name, std::function<void(R&, int)> setCount, const std::string& body, R* target) {
  return {name, [=] { return WithList<R>(setCount, kRows, body); },
          [target] { return target->LoadFile("f.dat"); }};
}

const std::string kEmpty = Bytes().U32(0).U32(0).str();                // no fields, no strings
const std::string kEmptyWithList = Bytes().U32(0).U32(0).U32(0).str();  // and an empty list of its own

TEST(ListMemory, ManyMinimalElementsLoadWithinTheirBytesOrAreRefused) {
  if (!HeapPeak::Available()) GTEST_SKIP() << "counting the heap needs the address-checking build";
  testing_support::ScopedTempDir dir;
  static cSystemData system;
  static cWorldMapData map;
  static cProgressData progress;
  const Case cases[] = {
      TableCase<cAnimeSetData>("AnimeSet rows", kEmptyWithList),
      TableCase<cAnimeSetData>("AnimeSet rows of version 100 (four animations each)", kEmptyWithList, 100),
      TableCase<cAnimeData>("Anime rows", kEmptyWithList),
      TableCase<cBmpCharaExcData>("Bmp_CharaExc rows", kEmpty),
      TableCase<cSwordTypeData>("SwordType rows", kEmptyWithList),
      TableCase<cEffectData>("Effect rows", kEmptyWithList),
      TableCase<cCharaEffectData>("CharaEffect rows", kEmpty),
      TableCase<cScrEffectData>("ScrEffect rows", kEmpty),
      TableCase<cPictureData>("Picture rows", kEmpty),
      TableCase<cSoundData>("Sound rows", kEmpty),
      TableCase<cBgmData>("Bgm rows", kEmpty),
      NestedCase<cAnimeData>("the frames of an Anime row", kEmpty, kEmpty),
      NestedCase<cSwordTypeData>("the steps of a SwordType row", kEmpty, kEmpty),
      NestedCase<cAnimeSetData>("the animations of an AnimeSet row", kEmpty, kEmptyWithList),
      RecordCase<cSystemData>(
          "System.dat gauges", [](cSystemData& s, int n) { s.m_Gauges.resize(n); }, kEmpty, &system),
      RecordCase<cSystemData>(
          "System.dat ini keys", [](cSystemData& s, int n) { s.m_IniKeys.resize(n); }, kEmpty, &system),
      RecordCase<cSystemData>(
          "System.dat title menu", [](cSystemData& s, int n) { s.m_TitleMenu.resize(n); }, kEmpty, &system),
      RecordCase<cSystemData>(
          "System.dat texts", [](cSystemData& s, int n) { s.m_Texts.resize(n); }, Bytes().U32(1).str(), &system),
      RecordCase<cWorldMapData>(
          "world-map events", [](cWorldMapData& m, int n) { m.m_Events.resize(n); }, kEmptyWithList, &map),
      RecordCase<cWorldMapData>(
          "world-map cell kinds", [](cWorldMapData& m, int n) { m.m_CellKinds.resize(n); }, kEmpty, &map),
      RecordCase<cWorldMapData>(
          "the links of a world-map event",
          [](cWorldMapData& m, int n) {
            m.m_Events.resize(1);
            m.m_Events[0].m_Links.resize(n);
          },
          kEmpty, &map),
      RecordCase<cStageData>(
          "stage background layers", [](cStageData& s, int n) { s.m_BackLayers.resize(n); }, kEmpty, &g_PlayStage),
      RecordCase<cStageData>(
          "stage variable names", [](cStageData& s, int n) { s.m_VarNames.resize(n); }, kEmpty, &g_PlayStage),
      RecordCase<cProgressData>(
          "a save's stage results", [](cProgressData& p, int n) { p.m_StageResults.resize(n); }, kEmpty, &progress),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.file();
    WriteFileBytes("f.dat", bytes);
    int loaded = 0;
    int64_t peak = 0;
    {
      HeapPeak heap;
      loaded = c.load();
      peak = heap.Peak();
    }
    const int64_t bound = kHeapPerByte * static_cast<int64_t>(bytes.size()) + kAllowance;
    if (loaded) {
      EXPECT_LE(peak, bound) << bytes.size() << " bytes loaded";
    }
  }
}

}  // namespace
