// What the block under the hero's feet does to it: its effect (a spring, no jumping,
// a speed factor, a conveyor to the left or right) and the item it hands out.
#include "data/project/stage_data.h"
#include "data/records/block_data.h"
#include "data/records/item_data.h"
#include "foundation/request.h"
#include "stage/activity/give_item_hook.h"
#include "stage/chara/hero.h"
#include "stage/collision/hit_kind.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {

constexpr int kSoundSpring = 10;
// One second of sub-steps per sub-step of a frame.
constexpr int kBlockItemFrames = 60;

bool StandsOnSolid(cHero& hero) {
  return hero.m_pFootBlock && GetHitKind(*hero.m_pFootBlock, hero.m_nBlockKind) != 0;
}

// Jumping, or falling once the airborne limit has passed.  A hero standing still has
// no foot block in most sub-steps (its feet reach the block's row only in the sub-step
// gravity has pulled them a whole dot down and the landing sets them back), so a
// missing foot block does not mean it has left the ground.
bool InTheAir(const cHero& hero) { return hero.m_bJumping || hero.m_bFalling; }

// Arms the effect of the block under the feet.
void ArmBlockEffect(cHero& hero, const cBlockData& block) {
  const int value = block.m_nEffectValue;
  switch (block.m_cEffect) {
    case BLOCKEFFECT_JUMP:
      RequestSound(kSoundSpring);
      hero.m_dSpeedY = hero.JumpSpeedForHbl(static_cast<int8_t>(value));
      hero.m_bJumpStarted = hero.m_bJumping = 1;
      hero.m_bJumpReady = 0;
      hero.m_nJumpHold = hero.JumpTime(hero.m_dSpeedY);
      break;
    case BLOCKEFFECT_NO_JUMP:
      hero.m_bNoJump = 1;
      break;
    case BLOCKEFFECT_SPEED:
      hero.m_nBlockEffect = BLOCKEFFECT_SPEED;
      hero.m_dBlockFactor = value * 0.01;
      hero.m_nBlockSteps = g_PlayStage.m_nSubSteps;
      break;
    case BLOCKEFFECT_LEFT:
    case BLOCKEFFECT_RIGHT:
      hero.m_nBlockEffect = block.m_cEffect;
      hero.m_dBlockFactor = value * 0.1 / g_PlayStage.m_dSubSteps;
      hero.m_nBlockSteps = g_PlayStage.m_nSubSteps;
      break;
    default:
      break;
  }
  if (block.m_cEffect != BLOCKEFFECT_NO_JUMP) hero.m_bNoJump = 0;
}

// The running effect's share of this sub-step.
void RunBlockEffect(cHero& hero) {
  switch (hero.m_nBlockEffect) {
    case BLOCKEFFECT_RIGHT:
      hero.m_dSpeedX += hero.m_dBlockFactor;
      if (hero.m_dAccelX < 0) hero.m_dAccelX = 0;
      break;
    case BLOCKEFFECT_LEFT:
      hero.m_dSpeedX -= hero.m_dBlockFactor;
      if (hero.m_dAccelX > 0) hero.m_dAccelX = 0;
      break;
    case BLOCKEFFECT_SPEED:
      hero.m_dSpeedX *= hero.m_dBlockFactor;
      break;
    default:
      break;
  }
  hero.m_nBlockSteps -= 1;
  if (hero.m_nBlockSteps <= 0) {
    hero.m_nBlockSteps = 0;
    // Pressed onto the ground as the effect ends, so the feet find the block again.
    if (hero.m_dSpeedY >= 0) hero.m_dSpeedY += 1.0;
  }
}

}  // namespace

int cModeStage::ApplyBlockEffect(cHero& hero) {
  if (hero.m_bFlying) return 0;
  if (hero.m_nBlockSteps == 0 && StandsOnSolid(hero)) ArmBlockEffect(hero, *hero.m_pFootBlock);
  if (hero.m_nBlockSteps != 0) RunBlockEffect(hero);
  return 0;
}

int cModeStage::TakeBlockItem(cHero& hero) {
  if (hero.m_bFlying) return 0;
  bool bTaken = false;
  if (hero.m_nBlockWork == 0 && StandsOnSolid(hero) && hero.m_pFootBlock->m_cItemSource != 0) {
    const cBlockData& block = *hero.m_pFootBlock;
    if (cItemData* data = FindItemData(block.m_cItemSource, block.m_sItemIndex)) {
      cItem item;
      item.Setup(-1, *data, 0);
      item.m_bActive = 1;
      if (int result = GiveItem(item, hero)) return result;
    }
    hero.m_nBlockWork = kBlockItemFrames * g_PlayStage.m_nSubSteps;
    bTaken = true;
  }
  if (hero.m_nBlockWork != 0) {
    if (InTheAir(hero)) {
      hero.m_nBlockWork = 0;
    } else {
      if (hero.m_nBlockWork > 0) hero.m_nBlockWork -= 1;
      if (hero.m_pFootBlock && hero.m_pLastFootBlock != hero.m_pPrevFootBlock && !bTaken) {
        hero.m_nBlockWork = 0;
        if (hero.m_dSpeedY >= 0) hero.m_dSpeedY += 1.0;
      }
    }
  }
  return 0;
}
