// Loading a table's surfaces from their bitmap definitions, and surfaces kept in
// vectors and lists beside their definitions.
#pragma once
#include <list>
#include <vector>

#include "draw/surface/surface.h"
#include "foundation/safe_container.h"

bool DDLoadBitmaps(DDSURFACEDATA* lpTable, const int* lpIndices, int nCount);

// An empty surface made as DDCreateSurface makes it, whose dots count in the picture
// budget (picture_budget.h) while it is held, as a picture's do; false, nothing made
// and a line in the log when they would take the budget past its limit.  The surfaces
// of the lists below and the empty ones of a table are made so.
bool DDCreateCountedSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nDDMem, int nMemType,
                            int bShare);

bool DDAddSurface(std::vector<DDSURFACEDATA>& vSD, std::vector<DDBMPDEF>& vDef, int nWidth, int nHeight,
                  int bColorKey, int nDDMem, int nMemType, int bShare);
bool DDAddSurfaceList(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, int nWidth, int nHeight, int bColorKey,
                      int nDDMem, int nMemType, int bShare);
bool DDInsertSurface(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, int nIndex, int nWidth, int nHeight,
                     int bColorKey, int nDDMem, int nMemType, int bShare);
int DDRemoveSurface(cSafeList<DDSURFACEDATA>& lSD, cSafeList<DDBMPDEF>& lDef, DDSURFACEDATA* lpSD);
void DDReleaseSurfaceVec(std::vector<DDSURFACEDATA>& vSD);
void DDReleaseSurfaceList(cSafeList<DDSURFACEDATA>& lSD);
