// Pixel buffers: storage comes zeroed, whether new or taken over from a released buffer
// of the same size, and released storage is kept only up to its limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/pixel.h"

namespace {

using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;

bool AllZero(const PixelBuffer& b) {
  for (size_t i = 0; i < b.size(); ++i)
    if (b.view().bits[i]) return false;
  return true;
}

TEST(GfxPixelStorage, ReusedStorageIsZeroedAndKeptWithinItsLimit) {
  // An odd size no other buffer of the process has.
  constexpr int kW = 301, kH = 199;
  const size_t bytes = static_cast<size_t>(PixelBuffer::PitchFor(kW, PixelFormat::X8R8G8B8)) * kH;
  const size_t before = PixelBuffer::KeptBytes();
  if (before + bytes > PixelBuffer::kKeptBytes) GTEST_SKIP() << "the process keeps all it may already";
  const uint8_t* first = nullptr;
  {
    PixelBuffer a(kW, kH, PixelFormat::X8R8G8B8);
    ASSERT_TRUE(AllZero(a));
    std::memset(a.view().bits, 0xAB, a.size());
    first = a.view().bits;
  }
  EXPECT_EQ(PixelBuffer::KeptBytes(), before + bytes);
  PixelBuffer b(kW, kH, PixelFormat::X8R8G8B8);
  EXPECT_EQ(b.view().bits, first) << "the released storage is taken again";
  EXPECT_TRUE(AllZero(b));
  EXPECT_EQ(PixelBuffer::KeptBytes(), before);

  // Small buffers are not kept; nor is more than the limit.
  { PixelBuffer small(16, 16, PixelFormat::X8R8G8B8); }
  EXPECT_EQ(PixelBuffer::KeptBytes(), before);
  {
    std::vector<PixelBuffer> many;
    const size_t each = 1024 * 1024 * 4;
    for (size_t n = 0; n * each <= PixelBuffer::kKeptBytes; ++n) many.emplace_back(1024, 1024, PixelFormat::A8R8G8B8);
  }
  EXPECT_LE(PixelBuffer::KeptBytes(), PixelBuffer::kKeptBytes);
}

TEST(GfxPixelStorage, MovedFromBuffersAreEmpty) {
  PixelBuffer a(300, 200, PixelFormat::R5G6B5);
  PixelBuffer b(std::move(a));
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.view().bits, nullptr);
  a.Clear();  // nothing to clear
  ASSERT_EQ(b.size(), static_cast<size_t>(PixelBuffer::PitchFor(300, PixelFormat::R5G6B5)) * 200);
  PixelBuffer c(10, 10, PixelFormat::Index8);
  c = std::move(b);
  EXPECT_EQ(c.width(), 300);
  EXPECT_EQ(b.size(), 0u);
}

}  // namespace
