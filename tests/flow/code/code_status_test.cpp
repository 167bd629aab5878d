// Status words and system values of the code language: which member each reaches, the
// range an assignment clamps to, and the side effects of assignments.
#include <gtest/gtest.h>

#include "data/project/stage_data.h"
#include "flow/code/code_lang.h"
#include "flow/status/status_support.h"

using statustest::StatusStage;

TEST(CodeStatus, EveryStatusWordReachesItsMemberAndClamps) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  struct Case {
    const char* text;
    int (*read)(cCharaBase&);
    int expect;
  } cases[] = {
      {"my.v1 = 5", [](cCharaBase& c) { return c.m_Vars[1]; }, 5},
      {"my.v8 = -2000000", [](cCharaBase& c) { return c.m_Vars[8]; }, -999999},
      {"my.sp = 50", [](cCharaBase& c) { return c.m_nSP; }, 10},
      {"my.msp = 0", [](cCharaBase& c) { return c.m_Data.m_nMaxSP; }, 1},
      {"my.cid = 300", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_cId); }, 99},
      {"my.z = 300", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_cZ); }, 7},
      {"my.mark = 500", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_sMark); }, 119},
      {"my.sight = 50", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_cSight); }, 40},
      {"my.power = -5000000", [](cCharaBase& c) { return c.m_Data.m_nPower; }, -999999},
      {"my.imp = -100", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_cImpact); }, -20},
      {"my.def = -1", [](cCharaBase& c) { return c.m_Data.m_nDefence; }, 0},
      {"my.impd = 21", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_cImpactResist); }, 20},
      {"my.stop = 999", [](cCharaBase& c) { return static_cast<int>(c.m_Data.m_sStop); }, 200},
      {"my.getsc = 1234", [](cCharaBase& c) { return c.m_Data.m_nScore; }, 1234},
      {"my.v9 = 1", [](cCharaBase& c) { return c.m_Vars[0]; }, 0},  // "v9" is the number 0
  };
  for (const auto& t : cases) {
    EXPECT_EQ(RunCode(t.text, a), 1) << t.text;
    EXPECT_EQ(t.read(a), t.expect) << t.text;
  }
  // Reads take the member at its width and type.
  a.m_Data.m_cImpact = -7;
  a.m_Data.m_cZ = 200;
  a.m_Data.m_sMark = -3;
  EXPECT_EQ(RunCode("C1 = my.imp * 1000 + my.mark", a), 1);
  EXPECT_EQ(s.m_common[1], -7003);
  EXPECT_EQ(RunCode("C1 = my.z", a), 1);
  EXPECT_EQ(s.m_common[1], 200);
  EXPECT_TRUE(s.Boxes().empty());
}

TEST(CodeStatus, HitPointsAndTheirGauges) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  a.m_Data.m_nMaxHP = 50;
  a.m_nHP = 30;
  EXPECT_EQ(RunCode("my.hp = 99999", a), 1);
  EXPECT_EQ(a.m_nHP, 50);
  EXPECT_EQ(a.m_HPGauge.nFrames, 120);
  EXPECT_DOUBLE_EQ(a.m_HPGauge.dChange, 20.0);  // +20 of 50 on a 50-dot gauge

  a.m_nHP = 30;
  EXPECT_EQ(RunCode("my.mhp = 10", a), 1);
  EXPECT_EQ(a.m_Data.m_nMaxHP, 10);
  EXPECT_EQ(a.m_nHP, 10);
  EXPECT_EQ(RunCode("my.mhp = 0", a), 1);
  EXPECT_EQ(a.m_Data.m_nMaxHP, 1);
  EXPECT_EQ(a.m_nHP, 1);

  // The range of "hp" is taken when the word is read, before "mhp" changes.
  a.m_Data.m_nMaxHP = 50;
  a.m_nHP = 30;
  EXPECT_EQ(RunCode("my.mhp = 100 my.hp = 100", a), 1);
  EXPECT_EQ(a.m_Data.m_nMaxHP, 100);
  EXPECT_EQ(a.m_nHP, 50);

  // Another character at 0 asks the stage to check hit points; its gauge stays.
  a.m_nHP = 10;
  a.m_HPGauge = GAUGE();
  EXPECT_EQ(RunCode("pl.hp = 0", a), 1);
  EXPECT_EQ(s.m_hero.m_nHP, 0);
  EXPECT_EQ(s.Mode().m_bCheckHitPoints, 1);
  EXPECT_EQ(s.m_hero.m_HPGauge.nFrames, 0);
  s.Mode().m_bCheckHitPoints = 0;
  a.m_Data.m_nMaxHP = 10;
  EXPECT_EQ(RunCode("my.hp = 0", a), 1);
  EXPECT_EQ(a.m_nHP, 0);
  EXPECT_EQ(s.Mode().m_bCheckHitPoints, 0);
  EXPECT_DOUBLE_EQ(a.m_HPGauge.dChange, -50.0);

  // A failed statement keeps what it stored but starts no gauge.
  a.m_nHP = 10;
  a.m_HPGauge = GAUGE();
  EXPECT_EQ(RunCode("my.hp = 4 C1 = 1 / 0", a), 0);
  EXPECT_EQ(a.m_nHP, 10);  // the division ends the statement before any "=" runs
  EXPECT_EQ(RunCode("my.hp = (4 / 0) + 3", a), 0);
  EXPECT_EQ(a.m_nHP, 3);
  EXPECT_EQ(a.m_HPGauge.nFrames, 0);
}

