// The strips of the blit-built effects: wave, split, burst, turn in depth and circle,
// each over kStripSteps growing values.
#include "draw/effect/blit_effects.h"
#include "strip.h"

// Each strip is a lambda that captures nothing and makes a single effect call, so its look depends
// wholly on the numbers it works out from the step n, 0 to 5.
void AddBlitEffectStrips(std::vector<EffectStrip>& strips) {
  strips.push_back({"wave (rows)", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      DDBltWave(dst, x, y, w, h, 2, 1.0 + 1.5 * n, 60 * n, 2, chara, 0, 0, 1, 0);
                    }});
  strips.push_back({"wave (columns)", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      DDBltWave(dst, x, y, w, h, 2, 1.0 + 1.5 * n, 60 * n, 2, chara, 0, 0, 1, 1);
                    }});
  // Four splits, the band rounded up.
  strips.push_back({"split (rows)", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      // With h = 50 the band is 53 / 4 = 13 and four bands cover 52 rows; rounding
                      // down would leave 2 rows for a fifth.
                      DDBltInterlace(dst, x, y, w, h, (h + 3) / 4, 3 * n, chara, 0, 0, 1, 0);
                    }});
  strips.push_back({"split (columns)", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      DDBltInterlace(dst, x, y, w, h, (w + 3) / 4, 3 * n, chara, 0, 0, 1, 1);
                    }});
  strips.push_back({"burst", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      DDBltBurst(dst, x, y, w, h, chara, 0, 0, 4 * n, 1);
                    }});
  // Over the steps the picture turns once round (4 x w / 2 phases).
  strips.push_back({"turn in depth", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      // Multiplying before dividing keeps the steps even: w = 50 gives 0, 16, 33,
                      // 50, 66 and 83, one step short of the full 100.
                      DDBltFlip(dst, x, y, w, h, chara, 0, 0, chara, 0, 0, w, h, 1, n * 2 * w / kStripSteps, 0);
                    }});
  strips.push_back({"circle", [](DDSURFACEDATA* dst, int x, int y, DDSURFACEDATA* chara, int w, int h, int n) {
                      const int r = (w > h ? w : h) / 2;
                      // With r = 24 the radius goes 24, 20, 16, 12, 8, 4; n stops at 5, so it does
                      // not reach 0.
                      DDCircleCopy(dst, x + w / 2, y + h / 2, w / 2, h / 2, r - r * n / kStripSteps, 2, chara, w / 2,
                                   h / 2, 1);
                    }});
}
