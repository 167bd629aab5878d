// Item command lists: the commands an item carries run all at once, in order, on the
// hero when the item is applied.  Kinds from 2 on run the implementations of the flow
// commands (kind + 15); "フローの変更" exists only here.
#pragma once
#include <cstddef>

class cCharaBase;
class cFlowCmd;
struct FLOWCHANGE;

using ItemCmdFunc = int (*)(cCharaBase& chara, cFlowCmd& cmd);
constexpr int kItemCmdKinds = 25;
// Handlers by ItemCmdType: 0 goes on, non-zero stops the list.
extern const ItemCmdFunc ItemCmdTable[kItemCmdKinds];

// The item lists of one play step run at most kMaxStageFlowCmds commands over all of
// them; a step starts the count again.
void StartItemListStep();
// The commands the item lists have run since.
size_t ItemListCmdsThisStep();

// "フローの変更": adds, replaces or deletes flows of chara by group.  From a list
// (bDeferred 0) while the first hero is the acting character, the change is queued on
// the hero instead (cHero::QueueFlowChange), which applies the step's queued changes
// together after its flow pass (cCharaBase::ChangeFlows); bDeferred 1 applies the
// command at once.
int CmdFlowChange(cCharaBase& chara, cFlowCmd& cmd, int bDeferred);
// The change a "フローの変更" command asks for (its flows stay in the command).
FLOWCHANGE FlowChangeOf(const cFlowCmd& cmd);

// Captions of "フローの変更": its modes (add, change, delete) and its flow groups
// (0 every flow, 1 to 26 "A" to "Z"); each ends with an empty entry.
extern const char* const FlowChangeModeLabels[4];
extern const char* const FlowGroupLabels[28];
