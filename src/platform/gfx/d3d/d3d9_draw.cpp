// Clears and drawing of the Direct3D stand-in: the strips the program draws are read from
// its vertex and index buffers and handed to the rasteriser (d3d9_raster.h) with the
// device's states.
#include "platform/gfx/d3d/d3d9_device.h"

namespace plat::gfx::d3d9_detail {
namespace {

// A clear of this many rectangles or fewer, none overlapping another, is kept pending for
// the draws that cover them (the quads of an opaque blit whose keyed texels show the clear).
constexpr DWORD kMaxPendingRects = 64;

// Right and bottom edges are excluded, so rectangles that only share an edge, such as columns 0 to
// 8 and 8 to 16, do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Takes the cheapest of three ways: a fill of a whole texture is only noted, a few separate
// rectangles are kept pending, and the rest is written at once. There is no depth or stencil here,
// so flags must be exactly D3DCLEAR_TARGET.
HRESULT Device::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
  if (flags != D3DCLEAR_TARGET || (count > 0 && !rects)) return D3DERR_INVALIDCALL;
  if (!m_target || m_target->locked()) return D3DERR_INVALIDCALL;
  // A lost device accepts valid calls and draws nothing; the draw calls below do the same.
  if (lost()) return D3D_OK;
  const uint32_t value = FromArgb(PixelFormatOf(m_target->format()), color);
  if (count == 0 && m_target->kind() == Surface::Kind::TextureLevel && m_viewport.left <= 0 && m_viewport.top <= 0 &&
      m_viewport.right >= m_target->width() && m_viewport.bottom >= m_target->height()) {
    m_target->FillLater(value);
    return D3D_OK;
  }
  auto clipped = [&](RECT r) {
    r.left = std::max(r.left, m_viewport.left);
    r.top = std::max(r.top, m_viewport.top);
    r.right = std::min(r.right, m_viewport.right);
    r.bottom = std::min(r.bottom, m_viewport.bottom);
    return r;
  };
  if (count > 0 && count <= kMaxPendingRects) {
    std::vector<RECT>& later = m_clearRects;
    later.clear();
    bool apart = true;
    for (DWORD i = 0; i < count && apart; ++i) {
      const RECT r = clipped(rects[i]);
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // Rectangles are compared after clipping, so two that overlap only outside the viewport
      // still count as apart. The first overlap ends the outer loop and leaves the work to the
      // immediate fill below.
      for (const RECT& o : later) apart = apart && !Overlap(o, r);
      later.push_back(r);
    }
    if (apart) {
      // If clipping leaves nothing, the target is not touched, and rectangles pending from an
      // earlier clear stay pending.
      if (!later.empty()) m_target->FillRectsLater(later, value);
      return D3D_OK;
    }
  }
  // This must come before view(), which would otherwise copy back the frame handed to the screen
  // only for the fill to overwrite it. It holds only when the fill covers the whole target.
  if (count == 0 && m_viewport.left <= 0 && m_viewport.top <= 0 && m_viewport.right >= m_target->width() &&
      m_viewport.bottom >= m_target->height())
    m_target->DropRestore();
  const PixelView& view = m_target->view();
  auto fill = [&](RECT r) {
    r = clipped(r);
    if (r.right > r.left && r.bottom > r.top) FillRectPixels(view, r, value);
  };
  if (count == 0) {
    fill(m_viewport);
  } else {
    for (DWORD i = 0; i < count; ++i) fill(rects[i]);
  }
  return D3D_OK;
}

// Tests what both draw calls need before they read a vertex. A missing texture is no error, as
// DrawStrip copes with none.
HRESULT Device::CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount) const {
  if (type != D3DPT_TRIANGLESTRIP || primitiveCount == 0 || !m_scene) return D3DERR_INVALIDCALL;
  if (m_fvf != kFvf || !m_stream || m_streamStride != kVertexSize) return D3DERR_INVALIDCALL;
  if (!m_target || m_target->locked()) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// Copies one vertex out of the stream, or returns false if it does not lie wholly inside the
// buffer. With 112 bytes, offset 0 and 28-byte vertices, index 3 starts at 84 and just fits, while
// index 4 starts at 112 and fails.
bool Device::ReadVertex(size_t index, RasterVertex& out) const {
  const std::vector<uint8_t>& bytes = m_stream->bytes();
  const size_t at = m_streamOffset + index * kVertexSize;
  if (index > bytes.size() || at > bytes.size() || bytes.size() - at < kVertexSize) return false;
  std::memcpy(&out, bytes.data() + at, kVertexSize);
  return true;
}

// Gathers the device's states for the rasteriser, then tries to merge the strip with a pending
// clear before drawing it the ordinary way.
void Device::DrawStrip(const std::vector<RasterVertex>& vertices) {
  RasterState st;
  st.stage.colorOp = m_stageStates[0][D3DTSS_COLOROP];
  st.stage.colorArg1 = m_stageStates[0][D3DTSS_COLORARG1];
  st.stage.colorArg2 = m_stageStates[0][D3DTSS_COLORARG2];
  st.stage.alphaOp = m_stageStates[0][D3DTSS_ALPHAOP];
  st.stage.alphaArg1 = m_stageStates[0][D3DTSS_ALPHAARG1];
  st.stage.alphaArg2 = m_stageStates[0][D3DTSS_ALPHAARG2];
  st.textureFactor = m_renderStates[D3DRS_TEXTUREFACTOR];
  st.blend = m_renderStates[D3DRS_ALPHABLENDENABLE] != FALSE;
  st.srcBlend = m_renderStates[D3DRS_SRCBLEND];
  st.destBlend = m_renderStates[D3DRS_DESTBLEND];
  // A texture that is also the target is read as it was before the draw (a draw that
  // does not read its texel, such as a fill, needs no copy).
  PixelBuffer snapshot;
  // The view and the snapshot live at function level because st.texture points to the one, which
  // may show the pixels of the other, until the rasteriser is done.
  PixelView textureView;
  if (m_texture) {
    textureView = m_texture->level()->view();
    if (m_texture->level() == m_target && StageReadsTexture(st.stage)) {
      snapshot = PixelBuffer(textureView.width, textureView.height, textureView.format, 0, false);
      CopyPixels(snapshot.view(), textureView);
      textureView = snapshot.view();
    }
    st.texture = &textureView;
  }
  // A quad over a pending clear of its rectangle writes the clear's dots itself.
  if (m_target->HasPendingRects() && !(m_texture && m_texture->level() == m_target)) {
    const std::vector<RECT>& rects = m_target->pendingRects();
    ClearUnder under{rects.data(), rects.size(), m_target->pendingRectsValue()};
    if (DrawStripOverClear(m_target->ViewUnderPendingRects(), m_viewport, vertices.data(), vertices.size(), st,
                           under)) {
      // The draw has written this rectangle's clear colour too, so it must not be filled later
      // over the new dots. The other rectangles stay pending.
      m_target->DropPendingRect(under.used);
      return;
    }
  }
  // view() writes the rectangles still pending before the strip goes over them. The name is
  // qualified because the member DrawStrip would otherwise hide the rasteriser's function.
  plat::gfx::DrawStrip(m_target->view(), m_viewport, vertices.data(), vertices.size(), st);
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (HRESULT hr = CheckDraw(type, primitiveCount)) return hr;
  const size_t bytes = m_stream->bytes().size();
  const uint64_t available = m_streamOffset > bytes ? 0 : (bytes - m_streamOffset) / kVertexSize;
  // A strip of n triangles has n + 2 vertices: with 4 available, 2 triangles from vertex 0 pass
  // and from vertex 1 fail. The sum is made in 64 bits so that it cannot wrap, and it is tested
  // before the resize so that a huge count allocates nothing.
  if (static_cast<uint64_t>(startVertex) + primitiveCount + 2 > available) return D3DERR_INVALIDCALL;
  std::vector<RasterVertex>& vertices = m_vertices;
  vertices.resize(static_cast<size_t>(primitiveCount) + 2);
  for (size_t i = 0; i < vertices.size(); ++i)
    if (!ReadVertex(startVertex + i, vertices[i])) return D3DERR_INVALIDCALL;
  // A draw is counted once it has proved valid, even when the device is lost and nothing is drawn.
  ++m_counts.draws;
  if (lost()) return D3D_OK;
  DrawStrip(vertices);
  return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount) {
  if (HRESULT hr = CheckDraw(type, primitiveCount)) return hr;
  if (!m_indices) return D3DERR_INVALIDCALL;
  const std::vector<uint8_t>& indexBytes = m_indices->bytes();
  const size_t count = static_cast<size_t>(primitiveCount) + 2;
  if (startIndex > indexBytes.size() / 2 || indexBytes.size() / 2 - startIndex < count) return D3DERR_INVALIDCALL;
  std::vector<RasterVertex>& vertices = m_vertices;
  vertices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint16_t index;
    std::memcpy(&index, indexBytes.data() + (startIndex + i) * 2, 2);
    // The index is held to the caller's declared range before the base is added: a minimum of 4
    // with 4 vertices admits 4 to 7. Subtracting avoids a sum of the two limits that could wrap.
    if (index < minVertexIndex || index - static_cast<uint64_t>(minVertexIndex) >= numVertices)
      return D3DERR_INVALIDCALL;
    // The base may be negative, hence the signed 64-bit sum: base -4 with index 6 reads vertex 2,
    // while index 3 gives -1 and is refused.
    const int64_t at = static_cast<int64_t>(baseVertexIndex) + index;
    if (at < 0 || !ReadVertex(static_cast<size_t>(at), vertices[i])) return D3DERR_INVALIDCALL;
  }
  ++m_counts.indexedDraws;
  if (lost()) return D3D_OK;
  DrawStrip(vertices);
  return D3D_OK;
}
}  // namespace plat::gfx::d3d9_detail
