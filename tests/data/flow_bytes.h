// Helpers for the flow-record tests: little-endian byte builders, record bodies read
// from and written to memory, hand-written field layouts of older versions, and a
// stand-in for the outside tables the commands are checked against.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/flow/flow_refs.h"
#include "foundation/datafile.h"
#include "foundation/globals.h"
#include "foundation/record.h"

namespace flowtest {

class Bytes {
 public:
  Bytes& u8(int v) { return raw(&v, 1); }
  Bytes& i16(int v) { return raw(&v, 2); }
  Bytes& i32(int64_t v) { return raw(&v, 4); }
  Bytes& u32(uint32_t v) { return raw(&v, 4); }
  Bytes& f64(double v) { return raw(&v, 8); }
  // A record string: u32 length + 1, the text and a NUL (01 00 00 00 when empty).
  Bytes& str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size() + 1));
    if (!s.empty()) {
      m_s += s;
      m_s += '\0';
    }
    return *this;
  }
  Bytes& add(const std::string& bytes) {
    m_s += bytes;
    return *this;
  }
  const std::string& s() const { return m_s; }

 private:
  Bytes& raw(const void* p, size_t n) {
    m_s.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string m_s;
};

// Loads one record body from bytes as a file of `version` would hold it.  Returns the
// number of bytes the reader consumed.
inline size_t LoadBody(cDataRecord& record, const std::string& bytes, int version) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  cDataFile file(f, false);
  const int old = g_nReadVersion;
  g_nReadVersion = version;
  record.Load(&file);
  g_nReadVersion = old;
  return static_cast<size_t>(file.Tell());
}

// The body a record writes.
inline std::string SaveBody(cDataRecord& record) {
  FILE* f = std::tmpfile();
  std::string out;
  {
    cDataFile file(f, true);
    record.Save(&file);
    std::fflush(f);
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  }
  return out;
}

// One registered entry of a layout: first member number, element width, element
// count, and the version from which files hold it.
struct Entry {
  int member;
  int width;
  int count;
  int from;
};

// A body of numeric fields only: u32 N (entries present at `version`), the values
// (members not given are 0), u32 M = 0.
inline std::string FieldBody(const std::vector<Entry>& layout, int version, const std::map<int, double>& values) {
  Bytes fields;
  uint32_t n = 0;
  for (const Entry& e : layout) {
    if (version < e.from) continue;
    ++n;
    for (int i = 0; i < e.count; ++i) {
      auto it = values.find(e.member + i);
      const double v = it == values.end() ? 0 : it->second;
      switch (e.width) {
        case 1:
          fields.u8(static_cast<int>(v));
          break;
        case 2:
          fields.i16(static_cast<int>(v));
          break;
        case 4:
          fields.i32(static_cast<int64_t>(v));
          break;
        default:
          fields.f64(v);
          break;
      }
    }
  }
  Bytes body;
  body.u32(n).add(fields.s()).u32(0);
  return body.s();
}

// The movement record as files of each version hold it.
inline const std::vector<Entry>& MoveLayout() {
  static const std::vector<Entry> layout = {
      {1, 1, 1, 0},  {2, 1, 1, 0},  {3, 2, 1, 0},  {4, 2, 1, 0},    {5, 1, 1, 158},  {6, 1, 1, 0},    {7, 1, 1, 0},
      {8, 2, 1, 0},  {9, 2, 1, 0},  {10, 2, 1, 0}, {11, 2, 1, 0},   {12, 1, 1, 0},   {13, 1, 1, 0},   {14, 1, 1, 0},
      {15, 1, 1, 0}, {16, 1, 1, 0}, {17, 1, 1, 0}, {18, 1, 1, 0},   {19, 1, 1, 0},   {20, 1, 1, 162}, {21, 1, 1, 0},
      {22, 2, 1, 0}, {23, 2, 1, 0}, {24, 2, 1, 0}, {25, 2, 1, 0},   {26, 1, 1, 159}, {27, 2, 1, 0},   {28, 2, 1, 0},
      {29, 1, 1, 0}, {30, 2, 1, 0}, {31, 8, 1, 0}, {32, 1, 1, 162}, {33, 1, 1, 767},
  };
  return layout;
}

