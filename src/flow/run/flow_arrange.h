// The arrangements a flow has queued ("アレンジ"), applied to the next command that
// starts; the dispatcher's parameter rules decide what each one changes.
#pragma once

class cCharaBase;
class cFlowCmd;
class cFlowRun;

void ApplyFlowArranges(cFlowCmd& cmd, cCharaBase& chara, cFlowRun* run);
