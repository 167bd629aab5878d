// Placeholder: replaced by the hero.
#include "stage/chara/hero.h"

#include "stage/chara/stage_lists.h"
#include "stage/hooks/later_parts.h"

cHero::cHero() = default;
cHero::~cHero() = default;
cHero::cHero(const cHero& other) : cCharaBase(other) {}
cHero& cHero::operator=(const cHero& other) {
  CopyChara(other);
  return *this;
}
void cHero::Setup(int, cCharaData&, double, double) {}
void cHero::GetBoxSize(int& offX, int& offY, int& w, int& h) { offX = offY = w = h = 0; }
void cHero::ChangeMoveType(int, bool) {}
void cHero::UpdateRectList() {}
void cHero::ScaleBoxes(int) {}
void cHero::UpdateBoxX() {}
void cHero::UpdateBoxY() {}
int cHero::AdjustX() { return 0; }
int cHero::AdjustY() { return 0; }
int cHero::MoveX() { return 0; }
int cHero::MoveY() { return 0; }
int cHero::Update(int) { return 0; }
void cHero::Jump(cCmdRun&) {}
bool cHero::NotInContactList(int) const { return true; }
void cHero::RemoveContact(int) {}
void cHero::KeepPrevBlock() {}
void cHero::KeepPrevFacing() {}
void cHero::Draw(DDSURFACEDATA*, int) {}
void cHero::UpdateScreenRectInt() { UpdateScreenRect(); }
cHero* FirstHero() { return g_Heroes.empty() ? nullptr : static_cast<cHero*>(g_Heroes[0]); }
void SetFirstHeroJumpReady() {}
void RefreshScreenRect(cCharaBase& chara) { chara.UpdateScreenRect(); }
