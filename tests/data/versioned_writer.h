// Builds record files of any data version for the tests: a record's field block and
// string block as its registration for that version describes them, and lists
// written by the test itself, in the order the test gives.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/globals.h"
#include "foundation/record.h"
#include "foundation/record_dump.h"

namespace testing_support {

class VersionedWriter {
 public:
  explicit VersionedWriter(int version) : m_version(version) { U32(static_cast<uint32_t>(version)); }
  // Without the version word (a bare record body).
  static VersionedWriter BodyOnly(int version) {
    VersionedWriter w(version);
    w.m_bytes.clear();
    return w;
  }

  void U32(uint32_t v) { m_bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void I32(int32_t v) { m_bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void Raw(const void* p, size_t n) { m_bytes.append(static_cast<const char*>(p), n); }
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size() + 1));
    if (!s.empty()) {
      m_bytes += s;
      m_bytes += '\0';
    }
  }

  // The field block and string block of a record for this writer's version.
  void Body(cDataRecord& r) {
    r.Register(m_version);
    U32(static_cast<uint32_t>(r.Fields().size()));
    for (const DATAFIELD& f : r.Fields()) Raw(f.member, static_cast<size_t>(f.count) * f.size);
    U32(static_cast<uint32_t>(r.Strings().size()));
    for (const DATASTRING& s : r.Strings()) Str(*s.member);
    r.Register(g_nDataVersion);
  }
  template <class V>
  void Values(const V& list) {
    U32(static_cast<uint32_t>(list.size()));
    for (const auto& v : list) Raw(&v, sizeof(v));
  }
  template <class V>
  void Strings(const V& list) {
    U32(static_cast<uint32_t>(list.size()));
    for (const auto& s : list) Str(s);
  }

  const std::string& bytes() const { return m_bytes; }
  int version() const { return m_version; }

 private:
  int m_version;
  std::string m_bytes;
};

// Everything a record holds, as the record dumper shows it.
inline std::string DumpOf(cDataRecord& r) {
  cRecordDumper d;
  d.Record(r);
  return d.str();
}

}  // namespace testing_support
