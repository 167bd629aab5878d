// A small stage for the shot tests: the view at the whole area's corner (no scroll
// offset in the formulas), an owner whose 32 x 32 picture sits at screen (100, 200),
// and shot records made in code.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../stage_support.h"
#include "data/records/ed_shot.h"
#include "flow/run/flow_run.h"
#include "stage/shot/formation.h"
#include "stage/shot/shot.h"

namespace shottest {

using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

inline StageSpec Spec(int subSteps) {
  StageSpec s;
  s.width = 40;
  s.height = 30;
  s.hitLevel = 10 + subSteps;
  return s;
}

class ShotWorld : public ::testing::Test {
 protected:
  explicit ShotWorld(int subSteps = 1) : world(Spec(subSteps)) {
    m().m_ScrollX.m_dPos = 0;
    m().m_ScrollY.m_dPos = 0;
    m().m_CharaGroups.assign(8, {});
    m().m_ShotGroups.assign(8, {});
    g_PlayStage.m_nHeroShotBoxW = g_PlayStage.m_nHeroShotBoxH = 8;
    g_PlayStage.m_nOtherShotBoxW = g_PlayStage.m_nOtherShotBoxH = 12;
    owner = Chara(0, 100, 200);
    owner->m_nDir = 0;
  }
  ~ShotWorld() override {
    m().m_Shots.clear();
    charas.clear();
  }

  cModeStage& m() { return world.m_mode; }

  // A character of group whose picture (and box) is 32 x 32 at screen (x, y); listed
  // in its group list and in the character list.
  PlainChara* Chara(int group, int x, int y, int key = 0) {
    CharaSpec spec;
    spec.group = group;
    spec.moveType = MOVETYPE_FLY_THROUGH;
    charas.push_back(std::make_unique<PlainChara>(spec, key ? key : 100 + static_cast<int>(charas.size())));
    PlainChara* c = charas.back().get();
    c->m_nPicW = c->m_nPicH = 32;
    c->m_Targets.assign(4, nullptr);
    c->Place(x, y);
    c->UpdateScreenRect();
    c->m_bActive = c->m_bOnScreen = 1;
    m().m_CharaGroups.At(group).push_back(c);
    g_Charas.push_back(c);
    return c;
  }

  // A plain shot record: count 1, straight A, front, speed in tenths.
  static cEdShot Def(int speed = 40) {
    cEdShot d;
    d.m_cCount = 1;
    d.m_sSpeed = static_cast<int16_t>(speed);
    d.m_cOwnerSide = 0;
    d.m_cMirrorAngle = 0;
    d.m_cMirrorOffsetX = 0;
    return d;
  }

  cShot& Fire(cEdShot& def) {
    FireShot(m().m_Shots, *owner, run, def);
    return m().m_Shots.back();
  }

  // Runs the shot list as the play step does, sub-step by sub-step.
  void Step(int subSteps = 1) {
    for (int i = 0; i < subSteps; ++i) {
      for (auto it = m().m_Shots.begin(); it != m().m_Shots.end();) {
        if (it->Update()) {
          it = RemoveShot(m().m_Shots, it);
          continue;
        }
        it->ApplyGravity();
        it->MoveY();
        it->MoveX();
        ++it;
      }
    }
  }

  // The sub-step (counted from 1) in whose update the last shot went; limit when none.
  int Lifetime(int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (m().m_Shots.empty()) return i;
      for (auto it = m().m_Shots.begin(); it != m().m_Shots.end();)
        it = it->Update() ? RemoveShot(m().m_Shots, it) : std::next(it);
    }
    return limit;
  }

  StageWorld world;
  std::vector<std::unique_ptr<PlainChara>> charas;
  PlainChara* owner = nullptr;
  cCmdRun run;
};

class ShotWorld2 : public ShotWorld {
 protected:
  ShotWorld2() : ShotWorld(2) {}
};

class ShotWorld4 : public ShotWorld {
 protected:
  ShotWorld4() : ShotWorld(4) {}
};

}  // namespace shottest
