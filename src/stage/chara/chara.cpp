/*
 * Builds a stage character from its data record and carries it through the sub-steps. Setup fixes
 * picture, boxes, scale, screen tests and flows. UpdateActivity then calls CheckAppear on the
 * whole list before CheckActive, since characters wake each other through shared link switches.
 * Update runs the flows, Jump only sets the vertical speed and the jump flags, and MoveX and MoveY
 * work out the speed, take the step and clamp the position.
 */
#include "stage/chara/chara.h"

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "foundation/request.h"
#include "foundation/sat_math.h"
#include "stage/mode/mode_stage.h"

cChara::cChara() = default;
cChara::~cChara() = default;

namespace {
// The picture of a character that is not a block character: its size for the ground
// or the air, centred across and centred or bottom-aligned in its cell.
void OtherPictureGeometry(bool bFlying, int& offX, int& offY, int& w, int& h) {
  const cStageData& s = g_PlayStage;
  w = bFlying ? s.m_nOtherBlockFlyW : s.m_nOtherBlockW;
  h = bFlying ? s.m_nOtherBlockFlyH : s.m_nOtherBlockH;
  const int align = bFlying ? s.m_nOtherBlockFlyAlign : s.m_nOtherBlockAlign;
  // Sizes near the ends of int: worked in 64 bits, the offsets saturated.
  offX = SatInt((32 - static_cast<int64_t>(w)) >> 1);
  // For a height of 48 the offset is -16 when bottom-aligned, so the picture rises above the cell,
  // and -8 when centred.
  offY = SatInt(align == BOXALIGN_BOTTOM ? 32 - static_cast<int64_t>(h) : (32 - static_cast<int64_t>(h)) >> 1);
}
}  // namespace

using charapass::SetBox;

void cChara::Setup(int key, cCharaData& data, const cItem* item, double homeX, double homeY, int16_t clone,
                   cCharaBase* parent) {
  (void)parent;  // the caller links the parent once the character is placed
  // This changes the caller's record too, and must come before InitState receives it.
  if (data.m_cScale == 0) data.m_cScale = 1;
  InitState(&data, homeX, homeY, clone);
  const bool bBlock = m_Data.m_cBlockChara != 0;
  int offX = 0, offY = 0, w = 32, h = 32;
  if (!bBlock) OtherPictureGeometry(m_Data.m_cFlying != 0, offX, offY, w, h);
  cStageObj::Setup(key, m_Data.m_cSide, m_Data.m_cPlayer, m_Data.m_cGroup, m_Data.m_sPicture, nullptr, 0, offX, offY,
                   w, h, 32, 32, m_Data.m_cFacing, m_Data.m_cFlying, clone);

  const cStageData& s = g_PlayStage;
  if (bBlock) {
    SetBox(m_BodyBox, 0, 0, 0, 0);
    SetBox(m_ShotBox, 0, 0, 32, 32);
  } else {
    switch (m_Data.m_cBodyBox) {
      case BODYBOX_SHOT:
        SetCellBox(false, s.m_nOtherShotW, s.m_nOtherShotH);
        break;
      case BODYBOX_ATTACK:
        SetCellBox(false, s.m_nOtherShotBoxW, s.m_nOtherShotBoxH);
        break;
      // Takes the picture size worked out above, which need not be 32 by 32.
      case BODYBOX_32:
        SetCellBox(false, w, h);
        break;
      default:
        if (m_bFlying) {
          SetCellBox(s.m_nOtherCharaFlyAlign == BOXALIGN_BOTTOM, s.m_nOtherCharaFlyW, s.m_nOtherCharaFlyH);
        } else {
          SetCellBox(s.m_nOtherCharaAlign == BOXALIGN_BOTTOM, s.m_nOtherCharaW, s.m_nOtherCharaH);
        }
        break;
    }
    charapass::SetCentredBox(m_ShotBox, s.m_nOtherShotW, s.m_nOtherShotH, m_nPicOffX, m_nPicOffY);
  }
  // The boxes get their unscaled sizes above, so the scale is applied after them.
  SetScale(m_Data.m_cScale, 1);

  m_bActNow = 0;
  m_nIconTick = 0;
  if (item) {
    m_Item = *item;
  } else {
    m_Item = cItem();
    m_Item.m_nPicture = 0;
  }
  // Each range drops the test of the other axis: APPEAR_SCREEN_Y skips X, APPEAR_SCREEN_X skips Y,
  // and APPEAR_ALWAYS skips both.
  m_bNoTestX = m_Data.m_cAppearRange == APPEAR_SCREEN_Y || m_Data.m_cAppearRange == APPEAR_ALWAYS;
  m_bNoTestY = m_Data.m_cAppearRange == APPEAR_SCREEN_X || m_Data.m_cAppearRange == APPEAR_ALWAYS;
  m_bActivated = 0;
  m_nSpare = 0;
  m_Anime.Set(m_bFlying ? 0 : 1, 1);
  SetupFlows(m_Data.m_Flows, false, -1);
}

