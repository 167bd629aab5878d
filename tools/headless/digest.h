// The per-frame digest of the headless runner: an FNV-1a hash over the simulation
// state, so that two runs that differ anywhere differ in the digest.  Today the state
// is the input object and the random generator; every stage issue adds what it runs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "stage/input/input.h"

class cStateHash {
 public:
  void Bytes(const void* p, size_t n);
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  uint64_t value() const { return m_nHash; }

 private:
  uint64_t m_nHash = 1469598103934665603ull;
};

// The input object: its words, keypad number, run rings, edge rows, repeat and latch
// state and the joystick poll state.
void HashInput(cStateHash& h, const cInput& input);
