// Counting what the heap holds while some code runs, so that tests bound memory by the
// bytes allocated instead of by time: the allocator's hooks add every allocation and
// take away every release, on the thread that made the HeapPeak, while it lives.
#pragma once
#include <cstdint>

namespace testing_support {

class HeapPeak {
 public:
  // Counting needs the allocator hooks of the address-checking build.
  static bool Available();

  HeapPeak();
  ~HeapPeak();
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  // The most bytes held at once since construction, above what was held then.
  int64_t Peak() const;
  // The bytes held now, above what was held at construction.
  int64_t Now() const;
};

}  // namespace testing_support
