// The smallest complete record: an int, an array of two 16-bit values and a string.
// It documents the record layout and serves the tools and tests as a fixture.
#pragma once
#include "foundation/record.h"

class cExampleRecord : public cDataRecord {
 public:
  cExampleRecord() { Clear(); }
  void RegisterFields(int) override {
    AddInt(&m_nA, 1, "a");
    AddShort(m_sB, 2, "b");
    AddString(&m_strS, 1, "s");
  }
  int32_t m_nA = 0;
  int16_t m_sB[2] = {0, 0};
  std::string m_strS;
};
