// "worldmap": data\WorldMap.dat.
#include "data/project/world_map.h"
#include "kinds.h"

namespace {
// Letter case is ignored, so "worldmap.DAT" is also taken for this kind without --kind.
const RecdumpKindRegistrar reg({"worldmap", [](const std::string& n) { return RecdumpNameIs(n, "WorldMap.dat"); },
                                RecdumpDumpRoot<cWorldMapData>, RecdumpWriteRoot<cWorldMapData>});
}  // namespace
