// Placeholder: replaced by the picture sources.
#include "stage/draw/draw_source.h"

void SetupDrawSource(DRAWSOURCE& src, int, int, int, int, const cCharaBase*, int) { src = DRAWSOURCE{}; }
void DrawIcon(DDSURFACEDATA*, int, int, int, int, int) {}