// The shot record as files of each version hold it (members 3-5 and 31-33 are one
// entry of three 16-bit values each).
inline const std::vector<Entry>& ShotLayout() {
  static const std::vector<Entry> layout = {
      {1, 1, 1, 0},    {2, 1, 1, 0},  {3, 2, 3, 0},    {6, 1, 1, 671},  {7, 1, 1, 0},    {8, 1, 1, 0},
      {9, 1, 1, 767},  {10, 2, 1, 0}, {11, 2, 1, 0},   {12, 1, 1, 158}, {13, 2, 1, 0},   {14, 1, 1, 0},
      {15, 1, 1, 0},   {16, 2, 1, 0}, {17, 2, 1, 0},   {18, 2, 1, 0},   {19, 2, 1, 0},   {20, 1, 1, 0},
      {21, 1, 1, 0},   {22, 2, 1, 0}, {23, 1, 1, 0},   {24, 1, 1, 0},   {25, 1, 1, 0},   {26, 1, 1, 0},
      {27, 1, 1, 0},   {28, 1, 1, 0}, {29, 1, 1, 0},   {30, 1, 1, 0},   {31, 2, 3, 0},   {34, 1, 1, 767},
      {35, 1, 1, 211}, {36, 2, 1, 0}, {37, 2, 1, 0},   {38, 1, 1, 213}, {39, 2, 1, 213}, {40, 2, 1, 213},
      {41, 2, 1, 0},   {42, 1, 1, 0}, {43, 2, 1, 0},   {44, 1, 1, 0},   {45, 1, 1, 0},   {46, 2, 1, 0},
      {47, 2, 1, 0},   {48, 1, 1, 0}, {49, 1, 1, 0},   {50, 1, 1, 636}, {51, 1, 1, 0},   {52, 1, 1, 0},
      {53, 4, 1, 0},   {54, 2, 1, 0}, {55, 1, 1, 0},   {56, 2, 1, 0},   {57, 1, 1, 0},   {58, 2, 1, 0},
      {59, 1, 1, 0},   {60, 1, 1, 0}, {61, 1, 1, 197}, {62, 1, 1, 0},   {63, 2, 1, 0},   {64, 1, 1, 0},
      {65, 1, 1, 0},   {66, 1, 1, 0}, {67, 1, 1, 762}, {68, 1, 1, 762},
  };
  return layout;
}

// Outside tables for the command checks, set by the test.
class FakeRefs : public cFlowRefs {
 public:
  int TableRows(eRefTable table) override {
    auto it = rows.find(table);
    return it == rows.end() ? 0 : it->second;
  }
  void SwordStepTimes(int row, std::vector<int32_t>& times) override {
    ++swordQueries;
    lastSwordRow = row;
    auto it = swordTimes.find(row);
    times = it == swordTimes.end() ? std::vector<int32_t>{} : it->second;
  }
  int PaletteCount(eCmdPalette palette, eRefDefKind kind) override {
    auto it = counts.find({palette, kind});
    return it == counts.end() ? 0 : it->second;
  }
  bool KeepTestFlows() override { return keepTestFlows; }

  std::map<eRefTable, int> rows;
  std::map<int, std::vector<int32_t>> swordTimes;
  std::map<std::pair<eCmdPalette, eRefDefKind>, int> counts;
  bool keepTestFlows = false;
  int swordQueries = 0;
  int lastSwordRow = -1;
};

// Installs refs for the lifetime of the object.
class ScopedRefs {
 public:
  explicit ScopedRefs(cFlowRefs* refs) : m_old(SetFlowRefs(refs)) {}
  ~ScopedRefs() { SetFlowRefs(m_old); }

 private:
  cFlowRefs* m_old;
};

}  // namespace flowtest
