/*
 * Turns queued fills and blits into device draws when their queue closes. WalkRuns cuts a queue
 * into runs of alike neighbours, DrawFillRun or DrawBlitRun writes a run's quads into g_RunVertex,
 * and DrawRun copies them to the buffers and draws them into one target. Both queues share
 * g_RunVertex and the two run buffers, so a run has to be drawn and released before the next one
 * is built. Blits can be sorted before the walk, because only neighbouring entries share a run.
 */
#include "draw/blit/batch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw/blit/blit.h"
#include "draw/blit/queue_state.h"
#include "draw/blit/scene.h"
#include "foundation/log.h"

namespace {

// 16-bit indices reach 65536 vertices: four per quad.
constexpr size_t kMaxRunEntries = 65536 / 4;

IDirect3DVertexBuffer9* g_lpRunVB = nullptr;
IDirect3DIndexBuffer9* g_lpRunIB = nullptr;
std::vector<DDVERTEX> g_RunVertex;

// What became of a run: drawn (or skipped whole), or not drawn, in which case the walk
// goes on at the run's second entry.
enum class RunEnd { Done, Retry };

// The run's buffers from g_RunVertex: a vertex buffer holding the vertices and an index
// buffer holding 0 .. 4n - 1.
RunEnd MakeRunBuffers() {
  const size_t n = g_RunVertex.size() / 4;
  HRESULT hr = lpDevice->CreateVertexBuffer(static_cast<UINT>(n * 4 * sizeof(DDVERTEX)), D3DUSAGE_WRITEONLY,
                                            DDFVF_VERTEX, D3DPOOL_MANAGED, &g_lpRunVB, nullptr);
  // Retry drops only the run's first entry, so the next attempt asks for smaller buffers: when a
  // run of entries 0 to 9 fails here, the walk goes on with entries 1 to 9.
  if (FAILED(hr)) {
    g_lpRunVB = nullptr;
    WriteLog("CreateVertexBuffer Err");
    return RunEnd::Retry;
  }
  hr = lpDevice->CreateIndexBuffer(static_cast<UINT>(n * 4 * sizeof(uint16_t)), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                   D3DPOOL_MANAGED, &g_lpRunIB, nullptr);
  // The vertex buffer made above stays set on this path; DrawRun releases it after every run,
  // whatever the result.
  if (FAILED(hr)) {
    g_lpRunIB = nullptr;
    return RunEnd::Retry;
  }
  return RunEnd::Done;
}

// Needs both buffers made by MakeRunBuffers for the present size of g_RunVertex. On false, DrawRun
// still ends with Done, so the whole run is skipped and not tried again.
bool FillRunBuffers() {
  void* data = nullptr;
  if (FAILED(g_lpRunVB->Lock(0, 0, &data, 0)) || !data) return false;
  std::memcpy(data, g_RunVertex.data(), g_RunVertex.size() * sizeof(DDVERTEX));
  g_lpRunVB->Unlock();
  data = nullptr;
  if (FAILED(g_lpRunIB->Lock(0, 0, &data, 0)) || !data) return false;
  auto* index = static_cast<uint16_t*>(data);
  for (size_t i = 0; i < g_RunVertex.size(); ++i) index[i] = static_cast<uint16_t>(i);
  g_lpRunIB->Unlock();
  return true;
}

// Draws the run whose vertices are in g_RunVertex into lpDst.  setStates sets texture
// stage 0 and the texture; before() runs inside the scene with the target set.
template <class SetStates, class Before>
RunEnd DrawRun(DDSURFACEDATA* lpDst, SetStates setStates, Before before) {
  RunEnd end = MakeRunBuffers();
  if (end == RunEnd::Done && FillRunBuffers()) {
    // The target has to be set before before() runs, since a blit run clears rectangles of that
    // target there.
    if (!DDBeginScene() || !DDSetRenderTarget(lpDst)) {
      end = RunEnd::Retry;
    } else {
      before();
      setStates();
      lpDevice->SetStreamSource(0, g_lpRunVB, 0, sizeof(DDVERTEX));
      lpDevice->SetIndices(g_lpRunIB);
      lpDevice->SetFVF(DDFVF_VERTEX);
      const UINT vertices = static_cast<UINT>(g_RunVertex.size());
      // Each quad is a strip of its own, two triangles from the four indices at j, so neighbouring
      // quads are not joined by stray triangles. All quads of the run share one set of states and
      // buffers.
      for (UINT j = 0; j < vertices; j += 4) lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, vertices, j, 2);
    }
  }
  DDReleaseRunBuffers();
  DDRestoreRenderTarget();
  return end;
}

