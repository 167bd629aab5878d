// Strips of the locked pixel effects: blur, mosaic and lens over the character picture.
#include "draw/blit/blit.h"
#include "draw/effect/blur.h"
#include "draw/effect/lens.h"
#include "draw/effect/mosaic.h"
#include "strip.h"

void AddPixelEffectStrips(std::vector<EffectStrip>& strips) {
  // Strength 1 to 4, as the character effect's data allows.
  strips.push_back({"blur", [](DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int step) {
                      const int r = 1 + (step * 3 + 4) / 5;
                      DDBlur(lpDst, x, y, w, h, r, r, lpChara, 0, 0, 1);
                    }});
  // Cells of 1 to 16 dots.
  strips.push_back({"mosaic", [](DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int step) {
                      DDMosaic(lpDst, x, y, w, h, 1 + step * 3, lpChara, 0, 0, 1);
                    }});
  // The picture with a lens over its middle, distance 100 (weakest) down to 0 (strongest).
  strips.push_back({"lens", [](DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int step) {
                      DDBlt(lpDst, x, y, w, h, lpChara, 0, 0, 1);
                      const int r = (w < h ? w : h) / 2 - 1;
                      DDLens(lpDst, x + w / 2, y + h / 2, r, 100 - step * 20, lpChara, w / 2, h / 2, 1, 0);
                    }});
}
