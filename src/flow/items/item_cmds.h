// Item command lists: the commands an item carries run all at once, in order, on the
// hero when the item is applied.  Kinds from 2 on run the implementations of the flow
// commands (kind + 15); "フローの変更" exists only here.
#pragma once

class cCharaBase;
class cFlowCmd;

using ItemCmdFunc = int (*)(cCharaBase& chara, cFlowCmd& cmd);
constexpr int kItemCmdKinds = 25;
// Handlers by ItemCmdType: 0 goes on, non-zero stops the list.
extern const ItemCmdFunc ItemCmdTable[kItemCmdKinds];

// "フローの変更": adds, replaces or deletes flows of chara by group.  From a list
// (bDeferred 0) while the first hero is the acting character, a copy of the command is
// queued on the hero instead, which replays it (bDeferred 1) after its flow pass.
int CmdFlowChange(cCharaBase& chara, cFlowCmd& cmd, int bDeferred);

// Captions of "フローの変更": its modes (add, change, delete) and its flow groups
// (0 every flow, 1 to 26 "A" to "Z"); each ends with an empty entry.
extern const char* const FlowChangeModeLabels[4];
extern const char* const FlowGroupLabels[28];
