/*
 * Keeps Direct3D quads in global lists while their queue is open; a false return tells the caller
 * to draw at once. The entries hold plain surface pointers, so DDDropQueued has to run before a
 * surface goes away.
 */
#include "draw/blit/queue.h"

#include <algorithm>

#include "draw/blit/queue_state.h"

std::vector<DDFILLREC> g_FillQueue;
std::vector<DDBATCHREC> g_BatchQueue;
std::vector<DDBATCHTEX> g_BatchTexture;
int g_bFillQueue = 0;
int g_bBatch = 0;
int g_bBatchSort = 0;
int g_nBatchSeq = 0;

namespace {

int32_t KeyBase(const DDSURFACEDATA* lpSrc) {
  if (!g_bBatchSort) return 0;
  for (const DDBATCHTEX& t : g_BatchTexture)
    if (t.lpSD == lpSrc) return t.nKeyBase;
  return 0;
}

}  // namespace

bool DDQueueBlit(const DDBATCHREC& rec) {
  if (!g_bBatch || !lpDTCon) return false;
  DDBATCHREC& q = g_BatchQueue.emplace_back(rec);
  // The running number keeps blits of one source in call order: base 200000 and number 7 give key
  // 200007. A source not in the table has base 0.
  q.nKey = KeyBase(rec.lpSrc) + g_nBatchSeq++;
  return true;
}

bool DDQueueFill(const DDFILLREC& rec) {
  if (!g_bFillQueue || !lpDTCon) return false;
  g_FillQueue.push_back(rec);
  return true;
}

void DDDropQueued(const DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  std::erase_if(g_FillQueue, [lpSD](const DDFILLREC& r) { return r.lpSD == lpSD; });
  std::erase_if(g_BatchQueue, [lpSD](const DDBATCHREC& r) { return r.lpDst == lpSD || r.lpSrc == lpSD; });
  std::erase_if(g_BatchTexture, [lpSD](const DDBATCHTEX& t) { return t.lpSD == lpSD; });
}

void DDResetQueues() {
  DDReleaseRunBuffers();
  g_FillQueue.clear();
  g_BatchQueue.clear();
  g_BatchTexture.clear();
  g_bFillQueue = 0;
  g_bBatch = 0;
  g_bBatchSort = 0;
  g_nBatchSeq = 0;
}
