#include "draw/blit/batch.h"

// Until the queues are built every quad is drawn at once.
void DDBeginFill() {}
void DDEndFill() {}
void DDBeginBatch(int) {}
int DDEndBatch() { return 1; }
void DDBatchTexture(DDSURFACEDATA*) {}
