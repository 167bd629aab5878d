// Builds record files byte by byte for the database and world-map tests: the bodies
// of older data versions are written here independently of the registrations.
#pragma once
#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace table_bytes {

class Bytes {
 public:
  Bytes& U32(uint32_t v) { return Raw(&v, 4); }
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& I16(int16_t v) { return Raw(&v, 2); }
  Bytes& U8(uint8_t v) { return Raw(&v, 1); }
  // A string item: length with the NUL, then the text and the NUL (none when empty).
  Bytes& Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size() + 1));
    if (!s.empty()) {
      m_s += s;
      m_s += '\0';
    }
    return *this;
  }
  // N ints as one field block (u32 N, then the values).
  template <class... Ints>
  Bytes& IntFields(Ints... values) {
    U32(sizeof...(values));
    (I32(static_cast<int32_t>(values)), ...);
    return *this;
  }
  Bytes& Add(const Bytes& other) {
    m_s += other.m_s;
    return *this;
  }
  const std::string& str() const { return m_s; }

 private:
  Bytes& Raw(const void* p, size_t n) {
    m_s.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string m_s;
};

// A table file: version, row count, rows.
inline std::string TableFile(uint32_t version, uint32_t rows, const Bytes& body) {
  Bytes b;
  b.U32(version).U32(rows).Add(body);
  return b.str();
}

}  // namespace table_bytes

#include "data/project/database.h"

namespace table_bytes {

// Writes bytes as the file "t.dat" of the current folder and reads it into table.
template <class T>
int LoadBytes(cSafeVector<T>& table, const std::string& bytes) {
  testing_support::WriteFileBytes("t.dat", bytes);
  return LoadTableFile(table, "t.dat");
}

// The file of a record saved on its own, without the version word: its body.
template <class R>
std::string BodyOf(R& record) {
  record.SaveFile("body.dat");
  return testing_support::ReadFileBytes("body.dat").substr(4);
}

}  // namespace table_bytes