// A block character's two boxes cover its whole picture, so they follow the picture's size instead
// of the scale factor.
void cChara::ScaleBoxes(int scale) {
  if (m_Data.m_cBlockChara != 0) {
    for (HITBOX* box : {&m_BodyBox, &m_ShotBox}) {
      box->nX = box->nY = 0;
      box->nW = m_nWidth;
      box->nH = m_nHeight;
    }
    return;
  }
  charapass::ScaleBox(m_BodyBox, scale);
  charapass::ScaleBox(m_ShotBox, scale);
}

void cChara::UpdateBoxX() {
  charapass::PlaceBoxX(m_BodyBox, m_dX);
  charapass::PlaceBoxX(m_ShotBox, m_dX);
}

void cChara::UpdateBoxY() {
  charapass::PlaceBoxY(m_BodyBox, m_dY);
  charapass::PlaceBoxY(m_ShotBox, m_dY);
}

void cChara::PlaceAtCell(int col, int row) {
  m_dX = (col + g_pModeStage->m_ScrollX.m_nMargin) * 32.0 + m_nBasePicOffX + 0.5;
  m_dY = (row + g_pModeStage->m_ScrollY.m_nMargin) * 32.0 + m_nBasePicOffY;
  ShiftForScale(Scale(), 1);
  AdjustX();
  AdjustY();
}

int cChara::AdjustX() { return ClampX(2); }
int cChara::AdjustY() { return ClampY(2); }

// Raises the character's link switch while it is on screen. UpdateActivity clears the switches at
// the start of each pass, so a raised one lasts for that pass only.
bool cChara::CheckAppear(cSafeVector<uint8_t>& flags) {
  if (!IsOnScreenEx(m_bNoTestX != 0, m_bNoTestY != 0)) {
    m_bSeen = 0;
    return false;
  }
  m_bSeen = 1;
  if (m_Data.m_cLink != 0) flags.At(m_Data.m_sLinkSwitch) = 1;
  return true;
}

// A character neither seen nor linked to a raised switch still acts while it is in the air, so a
// jump is finished off screen. Falling counts only once it has acted before, so one placed in
// mid-air waits until it is seen or woken. A flying character gets no such exception.
bool cChara::CheckActive(cSafeVector<uint8_t>& flags) {
  const bool bUnseen = m_bSeen == 0 && (m_Data.m_cLink == 0 || flags.At(m_Data.m_sLinkSwitch) == 0);
  const bool bSettled = m_bFlying || !(m_bJumping || (m_bActivated && m_bFalling));
  if (bUnseen && bSettled) return false;
  m_bActivated = 1;
  // Drops both screen tests for the following sub-steps, so leaving the screen no longer stops it.
  if (m_Data.m_cActivation == ACTIVATION_ONCE) m_bNoTestX = m_bNoTestY = 1;
  UpdateScreenRect();
  return true;
}

