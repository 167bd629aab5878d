// "ranking": a stage's ranking file, user_data\{story|challenge|free}\<stage key>rkg,
// read the way the player reads one (at least five tables after the load) and dumped as
// the file record with its tables and their entries.  --default writes five fresh tables.
#include "kinds.h"
#include "shell/ranking/ranking.h"

namespace {
bool IsRankingName(const std::string& n) { return n.size() > 3 && RecdumpNameIs(n.substr(n.size() - 3), "rkg"); }

const RecdumpKindRegistrar regRanking({"ranking", IsRankingName, RecdumpDumpRoot<cRankingFile>,
                                       RecdumpWriteRoot<cRankingFile>});
}  // namespace
