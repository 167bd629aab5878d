/*
 * Holds decoded pictures in a per-thread list that is in use only while the scope depth is above
 * zero. Being per-thread, it needs no lock.
 */
#include "platform/gfx/bmp_cache.h"

#include <list>
#include <string>
#include <utility>

namespace plat::gfx {
namespace {

struct Cache {
  int depth = 0;
  size_t bytes = 0;
  std::list<std::pair<std::string, DibImage>> pictures;  // oldest first
};

thread_local Cache t_cache;

size_t BytesOf(const DibImage& d) { return d.bits.size() + d.colors.size() * sizeof(RGBQUAD); }

}  // namespace

BmpLoadScope::BmpLoadScope() { ++t_cache.depth; }

BmpLoadScope::~BmpLoadScope() {
  if (--t_cache.depth > 0) return;
  t_cache.pictures.clear();
  t_cache.bytes = 0;
}

namespace bmp_cache {

bool Active() { return t_cache.depth > 0; }

// The pointer aims into the list: it goes stale once Keep drops that picture or the outermost
// scope ends.
const DibImage* Find(std::string_view projectPath) {
  if (!Active()) return nullptr;
  for (const auto& [path, picture] : t_cache.pictures)
    if (path == projectPath) return &picture;
  return nullptr;
}

void Keep(std::string_view projectPath, const DibImage& picture) {
  if (!Active() || Find(projectPath)) return;
  const size_t size = BytesOf(picture);
  if (size > kMaxBytes) return;
  // With 30 MiB held, a 5 MiB picture pushes out the oldest until 27 MiB or less remain.
  while (!t_cache.pictures.empty() && t_cache.bytes + size > kMaxBytes) {
    t_cache.bytes -= BytesOf(t_cache.pictures.front().second);
    t_cache.pictures.pop_front();
  }
  t_cache.pictures.emplace_back(std::string(projectPath), picture);
  t_cache.bytes += size;
}

}  // namespace bmp_cache
}  // namespace plat::gfx
