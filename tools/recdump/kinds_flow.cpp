// "flow" and "flowcmd": a file holding one flow or one command as its root record.
// Flows and commands live inside stage and palette files; these kinds show a single
// one (a fixture, or a body cut out of a larger file) with all its lists and
// sub-records.  No file name selects them; use --kind.
#include "data/flow.h"
#include "kinds.h"

namespace {
const RecdumpKindRegistrar regFlow({"flow", nullptr, RecdumpDumpRoot<cFlow>, RecdumpWriteRoot<cFlow>});
const RecdumpKindRegistrar regFlowCmd({"flowcmd", nullptr, RecdumpDumpRoot<cFlowCmd>, RecdumpWriteRoot<cFlowCmd>});
}  // namespace
