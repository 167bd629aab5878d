// Placeholder: replaced by the item command lists.
#include "stage/chara/chara_base.h"

int cCharaBase::RunItemCmds(cSafeVector<cFlowCmd>&) { return m_nHP <= 0 ? 2 : 0; }
