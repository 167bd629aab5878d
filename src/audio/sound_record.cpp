/*
 * Keeps lines in one list behind a mutex; an atomic switch lets Add return without locking while
 * the record is off.
 */
#include "audio/sound_record.h"

#include <atomic>
#include <mutex>

namespace sound_record {
namespace {
std::mutex g_lock;
std::vector<std::string> g_lines;
std::atomic<bool> g_on{false};
}  // namespace

void Enable(bool on) { g_on = on; }

void Add(const std::string& line) {
  if (!g_on) return;
  std::lock_guard<std::mutex> lock(g_lock);
  g_lines.push_back(line);
}

std::vector<std::string> Take() {
  std::lock_guard<std::mutex> lock(g_lock);
  std::vector<std::string> out;
  // The swap leaves the shared list empty.
  out.swap(g_lines);
  return out;
}
}  // namespace sound_record
