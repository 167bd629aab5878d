// Feeds arbitrary bytes to the record reader as a record file: a record with numbers
// of every width, strings and lists of nested records.  Nothing may crash, read out of
// bounds or allocate beyond what the file can hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/example_record.h"
#include "foundation/globals.h"
#include "foundation/log.h"

namespace {
class cFuzzRecord : public cDataRecord {
 public:
  cFuzzRecord() { Clear(); }
  void RegisterFields(int version) override {
    AddInt(&m_nA, 1, "a");
    if (version > 300) AddShort(m_sB, 3, "b");
    AddByte(&m_cC, 1, "c");
    AddDouble(&m_dD, 1, "d");
    AddString(&m_strS, 1, "s");
    if (version > 500) AddString(&m_strT, 1, "t");
  }
  void Load(cDataFile* file) override {
    cDataRecord::Load(file);
    LoadRecordList(file, m_List);
    LoadValueList(file, m_Values);
  }
  void Save(cDataFile* file) override {
    cDataRecord::Save(file);
    SaveRecordList(file, m_List);
    SaveValueList(file, m_Values);
  }
  int32_t m_nA = 0;
  int16_t m_sB[3] = {};
  uint8_t m_cC = 0;
  double m_dD = 0;
  std::string m_strS, m_strT;
  cSafeVector<cExampleRecord> m_List;
  cSafeVector<int32_t> m_Values;
};

std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-record-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  g_path = tmpl;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  cFuzzRecord r;
  if (r.LoadFile(g_path.c_str())) {
    // What was read must save again.
    r.SaveFile(g_path.c_str());
  }
  return 0;
}
