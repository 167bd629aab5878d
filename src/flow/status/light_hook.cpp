#include "flow/status/light_hook.h"

void RebuildLightSurfaces() {}
