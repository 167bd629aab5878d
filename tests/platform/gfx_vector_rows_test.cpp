// The vector row loops against their scalar forms: random rows, every width up to a few
// vectors and every position of the key, rows that share memory included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gfx/ddraw/keyed_row.h"
#include "platform/gfx/present/present_convert.h"

namespace {

namespace dd = plat::gfx::ddraw_detail;

constexpr int kMaxWidth = 3 * 16 + 7;

// For every width, every key position (one dot holding the key, with its unused bits
// random) and every shift of the source within the same memory (0 = its own copy).
template <class T>
void CheckKeyedRows(uint32_t key, uint32_t used) {
  std::mt19937 rng(static_cast<uint32_t>(key * 31 + used + sizeof(T)));
  const T unused = static_cast<T>(~used);
  for (int shift = 0; shift <= 3; ++shift) {
    for (int w = 1; w <= kMaxWidth; ++w) {
      for (int p = 0; p < w; ++p) {
        std::vector<T> vec(w + 3 + 1), src(w + 3 + 1);
        for (T& v : vec) v = static_cast<T>(rng());
        for (T& v : src) v = static_cast<T>(rng());
        // More keyed dots at random: none, a quarter, three quarters or all of them, so
        // that vectors come wholly keyed, without a key and mixed.
        const unsigned density = (p % 4) + (p % 4 > 1);
        for (int i = 0; i < w; ++i)
          if (rng() % 4 < density) src[i] = static_cast<T>(key | (rng() & unused));
        src[p] = static_cast<T>(key | (rng() & unused));
        if (shift) vec = src;
        std::vector<T> ref = vec;
        const T* in = shift ? vec.data() + shift : src.data();
        const T* refIn = shift ? ref.data() + shift : src.data();
        if (shift) {
          vec[p + shift] = static_cast<T>(key | (rng() & unused));
          ref[p + shift] = vec[p + shift];
        }
        dd::KeyedRow(vec.data(), in, w, key, used);
        dd::KeyedRowScalar(ref.data(), refIn, w, key, used);
        ASSERT_EQ(vec, ref) << "width " << w << ", key at " << p << ", shift " << shift << ", key " << key;
      }
    }
  }
}

TEST(GfxVectorRows, KeyedRowsMatchTheScalarFormAtEachDepth) {
  CheckKeyedRows<uint8_t>(0x00, 0xFF);
  CheckKeyedRows<uint8_t>(0xFD, 0xFF);
  CheckKeyedRows<uint16_t>(0xF81F, 0xFFFF);  // 565
  CheckKeyedRows<uint16_t>(0x0000, 0xFFFF);
  CheckKeyedRows<uint16_t>(0x7C1F, 0x7FFF);  // 555: the top bit is not looked at
  CheckKeyedRows<uint32_t>(0x00FF00FF, 0x00FFFFFF);
  CheckKeyedRows<uint32_t>(0x80FF00FF, 0xFFFFFFFF);
  // A key wider than the dot matches nothing: every dot is copied.
  CheckKeyedRows<uint8_t>(0x1FF, 0xFF);
  CheckKeyedRows<uint16_t>(0x10000, 0xFFFF);
}

TEST(GfxVectorRows, X8R8G8B8RowMatchesTheScalarForm) {
  std::mt19937 rng(7);
  for (int w = 0; w <= kMaxWidth; ++w) {
    for (int offset = 0; offset < 4; ++offset) {
      std::vector<uint8_t> in(4 * w + offset);
      for (uint8_t& b : in) b = static_cast<uint8_t>(rng());
      std::vector<uint32_t> vec(w + 1, 0x12345678u), ref = vec;
      plat::gfx::convert_detail::RowX8R8G8B8(in.data() + offset, vec.data(), w);
      plat::gfx::convert_detail::RowX8R8G8B8Scalar(in.data() + offset, ref.data(), w);
      ASSERT_EQ(vec, ref) << "width " << w << ", offset " << offset;
    }
  }
}

}  // namespace