// Walks a queue in runs of consecutive entries that `same` finds alike (at most
// kMaxRunEntries each) and hands each run [first, last) to `draw`.
template <class Rec, class Same, class Draw>
void WalkRuns(const std::vector<Rec>& queue, Same same, Draw draw) {
  // Entries are compared with the first of the run, not with their neighbour. The index grows by
  // at least one on each pass, so the walk ends even when every draw asks for a retry.
  size_t i = 0;
  while (i < queue.size()) {
    size_t last = i + 1;
    while (last < queue.size() && last - i < kMaxRunEntries && same(queue[i], queue[last])) ++last;
    i = draw(i, last) == RunEnd::Retry ? i + 1 : last;
  }
}

RunEnd DrawFillRun(size_t first, size_t last) {
  const DDFILLREC& head = g_FillQueue[first];
  // All entries of the run name the same surface, so one without Direct3D data lets the whole run
  // be skipped.
  if (!head.lpSD->lpDT) return RunEnd::Done;
  g_RunVertex.resize((last - first) * 4);
  for (size_t k = first; k < last; ++k) {
    const DDFILLREC& r = g_FillQueue[k];
    DDMakeQuad(&g_RunVertex[(k - first) * 4], r.x, r.y, r.nWidth, r.nHeight, 0, 0, static_cast<float>(r.nWidth),
               static_cast<float>(r.nHeight), 1, 1, r.dwColor);
  }
  // The colour comes from the vertices alone: SELECTARG2 with the diffuse colour ignores the
  // texture, so the texture coordinates made above do not affect the result.
  auto states = [] {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    lpDevice->SetTexture(0, WorkSD.lpDT ? WorkSD.lpDT->lpTexture : nullptr);
  };
  return DrawRun(head.lpSD, states, [] {});
}

// Position, size and source rectangle may differ inside a run, because they go into the vertices.
// The texture, the target and the stage operations are set once per run and must therefore match.
bool SameBlitState(const DDBATCHREC& a, const DDBATCHREC& b) {
  return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.dwDrawColor == b.dwDrawColor && a.nFlags == b.nFlags &&
         a.dwColorOp == b.dwColorOp && a.dwAlphaOp == b.dwAlphaOp;
}

RunEnd DrawBlitRun(size_t first, size_t last) {
  const DDBATCHREC head = g_BatchQueue[first];
  if (!head.lpSrc->lpDT || !head.lpDst->lpDT) return RunEnd::Done;
  g_RunVertex.resize((last - first) * 4);
  for (size_t k = first; k < last; ++k) {
    const DDBATCHREC& r = g_BatchQueue[k];
    DDMakeQuad(&g_RunVertex[(k - first) * 4], r.x, r.y, r.nWidth, r.nHeight, static_cast<float>(r.sx),
               static_cast<float>(r.sy), static_cast<float>(r.sw), static_cast<float>(r.sh), head.lpSrc->nTexWidth,
               head.lpSrc->nTexHeight, r.dwDrawColor);
  }
  // Runs once the target is set and before the quads. One Clear call takes the rectangles of the
  // whole run, so every rectangle is cleared before the first quad is drawn.
  auto clear = [&] {
    if (head.nFlags != DDBLT_OPAQUE || !head.lpSrc->lpDT->bColorKey) return;
    std::vector<RECT> rects;
    rects.reserve(last - first);
    for (size_t k = first; k < last; ++k) {
      const DDBATCHREC& r = g_BatchQueue[k];
      rects.push_back(RECT{r.x, r.y, r.x + r.nWidth, r.y + r.nHeight});
    }
    lpDevice->Clear(static_cast<DWORD>(rects.size()), rects.data(), D3DCLEAR_TARGET, DDOpaqueClearColor(head.lpDst),
                    1.0f, 0);
  };
  auto states = [&] {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(head.dwColorOp));
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, static_cast<DWORD>(head.dwAlphaOp));
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, head.lpSrc->lpDT->lpTexture);
  };
  return DrawRun(head.lpDst, states, clear);
}

}  // namespace

