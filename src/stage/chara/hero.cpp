/*
 * Sets up and steps the player's character: its boxes, its movement with the view following it,
 * and the flow changes it asks for. Update clears the per-step flags, lets the flows act and only
 * then applies the changes they queued, so the flow list is not altered by them while it is being
 * stepped. MoveX and MoveY change the position and then go through AdjustX and AdjustY, which move
 * the view before clamping the hero. Sizes come from the stage data and are worked out again
 * whenever the move type changes.
 */
#include "stage/chara/hero.h"

#include <algorithm>
#include <iterator>

#include "data/project/stage_data.h"
#include "flow/items/item_cmds.h"
#include "stage/chara/chara.h"
#include "stage/chara/stage_lists.h"
#include "stage/object/object_calls.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/motion.h"

cHero::cHero() = default;
cHero::~cHero() = default;

cHero::cHero(const cHero& other) : cCharaBase(other) {
  BindRunStates();
  CopyHeroMembers(other);
}

cHero& cHero::operator=(const cHero& other) {
  if (this != &other) {
    CopyChara(other);
    CopyHeroMembers(other);
  }
  return *this;
}

// m_QueuedFlows is left out because it only saves repeated copying within a pass; a missing entry
// is made again by QueueFlowChange. The pending changes are copied and share their constant flow
// lists with the other hero.
void cHero::CopyHeroMembers(const cHero& other) {
  m_pInput = other.m_pInput;
  m_nJumpHold = other.m_nJumpHold;
  m_bJumpReady = other.m_bJumpReady;
  m_bNoJump = other.m_bNoJump;
  m_dBlockAccelBase = other.m_dBlockAccelBase;
  m_bJumpStepped = other.m_bJumpStepped;
  m_bDropDirKeys = other.m_bDropDirKeys;
  m_bDropButtons = other.m_bDropButtons;
  m_nPrevDir = other.m_nPrevDir;
  m_Contacts = other.m_Contacts;
  m_nBlockEffect = other.m_nBlockEffect;
  m_dBlockFactor = other.m_dBlockFactor;
  m_nBlockSteps = other.m_nBlockSteps;
  m_nBlockWork = other.m_nBlockWork;
  m_nHeroSteps = other.m_nHeroSteps;
  m_PickBox = other.m_PickBox;
  m_Rects = other.m_Rects;
  m_PendingChanges = other.m_PendingChanges;
  m_pPrevFootBlock = other.m_pPrevFootBlock;
}

void cHero::Setup(int key, cCharaData& data, double homeX, double homeY) {
  // Written to the caller's data, before InitState receives it, so a scale of 0 does not reach the
  // size calculations.
  if (data.m_cScale == 0) data.m_cScale = 1;
  InitState(&data, homeX, homeY, 0);
  int offX = 0, offY = 0, w = 0, h = 0;
  GetBoxSize(offX, offY, w, h);
  cStageObj::Setup(key, m_Data.m_cSide, m_Data.m_cPlayer, m_Data.m_cGroup, m_Data.m_sPicture, nullptr, 0, offX, offY,
                   w, h, 32, 32, 1, MOVETYPE_WALK, 0);
  m_pInput = &g_Inputs.At(m_nPlayer);
  // Called without scaling because SetScale follows; the base sizes must be those of scale 1.
  ChangeMoveType(m_Data.m_cFlying, false);
  SetScale(m_Data.m_cScale, 1);
  m_nDir = m_nPrevDir = m_Data.m_cFacing;
  m_bCeilingHit = 0;
  m_bNoJump = 0;
  m_nJumpHold = 0;
  m_bJumpReady = 1;
  m_bDropDirKeys = m_bDropButtons = 0;
  m_dBlockAccelBase = 4.0 / g_PlayStage.m_nSubSteps;
  m_nBlockEffect = 0;
  m_dBlockFactor = 0;
  m_nBlockSteps = 0;
  m_nBlockWork = 0;
  m_nHeroSteps = 0;
  // Has to follow the move type and scale calls, as the list takes its widths and heights from the
  // boxes and sorts by them.
  UpdateRectList();
  m_Contacts.clear();
  SetupFlows(m_Data.m_Flows, false, -1);
}

