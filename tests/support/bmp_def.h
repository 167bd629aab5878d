// A picture definition for tests, zeroed except for what is given.
#pragma once
#include <cstring>

#include "draw/surface/surface.h"

namespace testing_support {

inline DDBMPDEF MakeBmpDef(const char* file, int bColorKey, int nDDMem, int nD3DMem, int bShare, int nMirrorW,
                           int bOptional = 0, int nEmptyW = 0, int nEmptyH = 0) {
  DDBMPDEF d;
  std::memset(&d, 0, sizeof(d));
  std::strncpy(d.szFile, file, sizeof(d.szFile) - 1);
  d.bColorKey = bColorKey;
  d.nDDMem = nDDMem;
  d.nD3DMem = nD3DMem;
  d.bShare = bShare;
  d.nMirrorW = nMirrorW;
  d.bOptional = bOptional;
  d.nEmptyW = nEmptyW;
  d.nEmptyH = nEmptyH;
  return d;
}

}  // namespace testing_support
