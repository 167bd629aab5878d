/*
 * Tests a block's conditions on the first hero by the shared latch rule, with the latch in the
 * block.
 */
#include "stage/activity/block_conditions.h"

#include "data/records/block_data.h"
#include "stage/activity/conditions.h"
#include "stage/chara/hero.h"

int CheckBlockConditions(cBlockData& block) {
  return CheckLatchedConditions(block.m_Conds, block.m_cCondCombine, block.m_cCondLatch, block.m_bCondHeld,
                                FirstHero());
}