void cHero::GetBoxSize(int& offX, int& offY, int& w, int& h) {
  const cStageData& s = g_PlayStage;
  // A damaged size is brought within 16 M dots, beyond any stage, so that the box's
  // sums with positions and steps stay in the int range.
  constexpr int kMostBoxDots = 1 << 24;
  w = std::clamp(m_bFlying ? s.m_nHeroBlockFlyW : s.m_nHeroBlockW, -kMostBoxDots, kMostBoxDots);
  h = std::clamp(m_bFlying ? s.m_nHeroBlockFlyH : s.m_nHeroBlockH, -kMostBoxDots, kMostBoxDots);
  const int align = m_bFlying ? s.m_nHeroBlockFlyAlign : s.m_nHeroBlockAlign;
  // The box is centred in a 32-dot cell: a width of 20 gives an offset of 6, and a width of 48
  // gives -8, so it sticks out equally on both sides. Bottom alignment with a height of 24 gives a
  // vertical offset of 8.
  offX = (32 - w) >> 1;
  offY = align == BOXALIGN_BOTTOM ? 32 - h : (32 - h) >> 1;
}

void cHero::ChangeMoveType(int moveType, bool bScale) {
  const int wasFlying = m_bFlying;
  m_Data.m_cFlying = static_cast<uint8_t>(moveType);
  SetMoveType(moveType);
  if (wasFlying != m_bFlying) m_nMoveTypeWait = 2;
  // Only the change from flying to not flying stops the hero; taking off keeps its speed and
  // acceleration.
  if (wasFlying && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dAccelX = m_dAccelY = 0;

  int offX = 0, offY = 0, w = 0, h = 0;
  GetBoxSize(offX, offY, w, h);
  // Current and base values are both set to the unscaled size here, so a caller that passes bScale
  // as false must apply the scale itself.
  m_nWidth = m_nBaseWidth = w;
  m_nHeight = m_nBaseHeight = h;
  m_nPicW = m_nBasePicW = 32;
  m_nPicH = m_nBasePicH = 32;
  m_nPicOffX = m_nBasePicOffX = offX;
  m_nPicOffY = m_nBasePicOffY = offY;

  const cStageData& s = g_PlayStage;
  switch (m_Data.m_cBodyBox) {
    case BODYBOX_SHOT:
      SetCellBox(false, s.m_nHeroShotW, s.m_nHeroShotH);
      break;
    case BODYBOX_ATTACK:
      SetCellBox(false, s.m_nHeroShotBoxW, s.m_nHeroShotBoxH);
      break;
    case BODYBOX_32:
      SetCellBox(false, 32, 32);
      break;
    default:
      if (m_bFlying) {
        SetCellBox(s.m_nHeroCharaFlyAlign == BOXALIGN_BOTTOM, s.m_nHeroCharaFlyW, s.m_nHeroCharaFlyH);
      } else {
        SetCellBox(s.m_nHeroCharaAlign == BOXALIGN_BOTTOM, s.m_nHeroCharaW, s.m_nHeroCharaH);
      }
      break;
  }
  // The shot and pick-up boxes do not depend on the body box chosen above, but they share the
  // offsets of the block box.
  charapass::SetCentredBox(m_ShotBox, s.m_nHeroShotW, s.m_nHeroShotH, offX, offY);
  charapass::SetCentredBox(m_PickBox, s.m_nHeroPickW, s.m_nHeroPickH, offX, offY);

  if (bScale) {
    // The sizes of scale 1 stay the base of later changes of the scale; only the
    // scaled values take the giant scale.
    const int k = Scale();
    m_nWidth = k * m_nBaseWidth;
    m_nHeight = k * m_nBaseHeight;
    m_nPicW = k * m_nBasePicW;
    m_nPicH = k * m_nBasePicH;
    m_nPicOffX = k * m_nBasePicOffX;
    m_nPicOffY = k * m_nBasePicOffY;
    ScaleBoxes(k);
  }
  // Comes last because the display rectangles copy the final, possibly scaled, sizes.
  UpdateRectList();
}

void cHero::ScaleBoxes(int scale) {
  for (HITBOX* box : {&m_BodyBox, &m_ShotBox, &m_PickBox}) charapass::ScaleBox(*box, scale);
}

void cHero::UpdateBoxX() {
  for (HITBOX* box : {&m_BodyBox, &m_ShotBox, &m_PickBox}) charapass::PlaceBoxX(*box, m_dX);
}

void cHero::UpdateBoxY() {
  for (HITBOX* box : {&m_BodyBox, &m_ShotBox, &m_PickBox}) charapass::PlaceBoxY(*box, m_dY);
}

namespace {
// The view follows the box's centre, within the axis's limits, unless it scrolls by
// itself.  A scroll window smaller than the view keeps the view at its minimum, as the
// axis's own clamp does: the far limit never pulls it before the near one.
void FollowWithView(cScrollAxis& axis, double pos, int size) {
  if (axis.m_bAuto) return;
  const int half = axis.m_nView >> 1;
  // p is the view's near edge. With a view of 640, a size of 32 and a position of 1000 it is 1000
  // - (320 - 16) = 696; if the far limit is 1200, the view would end at 1336 and is pulled back to
  // 560.
  double p = pos - (half - (size >> 1));
  if (p < axis.m_nMin) {
    p = axis.m_nMin;
  } else if (axis.m_nMax <= p + axis.m_nView) {
    p = std::max(axis.m_nMax - axis.m_nView, axis.m_nMin);
  }
  axis.m_dPos = p;
}
}  // namespace

int cHero::AdjustX() {
  FollowWithView(g_pModeStage->m_ScrollX, m_dX, m_nWidth);
  return ClampX(m_bFlying ? 0 : 1);
}

int cHero::AdjustY() {
  FollowWithView(g_pModeStage->m_ScrollY, m_dY, m_nHeight);
  return ClampY(m_bFlying ? 0 : 1);
}

int cHero::MoveX() {
  // A forced speed replaces the current one and leaves the acceleration untouched for this step.
  if (m_dForcedX != 0) {
    m_dSpeedX = m_dForcedX;
  } else if (m_dAccelX != 0) {
    Decelerate(m_dAccelX, m_bDecelX);
    if (m_nBlockSteps != 0 && m_nBlockEffect == 3) {
      // The block's factor above 1 pushes the acceleration away from 0; below 1 it
      // pulls it toward 0, never past it.
      const double amount = PerSecondToStep(m_dBlockAccelBase) * (m_dBlockFactor - 1.0);
      // With an amount of -0.5, an acceleration of 0.3 would become -0.2 and is held at 0; the
      // other branch mirrors this for -0.3.
      if (m_dAccelX > 0) {
        m_dAccelX += amount;
        if (m_dAccelX < 0) m_dAccelX = 0;
      } else if (m_dAccelX < 0) {
        m_dAccelX -= amount;
        if (m_dAccelX > 0) m_dAccelX = 0;
      }
    }
    m_dSpeedX += m_dAccelX;
  }
  const double limit = g_PlayStage.m_dSpeedLimitStep;
  // The limit applies to forced speeds as well, since both branches come through here.
  m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
  m_dX += m_dSpeedX;
  AdjustX();
  return 0;
}

int cHero::MoveY() {
  ApplyForcedSpeedY();
  // Acceleration moves the hero vertically only while it flies and no forced speed is set.
  if (m_dForcedY == 0 && m_bFlying && m_dAccelY != 0) {
    Decelerate(m_dAccelY, m_bDecelY);
    m_dSpeedY += m_dAccelY;
  }
  const int c = StepY(m_bFlying ? 0 : 2);
  AdjustY();
  if (!m_bFlying && (c == 5 || c == 6)) return 7;
  return c;
}

int cHero::Update(int bDying) {
  m_bDropDirKeys = m_bDropButtons = 0;
  // Cleared before the flows run: Jump sets it, which both blocks a second jump in the same step
  // and tells the code below that a jump command was active.
  m_bJumpStepped = 0;
  charapass::BeginPass(*this, true);
  const bool bEnded = charapass::StepFlows(*this, bDying, false);
  charapass::ClearScene();
  // Placed before the early return so that changes queued in a step that ended are still applied
  // and do not linger.
  RunPendingFlowChanges();
  if (bEnded) return 1;

  charapass::CleanUpFlows(*this);
  ++m_nHeroSteps;
  charapass::DefaultAnime(*this);
  // Without a jump command in this step the jump state goes back to that of a released key, so the
  // next jump counts its hold from 0.
  if (!m_bJumpStepped) {
    m_nJumpHold = 0;
    m_bJumpReady = 1;
    m_bCeilingHit = 0;
  }
  return m_nHP <= 0 ? 1 : 0;
}

void cHero::RunPendingFlowChanges() {
  // Dropping the lookup does not free lists still in use, because each pending change holds its
  // own share.
  m_QueuedFlows.clear();
  if (m_PendingChanges.empty()) return;
  // Taken out first: a change may queue nothing further, but the list must not grow
  // while it is walked.  One pass for the step's changes, however many (flows that give
  // items that add flows may leave one a flow).
  std::vector<PENDINGFLOWCHANGE> pending;
  pending.swap(m_PendingChanges);
  std::vector<FLOWCHANGE> changes;
  changes.reserve(pending.size());
  // These are raw pointers into lists owned by pending, which therefore has to live until
  // ChangeFlows returns.
  for (const PENDINGFLOWCHANGE& p : pending) changes.push_back(FLOWCHANGE{p.nMode, p.cGroup, p.pFlows.get()});
  ChangeFlows(changes);
}

void cHero::QueueFlowChange(const cFlowCmd& cmd) {
  const FLOWCHANGE change = FlowChangeOf(cmd);
  PENDINGFLOWCHANGE p{change.nMode, change.cGroup, nullptr};
  if (change.nMode != FLOWCHANGE_DELETE) {
    // The address finds the entry and the instance number confirms it is still the same command. A
    // command run by 100 flows in one pass leaves 100 pending changes but one copy of its flows.
    // The change keeps no reference to cmd.
    FlowCopy& copy = m_QueuedFlows[&cmd];
    if (!copy.second || copy.first != cmd.m_Instance.Get())
      copy = FlowCopy(cmd.m_Instance.Get(), std::make_shared<const cSafeVector<cFlow>>(cmd.m_Flows));
    p.pFlows = copy.second;
  }
  m_PendingChanges.push_back(std::move(p));
}

bool cHero::NotInContactList(int key) const {
  return std::find(m_Contacts.begin(), m_Contacts.end(), key) == m_Contacts.end();
}

void cHero::RemoveContact(int key) { m_Contacts.remove(key); }

void cHero::KeepPrevBlock() { m_pPrevFootBlock = m_pLastFootBlock; }

void cHero::KeepPrevFacing() { m_nPrevDir = m_nDir; }

// The cast is unchecked, so element 0 must really be a cHero.
cHero* FirstHero() { return g_Heroes.empty() ? nullptr : static_cast<cHero*>(g_Heroes[0]); }

void SetFirstHeroJumpReady() {
  if (cHero* hero = FirstHero()) hero->m_bJumpReady = 1;
}

void RefreshScreenRect(cCharaBase& chara) {
  // UpdateScreenRectInt belongs to cHero alone, so a base reference has to be cast to reach it.
  if (auto* hero = dynamic_cast<cHero*>(&chara)) {
    hero->UpdateScreenRectInt();
  } else {
    chara.UpdateScreenRect();
  }
}
