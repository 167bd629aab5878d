// The carried-item icon above a character is the icon of the item's picture.
#include "stage/chara/chara.h"
#include "stage/draw/draw_source.h"

void DrawItemIcon(DDSURFACEDATA* target, int x, int y, int kind, int index, int row) {
  DrawIcon(target, x, y, kind, index, row);
}
