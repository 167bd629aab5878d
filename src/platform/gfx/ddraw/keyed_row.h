// One row of a colour-keyed copy: each dot of the source whose used bits are not the key
// replaces the dot under it, the others leave it.  KeyedRow does 16 bytes at a time where
// SSE2 is there and the rest dot by dot with KeyedRowScalar, which gives the same result.
// The rows may be the same memory only with out at or before in.
#pragma once
#include <cstdint>

namespace plat::gfx::ddraw_detail {

template <class T>
inline void KeyedRowScalar(T* out, const T* in, int n, uint32_t key, uint32_t used) {
  for (int i = 0; i < n; ++i) {
    const T v = in[i], o = out[i];
    out[i] = static_cast<T>((v & used) == key ? o : v);
  }
}

void KeyedRow(uint8_t* out, const uint8_t* in, int n, uint32_t key, uint32_t used);
void KeyedRow(uint16_t* out, const uint16_t* in, int n, uint32_t key, uint32_t used);
void KeyedRow(uint32_t* out, const uint32_t* in, int n, uint32_t key, uint32_t used);

}  // namespace plat::gfx::ddraw_detail
