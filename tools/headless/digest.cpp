/*
 * Folds raw bytes into a running 64-bit hash and feeds it an input object member by member, so the
 * order of the calls counts as much as the values.
 */
#include "digest.h"

void cStateHash::Bytes(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    m_nHash ^= b[i];
    // The product wraps modulo 2^64, as FNV-1a expects of unsigned arithmetic.
    m_nHash *= 1099511628211ull;
  }
}

void HashInput(cStateHash& h, const cInput& in) {
  h.Value(in.m_wDir);
  h.Value(in.m_wButtons);
  h.Value(in.m_wDirHistory);
  h.Value(in.m_nDirNum);
  for (const auto& ring : in.m_Runs) {
    for (const INPUTRUN& r : ring) {
      // Adding the members singly keeps any padding in the struct, whose bytes may differ between
      // equal runs, out of the hash.
      h.Value(r.wValue);
      h.Value(r.nRun);
    }
  }
  h.Value(in.m_nRunPos);
  for (const auto* rows : {&in.m_DirEdges, &in.m_BtnEdges}) {
    for (const cEdgeRow& row : *rows) {
      for (const INPUTEDGE& e : row) {
        h.Value(e.nState);
        h.Value(e.nFrames);
      }
    }
  }
  h.Value(in.m_nRepeatLR);
  h.Value(in.m_nRepeatUD);
  h.Value(in.m_bLatched);
  h.Value(in.m_bJoyOk);
  h.Value(in.m_nJoyRetry);
}
