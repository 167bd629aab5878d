/*
 * Keeps a running total of the dots held by pictures and tests new ones against a limit. Hold and
 * Release move the total and the per-owner record together under one mutex, so s_held stays the
 * sum of the records.
 */
#include "draw/surface/picture_budget.h"

#include <mutex>
#include <unordered_map>

#include "platform/gfx/bmp.h"

namespace picture_budget {
namespace {
std::mutex s_mutex;
int64_t s_limit = kMaxDots;
int64_t s_held = 0;
std::unordered_map<const void*, int64_t>& Owners() {
  static std::unordered_map<const void*, int64_t> owners;
  return owners;
}
int64_t Dots(int w, int h) { return (w > 0 && h > 0) ? int64_t{w} * h : 0; }
}  // namespace

int64_t Limit() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_limit;
}

void SetLimit(int64_t dots) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_limit = dots;
}

int64_t Held() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_held;
}

bool Fits(int w, int h) {
  std::lock_guard<std::mutex> lock(s_mutex);
  // Reaching the limit exactly still fits. This only asks; the total changes in Hold.
  return s_held + Dots(w, h) <= s_limit;
}

void Hold(const void* owner, int w, int h) {
  if (!owner) return;
  std::lock_guard<std::mutex> lock(s_mutex);
  int64_t& dots = Owners()[owner];
  // A new owner starts at 0. One going from 100 x 100 to 200 x 100 adds 20000 - 10000 = 10000.
  s_held += Dots(w, h) - dots;
  dots = Dots(w, h);
}

void Release(const void* owner) {
  if (!owner) return;
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = Owners().find(owner);
  if (it == Owners().end()) return;
  s_held -= it->second;
  Owners().erase(it);
}

int FindFirstOverLimit(const std::vector<std::string>& files) {
  const int64_t limit = Limit();
  int64_t total = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    int w = 0, h = 0;
    if (!plat::gfx::ReadBmpSize(files[i], &w, &h)) continue;
    total += Dots(w, h);
    // At the default limit sixteen 4096 x 4096 pictures total exactly 256 M and pass; a
    // seventeenth returns index 16.
    if (total > limit) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace picture_budget
