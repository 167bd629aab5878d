// Pictures kept while a set of surfaces is made.  A set often names one file several times
// (a picture, its mirrored copy, the same two in system memory): while a BmpLoadScope lives
// on a thread, LoadBmpFile and ReadBmpSize on that thread decode each file once and hand
// out copies of the result.  The pictures go when the outermost scope ends; nothing is kept
// between loads, so a file changed on disk is read again by the next load.
#pragma once
#include <string_view>

#include "platform/gfx/bmp.h"

namespace plat::gfx {

class BmpLoadScope {
 public:
  BmpLoadScope();
  ~BmpLoadScope();
  BmpLoadScope(const BmpLoadScope&) = delete;
  BmpLoadScope& operator=(const BmpLoadScope&) = delete;
};

namespace bmp_cache {
// True while a scope lives on this thread.
bool Active();
// The picture decoded from the file during the scope, or null.
const DibImage* Find(std::string_view projectPath);
// Keeps a copy of a decoded picture (the oldest go past a total of kMaxBytes).
void Keep(std::string_view projectPath, const DibImage& picture);
constexpr size_t kMaxBytes = size_t{32} << 20;
}  // namespace bmp_cache

}  // namespace plat::gfx
