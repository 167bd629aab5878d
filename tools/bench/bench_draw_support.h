// What the drawing benchmarks share: a folder of 8-bit pictures written once, and the
// layer opened on one back end and depth with a 71-entry surface table read from it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/surface/surface.h"

// One 8-bit picture: index(x, y) is each dot's palette entry.
struct BENCHPICTURE {
  const char* lpName;
  int nWidth, nHeight;
  int (*index)(int, int);
};

// A temporary folder holding pal.bmp (16 x 24: 8 rows of entry 0, then the 256 entries)
// and the given pictures, all on the same palette.
class cBenchFolder {
 public:
  // Entry 0 of the palette is the transparent magenta; the others come from colour(i).
  cBenchFolder(const char* lpPrefix, PALETTEENTRY (*colour)(int), std::initializer_list<BENCHPICTURE> pictures = {});
  cBenchFolder(const cBenchFolder&) = delete;
  cBenchFolder& operator=(const cBenchFolder&) = delete;
  ~cBenchFolder();  // removes the folder

  const std::string& Path() const { return m_strPath; }

 private:
  void WritePicture(const BENCHPICTURE& pic) const;

  std::string m_strPath;
  PALETTEENTRY m_Pal[256];
};

// The layer open on one configuration while the object lives, working from the folder
// (the old working folder is put back on closing).  Every entry is defined as "E"
// until Define names its picture.
class cBenchLayer {
 public:
  cBenchLayer();
  ~cBenchLayer();
  cBenchLayer(const cBenchLayer&) = delete;
  cBenchLayer& operator=(const cBenchLayer&) = delete;

  void Define(int k, const char* lpFile, int key = 0, int share = 0, int mirrorW = 0);
  // Opens the layer (window mode at 32 bits, full screen otherwise) with the palette and
  // the transparent colour from pal.bmp.  False when any of it failed.
  bool Open(const cBenchFolder& folder, bool d3d, int bpp);
  bool Load(std::initializer_list<int> entries);

  std::vector<DDSURFACEDATA> m_Table = std::vector<DDSURFACEDATA>(71);
  std::vector<DDBMPDEF> m_Defs = std::vector<DDBMPDEF>(71);

 private:
  std::string m_strOldDir;
};