// A forced speed replaces the character's own and skips acceleration. The result comes from the
// step alone; the clamp after it does not change it.
int cChara::MoveX() {
  if (m_dForcedX != 0) {
    m_dSpeedX = m_dForcedX;
  } else if (m_dAccelX != 0) {
    Decelerate(m_dAccelX, m_bDecelX);
    m_dSpeedX += m_dAccelX;
  }
  const int c = StepX(2);
  AdjustX();
  return c == 3 ? 4 : c;
}

// Only a flying character without a forced speed accelerates vertically here. The step's codes are
// mapped by kind: 3 becomes 8 when flying but stays 3 on the ground, while 5 becomes 7 on the
// ground but stays 5 when flying.
int cChara::MoveY() {
  ApplyForcedSpeedY();
  if (m_dForcedY == 0 && m_bFlying && m_dAccelY != 0) {
    Decelerate(m_dAccelY, m_bDecelY);
    m_dSpeedY += m_dAccelY;
  }
  const int c = StepY(2);
  AdjustY();
  if (m_bFlying) return c == 3 || c == 6 ? 8 : c;
  return c == 5 || c == 6 ? 7 : c;
}

// Returns 1 when the flows end the pass or no hit points are left. The scene is cleared before the
// early return, so both ways out leave it cleared; flow clean-up and the default animation are
// skipped on the early one.
int cChara::Update(int bDying) {
  charapass::BeginPass(*this, false);
  const bool bEnded = charapass::StepFlows(*this, bDying, true);
  charapass::ClearScene();
  if (bEnded) return 1;
  charapass::CleanUpFlows(*this);
  charapass::DefaultAnime(*this);
  return m_nHP <= 0 ? 1 : 0;
}

// Outside the 749 mode a command starts at most one jump: it waits for the ground, jumps, and ends
// once the character is on a block again. In the 749 mode each grounded call starts a jump,
// whatever the started flag says.
void cChara::Jump(cCmdRun& run) {
  const bool bGrounded = !m_bFalling && !m_bCeilingHit && !m_bKnockedBack && m_nAirSteps == 0;
  int& started = JumpStartedFlag(run);
  bool bStart = false;
  if (g_SystemData.m_bCompat749) {
    bStart = bGrounded;
  } else if (!started) {
    if (bGrounded) {
      bStart = true;
    } else if (JumpStepCount(run) >= 4 * g_PlayStage.m_nSubSteps) {
      // Gives up after four frames' worth of sub-steps without ground, 20 at 5 sub-steps a frame.
      // The flag is set although no jump took place, so a further call cannot start one.
      started = 1;
      m_bCeilingHit = 0;
      m_bKnockedBack = 0;
      run.m_nCountdown = 0;
    }
  } else if (IsOnBlock()) {
    run.m_nCountdown = 0;
    m_bCeilingHit = 0;
    m_bKnockedBack = 0;
  }
  if (!bStart) return;
  started = 1;
  if (run.m_pCmd) RequestUserSound(run.m_pCmd->m_sSound);
  m_dSpeedY = run.m_dSpeed;
  m_bJumping = 1;
  m_bJumpStarted = 1;
  m_bOnChara = 0;
}

// The icon blinks over 96 counted calls: hidden for ticks 1 to 63, drawn for 64 to 96, then the
// count restarts. Calls that return early do not advance it.
void cChara::DrawIconAbove(DDSURFACEDATA* target) {
  if (!m_Item.m_bCarried || !m_bOnScreen || m_Data.m_cTransparent != 0 || m_Item.Data().m_cHidden != 0) return;
  ++m_nIconTick;
  if (m_nIconTick >= 64) {
    // With both pictures 32 dots wide and high, the icon goes 8 dots right of the character's left
    // edge and 16 above its top, which centres an icon of half size.
    const int x = m_rcScreen[0] + (m_nPicW >> 1) - (m_Item.m_nPicW >> 2);
    const int y = m_rcScreen[1] - (m_Item.m_nPicH >> 1);
    const cItemData& d = m_Item.Data();
    DrawItemIcon(target, x, y, d.m_cGraphic, d.m_sPicture, d.m_sPictureRow);
  }
  if (m_nIconTick >= 96) m_nIconTick = 0;
}
