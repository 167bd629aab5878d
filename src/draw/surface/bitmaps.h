// Loading a table's surfaces from their bitmap definitions, and surfaces kept in
// vectors and lists beside their definitions.
#pragma once
#include <list>
#include <vector>

#include "draw/surface/surface.h"
#include "foundation/safe_container.h"

bool DDLoadBitmaps(DDSURFACEDATA* lpTable, const int* lpIndices, int nCount);

bool DDAddSurface(std::vector<DDSURFACEDATA>& vSD, std::vector<DDBMPDEF>& vDef, int nWidth, int nHeight,
                  int bColorKey, int nDDMem, int nMemType, int bShare);
bool DDAddSurfaceList(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, int nWidth, int nHeight, int bColorKey,
                      int nDDMem, int nMemType, int bShare);
bool DDInsertSurface(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, int nIndex, int nWidth, int nHeight,
                     int bColorKey, int nDDMem, int nMemType, int bShare);
int DDRemoveSurface(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, DDSURFACEDATA* lpSD);
void DDReleaseSurfaceVec(std::vector<DDSURFACEDATA>& vSD);
void DDReleaseSurfaceList(cSafeList<DDSURFACEDATA>& lSD);
