// A number that tells an object from every other one made in the run.  A copy is another
// object and gets a number of its own, and so does an object assigned to, so that a cache
// keyed by an object's address can tell whether the object it saw is still the one there
// with the same contents.
#pragma once
#include <atomic>
#include <cstdint>

class cInstanceId {
 public:
  cInstanceId() noexcept : m_nId(Next()) {}
  cInstanceId(const cInstanceId&) noexcept : m_nId(Next()) {}
  cInstanceId& operator=(const cInstanceId&) noexcept {
    m_nId = Next();
    return *this;
  }
  uint64_t Get() const noexcept { return m_nId; }

 private:
  static uint64_t Next() noexcept {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t m_nId;
};
