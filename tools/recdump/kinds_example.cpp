// "example": the small record of the record-file documentation (an int, two 16-bit
// values and a string), used to show and check the record layout.
#include "foundation/example_record.h"
#include "kinds.h"

namespace {
bool WriteExample(const char* path) {
  cExampleRecord r;
  r.m_nA = 5;
  r.m_sB[0] = 1;
  r.m_sB[1] = 2;
  r.m_strS = "ab";
  return r.SaveFile(path) != 0;
}

const RecdumpKindRegistrar reg({"example", [](const std::string& n) { return RecdumpNameIs(n, "example.dat"); },
                                RecdumpDumpRoot<cExampleRecord>, WriteExample});
}  // namespace