// May be called with nothing held, as the pointers are tested and then set to null. It runs when a
// queue opens, after each run and when a queue closes.
void DDReleaseRunBuffers() {
  if (g_lpRunVB) g_lpRunVB->Release();
  if (g_lpRunIB) g_lpRunIB->Release();
  g_lpRunVB = nullptr;
  g_lpRunIB = nullptr;
  g_RunVertex.clear();
}

void DDBeginFill() {
  if (!lpDTCon) return;
  if (!g_FillQueue.empty()) TraceF("DDBeginFill: %d queued fills discarded", static_cast<int>(g_FillQueue.size()));
  g_bFillQueue = 1;
  DDReleaseRunBuffers();
  g_FillQueue.clear();
}

// Without a device the queued fills are dropped undrawn. The queue is emptied and closed in either
// case.
void DDEndFill() {
  if (lpDTCon && lpDevice && !g_FillQueue.empty())
    WalkRuns(g_FillQueue, [](const DDFILLREC& a, const DDFILLREC& b) { return a.lpSD == b.lpSD; }, DrawFillRun);
  DDReleaseRunBuffers();
  g_FillQueue.clear();
  g_bFillQueue = 0;
}

void DDBeginBatch(int sort) {
  if (!lpDTCon) return;
  if (!g_BatchQueue.empty()) TraceF("DDBeginBatch: %d queued blits discarded", static_cast<int>(g_BatchQueue.size()));
  g_bBatch = 1;
  g_bBatchSort = sort;
  DDReleaseRunBuffers();
  g_BatchQueue.clear();
  g_BatchTexture.clear();
  g_nBatchSeq = 0;
}

// Ignored unless a sorted batch is open. A source entered twice keeps its first place; each new
// one gets a key base one kBatchKeyStep above the last, so the third source starts at three steps.
void DDBatchTexture(DDSURFACEDATA* lpSD) {
  if (!lpDTCon || !g_bBatch || !g_bBatchSort || !lpSD) return;
  for (const DDBATCHTEX& t : g_BatchTexture)
    if (t.lpSD == lpSD) return;
  const int32_t base = g_BatchTexture.empty() ? kBatchKeyStep : g_BatchTexture.back().nKeyBase + kBatchKeyStep;
  g_BatchTexture.push_back(DDBATCHTEX{lpSD, base});
}

int DDEndBatch() {
  if (lpDTCon && lpDevice && !g_BatchQueue.empty()) {
    // Sorting comes first because runs are made of neighbours: blits from sources A, B, A, B make
    // four runs as queued, but two once grouped. The stable sort leaves blits with equal keys in
    // the order they were queued.
    if (g_bBatchSort)
      std::stable_sort(g_BatchQueue.begin(), g_BatchQueue.end(),
                       [](const DDBATCHREC& a, const DDBATCHREC& b) { return a.nKey < b.nKey; });
    WalkRuns(g_BatchQueue, SameBlitState, DrawBlitRun);
  }
  DDReleaseRunBuffers();
  g_BatchQueue.clear();
  g_BatchTexture.clear();
  g_nBatchSeq = 0;
  g_bBatch = 0;
  return 1;
}
