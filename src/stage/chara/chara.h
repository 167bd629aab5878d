// Every character of a stage other than the hero: placed or summoned enemies, friends
// and block characters, each with an optional carried item.
#pragma once
#include "stage/chara/chara_base.h"
#include "stage/grid/scroll_axis.h"
#include "stage/object/item.h"

class cChara : public cCharaBase {
 public:
  cChara();
  ~cChara() override;
  // Characters live where they were made; nothing copies them.
  cChara(const cChara&) = delete;
  cChara& operator=(const cChara&) = delete;

  // A giant scale of 0 in data becomes 1 (in data itself).  The caller places the
  // character and links its parent.
  void Setup(int key, cCharaData& data, const cItem* item, double homeX, double homeY, int16_t clone,
             cCharaBase* parent);
  void ScaleBoxes(int scale) override;
  void UpdateBoxX() override;
  void UpdateBoxY() override;
  // Stage cell (col, row), counted without the margins.
  void PlaceAtCell(int col, int row);
  int AdjustX() override;
  int AdjustY() override;
  cItem* GetItem() override { return &m_Item; }
  // The appearance test of this sub-step; a seen character of an appearance group
  // raises its group's flag.
  bool CheckAppear(cSafeVector<uint8_t>& flags);
  // Whether the character acts in this sub-step.
  bool CheckActive(cSafeVector<uint8_t>& flags);
  // 4 at the edge of the whole area, else the StepX code.
  int MoveX() override;
  // Flying: 8 at the top or bottom of the whole area; on the ground: 7 below the stage.
  int MoveY() override;
  // The flow pass of one sub-step; 1 when the character vanished or has no hit points.
  int Update(int bDying) override;
  void Jump(cCmdRun& run) override;
  // The carried item's blinking icon, once per drawn frame.
  void DrawIconAbove(DDSURFACEDATA* target);

  int m_bSeen = 0;
  int m_bActNow = 0;  // acting this sub-step (the activity pass)
  cItem m_Item;       // the carried item, when its carried flag is set
  int m_nIconTick = 0;
  int m_bNoTestX = 0, m_bNoTestY = 0;
  int m_bActivated = 0;
  int m_nSpare = 0;
};

// The two work values of the jump command's run state: sub-steps since the command
// started (raised by the command after each Jump) and whether the jump has started.
inline int& JumpStepCount(cCmdRun& run) { return run.m_nWork0; }
inline int& JumpStartedFlag(cCmdRun& run) { return run.m_nWork1; }

// Shared by the flow passes of the hero and the other characters.
namespace charapass {
// The scroll speed a character moves with along an axis: the axis's automatic speed,
// or 0 while the axis stands at a limit.
double ScrollSpeed(const cScrollAxis& axis);
// The start of a flow pass: the character becomes the acting one, its speeds are
// rebuilt (from the scroll axes when it moves with them, else 0; bOldHero: the hero
// of data before version 214, which moves with both axes when flying), the sub-step's
// flags are reset and the command animations advance.
void BeginPass(cCharaBase& chara, bool bOldHero);
// Steps every running flow; true when the pass ended early (the character vanished,
// with bVanishTest, or lost its hit points outside a death flow).
bool StepFlows(cCharaBase& chara, int bDying, bool bVanishTest);
// Removes the flows marked for removal and clears the IDs that ended.
void CleanUpFlows(cCharaBase& chara);
// The idle animation when no command chose one and nothing accelerates.
void DefaultAnime(cCharaBase& chara);
// Clears the stage's acting character, flow run and command run.
void ClearScene();
// A box's offsets and size, scaled and at scale 1 alike; the scaled values from the
// base ones; its edges from the box origin.
void SetBox(HITBOX& box, int x, int y, int w, int h);
// A w x h box centred in the 32 x 32 cell of a picture whose box starts at
// (picOffX, picOffY).
void SetCentredBox(HITBOX& box, int w, int h, int picOffX, int picOffY);
void ScaleBox(HITBOX& box, int scale);
void PlaceBoxX(HITBOX& box, double x);
void PlaceBoxY(HITBOX& box, double y);
}  // namespace charapass

// The character drawing and the icon drawing of picture sources, which join later.
void DrawCharaPicture(cCharaBase& chara, DDSURFACEDATA* target, int layer);
void DrawItemIcon(DDSURFACEDATA* target, int x, int y, int kind, int index, int row);
