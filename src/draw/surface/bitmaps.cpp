/*
 * Fills surface records from bitmap definitions and keeps growing collections of surfaces in step
 * with their definitions. Empty surfaces go through DDCreateCountedSurface, which checks the
 * picture budget, makes the surface and then holds its dots; pictures go through
 * DDCreateSurfaceFromFile. A surface and its definition share one position in their two
 * containers, so whatever adds or removes one must do the same to the other.
 */
#include "draw/surface/bitmaps.h"

#include <cstring>

#include "draw/surface/create.h"
#include "draw/surface/picture_budget.h"
#include "foundation/log.h"
#include "platform/gfx/bmp_cache.h"

bool DDLoadBitmaps(DDSURFACEDATA* lpTable, const int* lpIndices, int nCount) {
  // A file named by several slots (a picture, its mirror, their system-memory copies) is
  // read and decoded once for the whole list.
  const plat::gfx::BmpLoadScope pictures;
  // Each index selects both the record in lpTable and its definition in g_lpBmpDefs. A required
  // slot that fails ends the loop, and the slots loaded before it stay loaded.
  for (int i = 0; i < nCount; ++i) {
    const int k = lpIndices[i];
    DDSURFACEDATA* sd = &lpTable[k];
    // Loading over a filled slot must give up the old surface first, or its resources and its
    // share of the budget would be lost.
    DDReleaseSurfaceData(sd);
    const DDBMPDEF& def = g_lpBmpDefs[k];
    if (std::strcmp(def.szFile, "E") != 0) {
      const int r = DDCreateSurfaceFromFile(sd, def.szFile, def.bColorKey, g_nBpp, def.nDDMem, def.nD3DMem, def.bShare,
                                            def.bIndexMap, def.nMirrorW, def.nMirrorH, 0);
      if (!DDReportCreateError(r) && !def.bOptional) {
        ErrorBoxF("%s の読み込みに失敗！", def.szFile);
        return false;
      }
    } else if (!DDCreateCountedSurface(sd, def.nEmptyW, def.nEmptyH, def.bColorKey, def.nDDMem, def.nD3DMem,
                                       def.bShare) &&
               !def.bOptional) {
      OutOfMemory();
      return false;
    }
  }
  return true;
}

bool DDCreateCountedSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nDDMem, int nMemType,
                            int bShare) {
  if (!lpSD) return false;
  // A shared surface holds no dots of its own.
  if (!bShare && !picture_budget::Fits(nWidth, nHeight)) {
    WriteLog("絵の合計が %lld ドットを超えるため %d x %d の面を作りません",
             static_cast<long long>(picture_budget::Limit()), nWidth, nHeight);
    return false;
  }
  if (!DDCreateSurface(lpSD, nWidth, nHeight, bColorKey, nDDMem, nMemType, bShare, 0)) return false;
  if (bShare) return true;
  // The budget is keyed by the back-end part's address, the same pointer DDReleaseSurfaceData
  // later passes to Release.
  const void* owner = lpSD->lpDT ? static_cast<const void*>(lpSD->lpDT) : static_cast<const void*>(lpSD->lpDDPart);
  picture_budget::Hold(owner, nWidth, nHeight);
  return true;
}

namespace {

DDBMPDEF EmptyDef(int bColorKey, int nDDMem, int nMemType, int bShare) {
  DDBMPDEF def;
  std::memset(&def, 0, sizeof(def));
  def.bColorKey = bColorKey;
  def.nDDMem = nDDMem;
  def.nD3DMem = nMemType;
  def.bShare = bShare;
  return def;
}

// After a vector has moved its records, the surface list points at them again (found by
// their texture numbers).
void Relink(std::vector<DDSURFACEDATA>& vSD) {
  for (DDSURFACEDATA& sd : vSD) {
    // Shared records own no texture number, and a record just added has no Direct3D part yet.
    if (!sd.lpDT || sd.lpShare) continue;
    RelistSurface(sd.lpDT->nTextureNo, &sd);
  }
}

}  // namespace

bool DDAddSurface(std::vector<DDSURFACEDATA>& vSD, std::vector<DDBMPDEF>& vDef, int nWidth, int nHeight,
                  int bColorKey, int nDDMem, int nMemType, int bShare) {
  const DDSURFACEDATA* before = vSD.data();
  vSD.emplace_back();
  // A changed data() means the vector reallocated, so the surface list still holds addresses in
  // the old block.
  if (vSD.data() != before) Relink(vSD);
  // The definition goes in before the surface is made, so both containers grow together even when
  // creation fails.
  vDef.push_back(EmptyDef(bColorKey, nDDMem, nMemType, bShare));
  return DDCreateCountedSurface(&vSD.back(), nWidth, nHeight, bColorKey, nDDMem, nMemType, bShare);
}

bool DDAddSurfaceList(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, int nWidth, int nHeight, int bColorKey,
                      int nDDMem, int nMemType, int bShare) {
  lSD.emplace_back();
  lDef.push_back(EmptyDef(bColorKey, nDDMem, nMemType, bShare));
  return DDCreateCountedSurface(&lSD.back(), nWidth, nHeight, bColorKey, nDDMem, nMemType, bShare);
}

bool DDInsertSurface(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, int nIndex, int nWidth, int nHeight,
                     int bColorKey, int nDDMem, int nMemType, int bShare) {
  if (nIndex >= static_cast<int>(lSD.size()))
    return DDAddSurfaceList(lSD, lDef, nWidth, nHeight, bColorKey, nDDMem, nMemType, bShare);
  // A negative index inserts at the front; one at or past the end was appended above.
  if (nIndex < 0) nIndex = 0;
  auto sd = lSD.begin();
  auto def = lDef.begin();
  for (int i = 0; i < nIndex; ++i) {
    ++sd;
    // The definition list may be the shorter one; its iterator then stops at the end and the new
    // definition is appended.
    if (def != lDef.end()) ++def;
  }
  lSD.emplace(sd);
  lDef.insert(def, EmptyDef(bColorKey, nDDMem, nMemType, bShare));
  return DDCreateCountedSurface(&lSD.At(nIndex), nWidth, nHeight, bColorKey, nDDMem, nMemType, bShare);
}

// The record is found by its address, not its contents. Returns 1 when it was removed and 0 when
// the list does not hold it.
int DDRemoveSurface(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, DDSURFACEDATA* lpSD) {
  int pos = 0;
  for (auto it = lSD.begin(); it != lSD.end(); ++it, ++pos) {
    if (&*it != lpSD) continue;
    DDReleaseSurfaceData(&*it);
    lSD.erase(it);
    auto def = lDef.begin();
    for (int i = 0; i < pos && def != lDef.end(); ++i) ++def;
    if (def != lDef.end()) lDef.erase(def);
    return 1;
  }
  return 0;
}

void DDReleaseSurfaceVec(std::vector<DDSURFACEDATA>& vSD) {
  for (DDSURFACEDATA& sd : vSD) DDReleaseSurfaceData(&sd);
}

void DDReleaseSurfaceList(cSafeList<DDSURFACEDATA>& lSD) {
  for (DDSURFACEDATA& sd : lSD) DDReleaseSurfaceData(&sd);
}
