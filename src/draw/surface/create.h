// Surfaces: empty surfaces, pictures loaded from BMP files, their release, and the
// Direct3D texture-size rules.
#pragma once
#include "draw/surface/surface.h"

// Creation results of DDCreateSurfaceFromFile (or a failing Direct3D result, negative).
constexpr int DDCREATE_OK = 0;
constexpr int DDCREATE_MIRROR_ERR = 1;
constexpr int DDCREATE_SURFACE_ERR = 4;
constexpr int DDCREATE_LOADIMAGE_ERR = 8;
constexpr int DDCREATE_COLORKEY_ERR = 9;

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nDDMem, int nMemType, int bShare,
                     int bRestore);
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFile, int bColorKey, int nBpp, int nDDMem, int nMemType,
                            int bShare, int bIndexMap, int nMirrorW, int nMirrorH, int bRestore);
bool DDReportCreateError(int nResult);
void DDAdjustTextureSize(int* lpWidth, int* lpHeight);
bool DDCheckTextureSize(int nWidth, int nHeight);
// The largest width and height a surface of the running back end may have (the
// texture limits of the Direct3D device, else the DirectDraw limit of 16384 a side).
void DDLargestSurface(int* lpWidth, int* lpHeight);
int DDCheckBmpSize(int* lpLarger, const char* lpFile, int nWidth, int nHeight);

void DDReleaseSurfaceData(DDSURFACEDATA* lpSD);
inline void DDReleaseSurface(DDSURFACEDATA* lpSD) { DDReleaseSurfaceData(lpSD); }
