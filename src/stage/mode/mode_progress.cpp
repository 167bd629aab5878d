#include "stage/mode/mode_progress.h"

cProgressData g_Progress;