TEST(CodeStatus, TargetsAndTheHero) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  EXPECT_EQ(RunCode("tg.hp = 3", a), 0);  // slot 1 empty
  EXPECT_EQ(a.m_nHP, 10);
  EXPECT_TRUE(s.Boxes().empty());
  a.m_Targets[1] = &s.m_hero;
  EXPECT_EQ(RunCode("tg2.v3 = 4 tg1.v3 = 1", a), 0);
  EXPECT_EQ(s.m_hero.m_Vars[3], 0) << "slot 1 is still empty: nothing is stored";
  EXPECT_EQ(RunCode("tg2.v3 = 4 pl.v4 = 2 my.v5 = tg2.v3", a), 1);
  EXPECT_EQ(s.m_hero.m_Vars[3], 4);
  EXPECT_EQ(s.m_hero.m_Vars[4], 2);
  EXPECT_EQ(a.m_Vars[5], 0);  // read before the first "="
  g_Heroes.clear();
  EXPECT_EQ(RunCode("pl.hp = 1", a), 0);  // no hero: no character
  EXPECT_EQ(RunCode("pl.C1 = 3", a), 1);
  EXPECT_EQ(s.m_common[1], 3);
}

TEST(CodeStatus, SystemValues) {
  StatusStage s;
  cCharaBase& a = s.m_actor;
  EXPECT_EQ(RunCode("C1 = time", a), 1);
  EXPECT_EQ(s.m_common[1], 999) << "without a time limit the counter itself is read";
  EXPECT_EQ(RunCode("time = -5", a), 1);
  EXPECT_EQ(s.Mode().m_nTimeLimit, 0);
  EXPECT_EQ(RunCode("score = 1234567", a), 1);
  EXPECT_EQ(g_Progress.m_nStageScore, 999999);
  EXPECT_EQ(RunCode("life = 150", a), 1);
  EXPECT_EQ(g_Progress.m_nLives, 99);
  g_Progress.m_nLives = kUnlimitedLives;
  EXPECT_EQ(RunCode("C1 = life life = 5", a), 1);
  EXPECT_EQ(s.m_common[1], 0);
  EXPECT_EQ(g_Progress.m_nLives, kUnlimitedLives);

  // Scroll speeds set the axis scrolling again with the stage's switch.
  g_PlayStage.m_nScrollModeX = SCROLL_AUTO;
  g_PlayStage.m_nScrollModeY = SCROLL_FOLLOW_HERO;
  EXPECT_EQ(RunCode("scrlx = 600 scrly = -20", a), 1);
  EXPECT_EQ(g_PlayStage.m_nAutoScrollX, 480);
  EXPECT_EQ(g_PlayStage.m_nAutoScrollY, -20);
  EXPECT_EQ(s.Mode().m_ScrollX.m_bAuto, 1);
  EXPECT_DOUBLE_EQ(s.Mode().m_ScrollX.m_dSpeed, 48.0 / g_PlayStage.m_dSubSteps);
  EXPECT_EQ(s.Mode().m_ScrollY.m_bAuto, 0);
  g_PlayStage.m_nScrollModeX = SCROLL_FOLLOW_HERO;
  g_PlayStage.m_nAutoScrollX = g_PlayStage.m_nAutoScrollY = 0;
}

TEST(CodeStatus, SightSetsTheLightOfHeroSideCharacters) {
  StatusStage s;
  s.m_actor.m_nSightPx = 32;
  EXPECT_EQ(RunCode("pl.sight = 5 my.sight = 6", s.m_actor), 1);
  EXPECT_EQ(s.m_hero.m_nSightPx, 80);
  EXPECT_EQ(s.m_actor.m_Data.m_cSight, 6);
  EXPECT_EQ(s.m_actor.m_nSightPx, 32) << "a computer-side character has no light";
}
