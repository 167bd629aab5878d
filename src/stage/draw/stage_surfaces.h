// The picture surfaces of stage play: the stage set of the slot table (65 slots), of
// which the eight background slots are loaded again for a following sub-stage, and
// the background slots' definitions taken from the stage's layers.
#pragma once

// The stage set: slots 2..47, 49..51 and 55..70.
constexpr int kStageSlotCount = 65;
// The background slots 55..62, one per background layer.
constexpr int kBackSlotFirst = 55;
constexpr int kBackSlotCount = 8;

const int* StageSlots();
const int* BackSlots();

// Each background slot's file: the picture of the play stage's layer of that index
// when the layer is not a plain fill, else empty.
void SetBackSlotFiles();
// Loads the stage set (backOnly 0) or only the background slots (backOnly 1); false
// when a slot that must be there cannot be loaded (the loader has reported it).
bool LoadStageSurfaces(int backOnly);
// Releases the stage set, the stage's character, sword and effect picture groups, and
// the surfaces of the attempt's pictures and messages.
void ReleaseStageSurfaces();

// The loader of a slot list; DDLoadBitmaps over the slot table unless tests set one.
using SurfaceLoader = bool (*)(const int* slots, int count);
void SetSurfaceLoader(SurfaceLoader loader);
