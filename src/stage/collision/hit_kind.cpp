/*
 * Evaluates a block's conditions first, if it has some, then its pass kind, and last its own hit
 * kind.
 */
#include "stage/collision/hit_kind.h"

#include "data/records/block_data.h"
#include "stage/activity/block_conditions.h"

int8_t GetHitKind(cBlockData& block, int blockKind) {
  if (!block.m_Conds.empty() && !CheckBlockConditions(block)) return 0;
  if (blockKind == block.m_cPassKind) return 0;
  const int kind = block.m_cHit;
  return kind == BLOCKHIT_SOLID || kind == BLOCKHIT_DEADLY ? static_cast<int8_t>(kind) : 0;
}
