// "system" (data\System.dat) and "option" (user_data\Option.dat).
#include "data/option_data.h"
#include "data/system_data.h"
#include "kinds.h"

namespace {
const RecdumpKindRegistrar regSystem({"system", [](const std::string& n) { return RecdumpNameIs(n, "System.dat"); },
                                      RecdumpDumpRoot<cSystemData>, RecdumpWriteRoot<cSystemData>});
const RecdumpKindRegistrar regOption({"option", [](const std::string& n) { return RecdumpNameIs(n, "Option.dat"); },
                                      RecdumpDumpRoot<cOptionData>, RecdumpWriteRoot<cOptionData>});
}  // namespace
