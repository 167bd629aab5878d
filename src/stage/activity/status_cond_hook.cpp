/*
 * Accepts every status condition, so a COND_STATUS entry holds whenever there is a subject.
 */
#include "stage/activity/status_cond_hook.h"

bool CheckStatusCond(const cCond&, cCharaBase&) { return true; }
